#pragma once

#include <cstdint>

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/clients/LoginCalls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::comunits {
class RadioGroupBox;
}
namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// "Добавить логин" for one client: a client login or the login of one of its card holders that has
// none, with password, activity, journaling, and for a holder the access level and e-mail. OK
// (enabled while login, password and confirmation are not blank) runs the checks in order and
// creates the login; a check that fails is shown and the dialog stays open.
class TfmLoginAdd : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  // `advancedSecurity`: the portal's parameter ADV_PASS_SECUR is "1" (the password is checked
  // against its rules).
  TfmLoginAdd(QWidget* owner, const QString& schema, db::Session* session, std::int64_t clientId,
              LoginPasswords passwords, bool advancedSecurity);

  void SetTexts();
  // Reads the card holders of the client that have no login yet.
  void LoadHolders();
  [[nodiscard]] NewLogin Login() const;
  // The id of the login made (after OK).
  [[nodiscard]] std::int64_t NewLoginId() const noexcept { return newId_; }

  comunits::RadioGroupBox* rgLoginType;
  QComboBox* cbHolder;
  QLineEdit* edLogin;
  QLineEdit* edPassword;
  QLineEdit* edConfirm;
  QCheckBox* chActive;
  QCheckBox* chLog;
  QComboBox* cbAccess;
  QLineEdit* edEmail;
  QLabel* lblEmailNote;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  data::DataSet* oquHoldersForLogin;

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  db::Session* session_;
  std::int64_t clientId_;
  LoginPasswords passwords_;
  bool advancedSecurity_;
  std::int64_t newId_ = 0;
  QLabel* labels_[7]{};

  void OwnerChanged();
  void UpdateOk();
  // The checks and the store; false when the dialog stays open.
  bool Store();
};

}  // namespace jvr::webadmin
