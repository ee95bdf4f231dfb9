#pragma once

class QLayout;
class QWidget;

namespace jvr::comunits {

// The one distance between a window's edges and its controls, for list windows and dialogs alike:
// the style's margin of a window's layout, the one a dialog's own layout takes by itself (not the
// smaller one of a layout inside a window). A list window's client
// area and a panel laid out by hand take it here, so that its buttons stand as far from the edges
// as a dialog's.
[[nodiscard]] int WindowMargin(const QWidget* window = nullptr);
// Sets the window margin on every side of `layout`.
void SetWindowMargins(QLayout& layout, const QWidget* window = nullptr);

// The style's vertical distance between two controls: what a dialog's row of buttons keeps from
// the field above it, added once more where a form ends right above the row.
[[nodiscard]] int ControlSpacing(const QWidget* window = nullptr);

}  // namespace jvr::comunits
