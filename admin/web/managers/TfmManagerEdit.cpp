/*
 * Provides the dialog for a new regional administrator's login and password, or for a new password
 * of an existing one. The caller picks the mode by calling SetPasswordMode before running it.
 * Login() and Password() return the fields as typed, and the database-side calls trim them.
 */
#include "admin/web/managers/TfmManagerEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Input limits for the fields: 255 characters for the login and 20 for the password.
constexpr int kLoginLength = 255;
constexpr int kPasswordLength = 20;

}  // namespace

TfmManagerEdit::TfmManagerEdit(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TDlgBaseForm(owner, 0, false, schema, session) {
  setObjectName("fmManagerEdit");
  auto* grid = new QGridLayout(pnlClient);
  comunits::SetWindowMargins(*grid, this);
  lbLogin = new QLabel(pnlClient);
  lbLogin->setObjectName("lbLogin");
  edManagerName = new QLineEdit(pnlClient);
  edManagerName->setObjectName("edManagerName");
  edManagerName->setMaxLength(kLoginLength);
  // The buddy lets the label's mnemonic move focus into the field.
  lbLogin->setBuddy(edManagerName);
  lbPassword = new QLabel(pnlClient);
  lbPassword->setObjectName("lbPassword");
  edPassword = new QLineEdit(pnlClient);
  edPassword->setObjectName("edPassword");
  edPassword->setMaxLength(kPasswordLength);
  edPassword->setEchoMode(QLineEdit::Password);
  lbPassword->setBuddy(edPassword);
  chkShowPassword = new QCheckBox(pnlClient);
  chkShowPassword->setObjectName("chkShowPassword");
  grid->addWidget(lbLogin, 0, 0);
  grid->addWidget(edManagerName, 0, 1);
  grid->addWidget(lbPassword, 1, 0);
  grid->addWidget(edPassword, 1, 1);
  grid->addWidget(chkShowPassword, 2, 1);
  grid->setColumnStretch(1, 1);
  // The empty fourth row takes the spare height, so the fields stay at the top.
  grid->setRowStretch(3, 1);
  // Switches the password field between normal and hidden echo as the box is ticked and cleared.
  connect(chkShowPassword, &QCheckBox::toggled, this,
          [this](bool shown) { edPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
  resize(400, 190);
}

void TfmManagerEdit::SetTexts() {
  comunits::TDlgBaseForm::SetTexts();
  // The title follows the mode, so SetPasswordMode calls SetTexts again after switching.
  setWindowTitle(Q(passwordMode_ ? vrstrEditPassword : vrstrAddAdmin));
  lbLogin->setText(Q(rstrLogin) + ":");
  lbPassword->setText(Q(rstrPass) + ":");
  chkShowPassword->setText(Q(vrstrShowPassword));
  OkBtn->setText(Q(comunits::DialogTexts().ok));
  CancelBtn->setText(Q(comunits::DialogTexts().cancel));
}

void TfmManagerEdit::SetPasswordMode(const std::string& login) {
  passwordMode_ = true;
  edManagerName->setText(Q(login));
  edManagerName->setEnabled(false);
  // The disabled login field is painted with the button colour, which marks it as read-only.
  QPalette palette = edManagerName->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  edManagerName->setPalette(palette);
  SetTexts();
}

std::string TfmManagerEdit::Login() const { return edManagerName->text().toStdString(); }
std::string TfmManagerEdit::Password() const { return edPassword->text().toStdString(); }

void TfmManagerEdit::showEvent(QShowEvent* event) {
  comunits::TDlgBaseForm::showEvent(event);
  (passwordMode_ ? edPassword : edManagerName)->setFocus();
}

void TfmManagerEdit::accept() {
  // Add mode accepts straight away; an empty login or password is passed on to the caller as it
  // is.
  if (passwordMode_) {
    const QString question = Q(vrstrChangeManagerPassword).replace("%s", edManagerName->text());
    if (comunits::MessageDlgLang(question.toStdString(), comunits::mtConfirmation, comunits::kMbOKCancel, 0, this) !=
        comunits::mrOk) {
      return;
    }
  }
  comunits::TDlgBaseForm::accept();
}

}  // namespace jvr::webadmin
