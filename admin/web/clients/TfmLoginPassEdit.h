#pragma once

#include <cstdint>

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/clients/LoginCalls.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::webadmin {

// "Изменить пароль логина": a new password for one login, typed twice. OK (enabled while neither
// field is blank) refuses two different texts, asks before a password that breaks the portal's
// rules, and sets the password.
class TfmLoginPassEdit : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfmLoginPassEdit(QWidget* owner, std::int64_t loginId, const QString& login, LoginPasswords passwords,
                   bool advancedSecurity);

  void SetTexts();

  QLineEdit* edLogin;
  QLineEdit* edPassword;
  QLineEdit* edConfirm;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 public slots:
  void accept() override;

 private:
  std::int64_t loginId_;
  LoginPasswords passwords_;
  bool advancedSecurity_;
  QLabel* labels_[3]{};

  // False when the dialog stays open.
  bool Store();
};

}  // namespace jvr::webadmin
