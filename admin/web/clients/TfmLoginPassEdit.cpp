/*
 * Runs the change-password dialog for a single login, whose login text is shown disabled. OK is
 * enabled while both password fields hold text other than blanks. Store then compares the two,
 * optionally checks the portal's rules through LoginPasswords::check, and writes the password
 * through LoginPasswords::update as not temporary. accept catches any exception from Store and
 * shows it in an error box, keeping the dialog open.
 */
#include "admin/web/clients/TfmLoginPassEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientRules.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(250);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

}  // namespace

TfmLoginPassEdit::TfmLoginPassEdit(QWidget* owner, std::int64_t loginId, const QString& login, LoginPasswords passwords,
                                   bool advancedSecurity)
    : comunits::TJvrBaseForm(owner),
      loginId_(loginId),
      passwords_(std::move(passwords)),
      advancedSecurity_(advancedSecurity) {
  setObjectName("fmLoginPassEdit");
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  root->addLayout(form);
  edLogin = new QLineEdit(login, this);
  edLogin->setObjectName("edLogin");
  // Shown for reference only; the password is stored by loginId_, not by this text.
  edLogin->setEnabled(false);
  edLogin->setMinimumWidth(260);
  edPassword = PasswordEdit(this, "edPassword");
  edConfirm = PasswordEdit(this, "edConfirm");
  for (auto*& label : labels_) label = new QLabel(this);
  form->addRow(labels_[0], edLogin);
  form->addRow(labels_[1], edPassword);
  form->addRow(labels_[2], edConfirm);
  root->addLayout(comunits::OkCancelRow(*this, comunits::DialogTexts().ok, comunits::DialogTexts().cancel, btnOK,
                                        btnCancel, false));
  btnOK->setEnabled(false);
  for (QLineEdit* edit : {edPassword, edConfirm}) {
    connect(edit, &QLineEdit::textChanged, this, [this] {
      // Blank-only input keeps OK disabled, although Store compares the untrimmed text.
      btnOK->setEnabled(!edPassword->text().trimmed().isEmpty() && !edConfirm->text().trimmed().isEmpty());
    });
  }
  SetTexts();
}

void TfmLoginPassEdit::SetTexts() {
  setWindowTitle(Q(rstrChangePassForLogin));
  labels_[0]->setText(Q(rstrLogin));
  labels_[1]->setText(Q(rstrPass));
  labels_[2]->setText(Q(rstrPassConfirmation));
  btnOK->setText(Q(comunits::DialogTexts().ok));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

bool TfmLoginPassEdit::Store() {
  // Compared as typed: a blank more on one side is another password.
  if (edPassword->text() != edConfirm->text()) {
    (void)comunits::MessageDlgLang(rstrPassesSetNotAgreed, comunits::mtWarning, comunits::kMbOK, 0, this);
    return false;
  }
  // The password is stored exactly as typed, unlike TfmLoginAdd, which trims it.
  const std::string password = edPassword->text().toStdString();
  if (advancedSecurity_ && passwords_.check) {
    const std::string message = passwords_.check(password);
    if (!message.empty()) {
      // %s takes the rules' message; only Yes goes on to store the password.
      const QString text = Q(vrstrMesPasswordIsNotSecure).replace("%s", Q(message));
      if (comunits::MessageDlgCaption(text.toStdString(), comunits::DialogTexts().warning, comunits::mtWarning,
                                      comunits::kMbYesNo, this) != comunits::mrYes) {
        return false;
      }
    }
  }
  if (!passwords_.update) throw std::logic_error("TfmLoginPassEdit: no password operation");
  // The password set here is never marked temporary.
  passwords_.update(loginId_, password, false);
  return true;
}

void TfmLoginPassEdit::accept() {
  bool stored = false;
  try {
    stored = Store();
  } catch (const std::exception& e) {
    // Any std::exception, database errors included, is shown joined to rstrErrorChangeLogin;
    // stored stays false, so the dialog stays open.
    comunits::ShowErrorBox(this, JoinMessage(rstrErrorChangeLogin, e.what()));
  }
  if (stored) comunits::TJvrBaseForm::accept();
}

}  // namespace jvr::webadmin
