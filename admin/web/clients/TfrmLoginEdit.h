#pragma once

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/clients/LoginCalls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// The access levels of a login, as the login dialogs offer them (0-2).
void FillAccessLevels(QComboBox& box);

// "Изменить логин": the login text, its activity, journaling, and for a card holder's login its
// access level and e-mail. OK (enabled while the login is not blank) stores the trimmed login
// unless another login uses it.
class TfrmLoginEdit : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmLoginEdit(QWidget* owner, const QString& schema, db::Session* session);

  void SetTexts();
  // Fills the dialog from the logins' current row.
  void LoadRow(const data::DataSet& logins);
  [[nodiscard]] LoginChange Change() const;

  QLineEdit* edId;
  QLineEdit* edLogin;
  QCheckBox* cbIsActive;
  QCheckBox* cbIsJournalising;
  QComboBox* cbAccess;
  QLineEdit* edEmail;
  QLabel* lblEmailNote;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 public slots:
  // Refuses a login text in use ("Такой логин уже задействован в системе."), else stores; a failure
  // is shown as "Ошибка обновления логина: ..." and the dialog stays open.
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  db::Session* session_;
  QLabel* labels_[5]{};
};

}  // namespace jvr::webadmin
