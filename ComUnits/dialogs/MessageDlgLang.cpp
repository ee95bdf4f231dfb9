/*
 * Builds and runs the framework's message box: a QDialog with an optional standard icon, the
 * message label and one push button for each bit of the button set, its texts and caption read
 * from DialogTexts. The box runs through ExecModal, so a set modal answerer can answer it. A close
 * without a button gives the escape result, which is picked while the buttons are made.
 */
#include "ComUnits/dialogs/MessageDlgLang.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageText.h"
#include "ComUnits/dialogs/ModalRun.h"

namespace jvr::comunits {
namespace {

// Ties a button bit to the modal result that button ends the dialog with and to the table field
// holding its text.
struct ButtonInfo {
  MsgDlgBtn bit;
  ModalResult result;
  std::string DialogTextTable::*text;
};

// This order is the buttons' order in the box, and the first button present becomes the default;
// mbHelp has no entry here, so its bit never makes a button.
constexpr ButtonInfo kButtons[] = {
    {mbYes, mrYes, &DialogTextTable::yes},
    {mbNo, mrNo, &DialogTextTable::no},
    {mbOK, mrOk, &DialogTextTable::ok},
    {mbCancel, mrCancel, &DialogTextTable::cancel},
    {mbAbort, mrAbort, &DialogTextTable::abort},
    {mbRetry, mrRetry, &DialogTextTable::retry},
    {mbIgnore, mrIgnore, &DialogTextTable::ignore},
    {mbAll, mrAll, &DialogTextTable::all},
    {mbNoToAll, mrNoToAll, &DialogTextTable::noToAll},
    {mbYesToAll, mrYesToAll, &DialogTextTable::yesToAll},
};

// Any type other than warning, error or confirmation, mtCustom included, takes the message
// caption.
QString Caption(int type) {
  const DialogTextTable& t = DialogTexts();
  switch (type) {
    case mtWarning:
      return QString::fromStdString(t.warning);
    case mtError:
      return QString::fromStdString(t.error);
    case mtConfirmation:
      return QString::fromStdString(t.confirmation);
    default:
      return QString::fromStdString(t.message);
  }
}

QStyle::StandardPixmap IconOf(int type) {
  switch (type) {
    case mtWarning:
      return QStyle::SP_MessageBoxWarning;
    case mtError:
      return QStyle::SP_MessageBoxCritical;
    case mtConfirmation:
      return QStyle::SP_MessageBoxQuestion;
    default:
      return QStyle::SP_MessageBoxInformation;
  }
}

}  // namespace

int MessageDlgLang(const std::string& Text, int DlgType, MsgDlgButtons Buttons, int, QWidget* parent) {
  return MessageDlgCaption(Text, Caption(DlgType).toStdString(), DlgType, Buttons, parent);
}

int MessageDlgCaption(const std::string& Text, const std::string& Caption, int DlgType, MsgDlgButtons Buttons,
                      QWidget* parent) {
  // With no parent, the box is owned by the application's active window.
  QDialog dialog(parent ? parent : QApplication::activeWindow());
  dialog.setObjectName("MessageDlgLang");
  dialog.setWindowTitle(QString::fromStdString(Caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  if (DlgType != mtCustom) {
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(IconOf(DlgType)).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
  }
  auto* text = new QLabel(&dialog);
  text->setObjectName("Message");
  FitMessageLabel(*text, QString::fromStdString(Text));
  row->addWidget(text, 1);
  layout->addLayout(row);
  // As a native message box: as large as its text and buttons need, no larger, and not resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  int escape = mrNone;
  bool first = true;
  for (const auto& b : kButtons) {
    // Bit b.bit of the set selects the button: kMbYesNo (3) holds bits 0 and 1 and makes Yes, then
    // No.
    if (!(Buttons & (1u << b.bit))) continue;
    auto* button = new QPushButton(QString::fromStdString(DialogTexts().*b.text), &dialog);
    // Names the button by its result, for example Button6 for Yes, so an answerer can find it.
    button->setObjectName(QString("Button%1").arg(b.result));
    const int result = b.result;
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
    if (first) button->setDefault(true);
    first = false;
    buttons->addWidget(button);
    // Escape prefers Cancel, then No, then OK: for kMbYesNo, No sets mrNo; for kMbOKCancel, OK
    // sets mrOk and Cancel then replaces it with mrCancel.
    if (b.result == mrCancel) escape = mrCancel;
    if (b.result == mrNo && escape != mrCancel) escape = mrNo;
    if (b.result == mrOk && escape == mrNone) escape = mrOk;
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  const int result = ExecModal(dialog);
  // No button ends the box with 0, so Rejected (0) means it closed another way and the escape
  // result is answered; without Cancel, No or OK that is mrNone.
  return result == QDialog::Rejected ? escape : result;
}

void ShowErrorBox(QWidget* parent, const std::string& text) { (void)MessageDlgLang(text, mtError, kMbOK, 0, parent); }

}  // namespace jvr::comunits
