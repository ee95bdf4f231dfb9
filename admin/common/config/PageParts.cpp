#include "admin/common/config/PageParts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "ComUnits/dialogs/QtText.h"

namespace jvr::admincommon {

QSpinBox* MakeSpin(int min, int max, QWidget* parent, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(min, max);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return spin;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QFormLayout* MakeForm(QWidget* parent, const PageLook& look) {
  auto* form = new QFormLayout(parent);
  if (look.labelsRight) form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return form;
}

QString FramedCaption(const std::string& text) { return "  " + comunits::Q(text).trimmed() + "  "; }

}  // namespace jvr::admincommon
