#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QPushButton>
#include <QWidget>

#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/widgets/ButtonRow.h"

namespace jvr::test {

// What is wrong with the push buttons a window shows, as a person would see it: a button smaller
// than 100 by 30 or narrower than its caption and glyph need, a button touching the window's edge,
// two buttons of one row overlapping or touching. Empty when nothing is.
inline std::string ButtonRowFaults(const QWidget& window) {
  struct Shown {
    std::string text;
    QRect rect;  // in the window's coordinates
    bool cut;    // narrower than its caption and glyph need
  };
  std::vector<Shown> buttons;
  for (const QPushButton* b : window.findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(&window)) continue;
    buttons.push_back(
        {b->text().toStdString(), QRect(b->mapTo(&window, QPoint()), b->size()), b->width() < b->sizeHint().width()});
  }
  std::string faults;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Shown& b = buttons[i];
    if (b.rect.width() < 100 || b.rect.height() < 30) faults += b.text + ": smaller than 100 by 30; ";
    if (b.cut) faults += b.text + ": its caption is cut; ";
    if (b.rect.left() <= 0 || b.rect.top() <= 0 || b.rect.right() >= window.width() - 1 ||
        b.rect.bottom() >= window.height() - 1) {
      faults += b.text + ": touches the window's edge; ";
    }
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      // Grown by one pixel, two buttons that touch overlap.
      if (b.rect.adjusted(-1, -1, 1, 1).intersects(buttons[j].rect)) {
        faults += b.text + " and " + buttons[j].text + ": touch; ";
      }
    }
  }
  return faults;
}

// What sets a button apart from the others of its kind (every "Закрыть" alike, every "Соединить"
// alike): a least size other than the framework's 100 by 30, a glyph other than `glyph` (0: none).
// Empty when nothing does.
inline std::string DialogButtonFaults(const QPushButton& button, int glyph) {
  std::string faults;
  const std::string name = button.objectName().toStdString();
  if (button.minimumSize() != QSize(comunits::ButtonRow::kButtonWidth, comunits::ButtonRow::kButtonHeight)) {
    faults += name + ": not the least size of a dialog's button; ";
  }
  const QImage shown = button.icon().pixmap(16).toImage();
  const QImage wanted = glyph == 0 ? QImage() : comunits::GlyphIcon(glyph).pixmap(16).toImage();
  if (shown != wanted) faults += name + ": another glyph than its kind's; ";
  return faults;
}

}  // namespace jvr::test
