/*
 * Fits a window into its screen's usable area minus a title-bar allowance of one font line plus 10
 * pixels, and centres it only if nothing has moved it yet.
 */
#include "ComUnits/widgets/ScreenFit.h"

#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

namespace jvr::comunits {

int TitleBarAllowance(const QWidget& window) { return QFontMetrics(window.font()).height() + 10; }

void KeepWithinScreen(QWidget& window, bool centre) {
  const QScreen* screen = window.screen();
  if (!screen || !window.isWindow()) return;
  QRect room = screen->availableGeometry();
  room.setTop(room.top() + TitleBarAllowance(window));
  // Only an oversized window shrinks, and never below its minimum size hint, so a window with many
  // controls can still overflow.
  if (window.width() > room.width() || window.height() > room.height())
    window.resize(window.size().boundedTo(room.size()).expandedTo(window.minimumSizeHint()));
  if (centre && !window.testAttribute(Qt::WA_Moved)) window.move(room.center() - window.rect().center());
}

}  // namespace jvr::comunits
