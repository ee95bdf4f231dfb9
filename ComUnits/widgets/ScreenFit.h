#pragma once

class QWidget;

namespace jvr::comunits {

// The height the programs allow for a window manager's title bar above a window: the caption's line
// with the frame around it.
[[nodiscard]] int TitleBarAllowance(const QWidget& window);

// Keeps a window about to be shown within its screen's available area with its title bar: a window
// sized for a wide monitor shrinks on a small one, never below what its controls need. With
// `centre`, a window not placed by its owner stands at the area's centre.
void KeepWithinScreen(QWidget& window, bool centre);

}  // namespace jvr::comunits
