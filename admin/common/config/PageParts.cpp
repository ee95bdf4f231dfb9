/*
 * Small factories for the widgets both dialogs use. Each widget is created with a parent, so Qt
 * owns it, and each gets an object name that lets it be found by name.
 */
#include "admin/common/config/PageParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "ComUnits/dialogs/QtText.h"

namespace jvr::admincommon {

QSpinBox* MakeSpin(int min, int max, QWidget* parent, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(min, max);
  // Without arrows the value can only be typed, and it is limited to the range set above.
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return spin;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QFormLayout* MakeForm(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return form;
}

// The text is trimmed first, so there are always exactly two blanks on each side; for example "
// Mail" gives "  Mail  ".
QString FramedCaption(const std::string& text) { return "  " + comunits::Q(text).trimmed() + "  "; }

QGroupBox* MakeGroup(const std::string& caption, QWidget* parent) {
  return new QGroupBox(FramedCaption(caption), parent);
}

QHBoxLayout* IndentedRow() {
  // The row has no parent; it belongs to whichever layout the caller adds it to.
  auto* row = new QHBoxLayout;
  row->addSpacing(kDependentIndent);
  return row;
}

}  // namespace jvr::admincommon
