#pragma once

#include <string>

#include "ComUnits/forms/DlgBaseForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace jvr::webadmin {

// A regional administrator's login and password. In the password-change mode the login shows the
// manager's name, disabled, and OK asks "Изменить пароль администратору: %s?" first: the dialog
// closes only when that is answered OK. "Показать пароль" shows the password as typed.
class TfmManagerEdit : public comunits::TDlgBaseForm {
  Q_OBJECT
 public:
  TfmManagerEdit(QWidget* owner, const QString& schema, db::Session* session);

  void SetTexts() override;
  // The password-change mode over the manager's (decoded) name.
  void SetPasswordMode(const std::string& login);
  [[nodiscard]] bool PasswordMode() const noexcept { return passwordMode_; }

  [[nodiscard]] std::string Login() const;
  [[nodiscard]] std::string Password() const;

  QLabel* lbLogin;
  QLineEdit* edManagerName;
  QLabel* lbPassword;
  QLineEdit* edPassword;
  QCheckBox* chkShowPassword;

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool passwordMode_ = false;
};

}  // namespace jvr::webadmin
