/*
 * Loads glyph bitmaps from the compiled-in Qt resources, which are registered once on the first
 * load, and splits each bitmap into an icon whose left half is the normal state and whose right
 * half is the disabled state.
 */
#include "ComUnits/glyphs/Glyphs.h"

#include <QAbstractButton>

static void InitGlyphResources() { Q_INIT_RESOURCE(glyphs); }

namespace jvr::comunits {

bool ResLibLoaded() noexcept { return true; }

QPixmap LoadGlyph(int id) {
  static const bool init = (InitGlyphResources(), true);
  (void)init;
  return QPixmap(QString(":/glyphs/%1").arg(id));
}

QIcon GlyphIcon(int id) {
  const QPixmap both = LoadGlyph(id);
  if (both.isNull()) return {};
  const int w = both.width() / 2;
  QIcon icon;
  icon.addPixmap(both.copy(0, 0, w, both.height()), QIcon::Normal);
  icon.addPixmap(both.copy(w, 0, w, both.height()), QIcon::Disabled);
  return icon;
}

void LoadNavigatorGlyphs(const std::vector<QAbstractButton*>& buttons) {
  // Listed by button position. For example, the fifth button, Insert, gets 106, and the last,
  // Refresh, gets 105.
  static const int ids[] = {101, 102, 103, 104, 106, 108, 107, 109, 110, 105};
  for (std::size_t i = 0; i < buttons.size() && i < std::size(ids); ++i) {
    if (buttons[i]) buttons[i]->setIcon(GlyphIcon(ids[i]));
  }
}

}  // namespace jvr::comunits
