/*
 * Builds the request dialogs' price spin box with two decimals and a wide signed range, where a
 * negative entry is reset to 0.
 */
#include "admin/yd/requests/PriceEdit.h"

#include <QDoubleSpinBox>

namespace jvr::ydadmin {

QDoubleSpinBox* MakePriceEdit(QWidget* parent, bool groupSeparator) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setObjectName("edPrice");
  edit->setDecimals(2);
  edit->setGroupSeparatorShown(groupSeparator);
  edit->setRange(-1e12, 1e12);
  QObject::connect(edit, &QDoubleSpinBox::valueChanged, edit, [edit](double value) {
    // Resetting emits valueChanged once more with 0, which is not negative, so it stops there.
    if (value < 0) edit->setValue(0);
  });
  return edit;
}

}  // namespace jvr::ydadmin
