#pragma once

class QAction;
class QToolBar;
class QWidget;

namespace jvr::comunits {

// A tool bar shows a separator only between two visible items: a separator with no visible item
// before it (leading), none after it (trailing) or only another separator between it and the last
// item shown (double) is hidden, and comes back when an item beside it is shown again.
// `leaving` is an action on its way out of the bar, counted as gone.
void TidySeparators(QToolBar& bar, const QAction* leaving = nullptr);
// Tidies the bar now and whenever an action is added to it, removed from it or changed (a button
// hidden or shown). Once per bar; calling it again does nothing.
void KeepSeparatorsTidy(QToolBar& bar);
// KeepSeparatorsTidy and KeepToolBarFitted (ToolBarFit.h) for every tool bar of `window`. The
// framework's window bases call it when they are shown, so every window's tool bars are kept tidy
// and show every action they hold.
void KeepToolBarsTidy(QWidget& window);

}  // namespace jvr::comunits
