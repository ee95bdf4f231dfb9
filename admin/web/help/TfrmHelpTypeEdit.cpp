/*
 * Builds the editor for one help item: a name line, a description box and three checkable module
 * entries, with Apply and Cancel. SetItem loads an item. For a shipped item it makes the name
 * read-only and disables the module list, painting both in the button colour. Each change to the
 * name or the modules reruns UpdateOk, which enables Apply only when HelpItemAcceptable accepts
 * Item(). Each change to the description runs LimitDescription, which cuts the text at
 * kHelpDescLength.
 */
#include "admin/web/help/TfrmHelpTypeEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

using comunits::Q;

namespace {

// Read-only controls in the button face colour.
void ShowLocked(QWidget& control, bool locked) {
  // A locked control takes the button colour as its base. An unlocked one takes the style's
  // standard palette, which undoes an earlier lock but also replaces any other palette it had.
  QPalette palette = control.palette();
  if (locked) {
    palette.setColor(QPalette::Base, control.palette().color(QPalette::Button));
  } else {
    palette = control.style()->standardPalette();
  }
  control.setPalette(palette);
}

}  // namespace

TfrmHelpTypeEdit::TfrmHelpTypeEdit(QWidget* parent) : comunits::TfmMainJVR(parent) {
  setObjectName("frmHelpTypeEdit");
  sbMain->hide();
  auto* layout = new QGridLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  lblName = new QLabel(pnlClient);
  lblName->setObjectName("lblName");
  edName = new QLineEdit(pnlClient);
  edName->setObjectName("edName");
  edName->setMaxLength(kHelpNameLength);
  lblName->setBuddy(edName);
  lblDescription = new QLabel(pnlClient);
  lblDescription->setObjectName("lblDescription");
  mmDescription = new QPlainTextEdit(pnlClient);
  mmDescription->setObjectName("mmDescription");
  mmDescription->setTabChangesFocus(true);
  lblDescription->setBuddy(mmDescription);
  lblType = new QLabel(pnlClient);
  lblType->setObjectName("lblType");
  clbType = new QListWidget(pnlClient);
  clbType->setObjectName("clbType");
  // One entry per module. Their order matches the item's module flags and the module texts in
  // SetTexts.
  for (int i = 0; i < 3; ++i) {
    auto* item = new QListWidgetItem(clbType);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // The three boxes stand the style's spacing apart, and the list is just as tall as they need.
  clbType->setSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing) / 2);
  // The height is three rows plus the spacing above and below each of them (six gaps) plus the
  // frame at top and bottom. With rows of 20, spacing 3 and frame 1, that is 60 + 18 + 2 = 80.
  clbType->setFixedHeight(clbType->sizeHintForRow(0) * 3 + clbType->spacing() * 6 + 2 * clbType->frameWidth());
  lblType->setBuddy(clbType);
  layout->addWidget(lblName, 0, 0);
  layout->addWidget(edName, 1, 0);
  layout->addWidget(lblDescription, 2, 0);
  layout->addWidget(mmDescription, 3, 0);
  layout->addWidget(lblType, 4, 0);
  layout->addWidget(clbType, 5, 0);
  // Only the description row grows with the window.
  layout->setRowStretch(3, 1);

  layout->addLayout(comunits::OkCancelRow(*this, comunits::DialogTexts().apply, comunits::DialogTexts().cancel,
                                          btnApply, btnCancel, false, "btnApply", "btnCancel"),
                    6, 0);

  connect(edName, &QLineEdit::textChanged, this, &TfrmHelpTypeEdit::UpdateOk);
  connect(clbType, &QListWidget::itemChanged, this, &TfrmHelpTypeEdit::UpdateOk);
  // Description changes do not rerun UpdateOk, so Apply depends only on the name and the modules.
  connect(mmDescription, &QPlainTextEdit::textChanged, this, &TfrmHelpTypeEdit::LimitDescription);
  SetTexts();
  UpdateOk();
  resize(520, 420);
}

void TfrmHelpTypeEdit::SetTexts() {
  setWindowTitle(Q(rstrEditType));
  lblName->setText(Q(rstrName));
  lblDescription->setText(Q(rstrDescription));
  lblType->setText(Q(rstrType));
  const std::string* modules[] = {&rstrYD, &rstrTQN, &rstrBC};
  for (int i = 0; i < 3; ++i) clbType->item(i)->setText(Q(*modules[i]));
  btnApply->setText(Q(comunits::DialogTexts().apply));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

void TfrmHelpTypeEdit::SetItem(const HelpItem& item, bool shipped) {
  shipped_ = shipped;
  {
    // The blocker keeps itemChanged from running UpdateOk for each box while the boxes are set.
    // UpdateOk runs once at the end instead.
    const QSignalBlocker quiet(clbType);
    for (int i = 0; i < 3; ++i) clbType->item(i)->setCheckState(item.modules[i] ? Qt::Checked : Qt::Unchecked);
  }
  edName->setText(Q(item.name));
  mmDescription->setPlainText(Q(item.description));
  // The description is never locked; a shipped item keeps it editable.
  edName->setReadOnly(shipped);
  clbType->setEnabled(!shipped);
  ShowLocked(*edName, shipped);
  ShowLocked(*clbType, shipped);
  UpdateOk();
}

HelpItem TfrmHelpTypeEdit::Item() const {
  HelpItem item;
  item.name = edName->text().toStdString();
  item.description = mmDescription->toPlainText().toStdString();
  // A module counts only when fully checked.
  for (int i = 0; i < 3; ++i) item.modules[static_cast<std::size_t>(i)] = clbType->item(i)->checkState() == Qt::Checked;
  return item;
}

void TfrmHelpTypeEdit::UpdateOk() { btnApply->setEnabled(HelpItemAcceptable(Item())); }

void TfrmHelpTypeEdit::LimitDescription() {
  const QString text = mmDescription->toPlainText();
  if (text.size() <= kHelpDescLength) return;
  // Never half a surrogate pair.
  const qsizetype kept = text.at(kHelpDescLength - 1).isHighSurrogate() ? kHelpDescLength - 1 : kHelpDescLength;
  // The blocker keeps the shortening from rerunning LimitDescription. The cursor is moved to the
  // end because setPlainText leaves it at the start.
  const QSignalBlocker quiet(mmDescription);
  mmDescription->setPlainText(text.left(kept));
  mmDescription->moveCursor(QTextCursor::End);
}

}  // namespace jvr::webadmin
