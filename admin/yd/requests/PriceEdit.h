#pragma once

class QDoubleSpinBox;
class QWidget;

namespace jvr::ydadmin {

// The price edit of the request dialogs: two decimals; any number may be typed, a negative one
// becomes 0 at once.
[[nodiscard]] QDoubleSpinBox* MakePriceEdit(QWidget* parent, bool groupSeparator);

}  // namespace jvr::ydadmin
