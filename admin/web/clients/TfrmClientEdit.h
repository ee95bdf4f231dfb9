#pragma once

#include <array>

#include "ComUnits/forms/MainJvr.h"
#include "admin/web/clients/ClientsCalls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jvr::data {
class DataSet;
}
namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The client card "Клиент": e-mail, state, description, the request rights the configuration lets
// the administrator change, the e-mail updates from the processing centre and the test mark of the
// current client of the main window's list. OK stores it all in one unit of work.
class TfrmClientEdit : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  TfrmClientEdit(QWidget* owner, const QString& schema, db::Session* session);

  void SetTexts();
  // Fills the card from the list's current row; `params` say which rights may be changed.
  void LoadRow(const data::DataSet& clients, const RightParams& params);
  // What OK stores.
  [[nodiscard]] ClientCard Card() const;
  // Whether the card was stored (after OK).
  [[nodiscard]] bool Stored() const noexcept { return stored_; }

  QLineEdit* edName;
  QLineEdit* edEMail;
  QComboBox* cbState;
  QPlainTextEdit* memDescription;
  QCheckBox* chkDRRequest;
  QCheckBox* chkDDRequest;
  QCheckBox* chkChOnlParamsRequest;
  QCheckBox* chkOILRequest;
  QCheckBox* chkAllowChangeHolder;
  QCheckBox* chkAllowLostCard;
  QCheckBox* chkUpdateEmail;
  QCheckBox* chbTestClient;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  // The state of chkUpdateEmail kept while the e-mail is empty.
  bool SavedUpdateEmail = true;

 public slots:
  // Stores the card; a failure is shown ("Ошибка обновления клиента: ...") and the card closes
  // without storing.
  void accept() override;

 private:
  db::Session* session_;
  std::int64_t id_ = 0;
  std::string storedDescription_;
  bool emailEmpty_ = false;
  bool stored_ = false;
  std::array<QCheckBox*, kClientRightCount> rightBoxes_{};
  QLabel* labels_[4]{};

  void EmailChanged();
};

}  // namespace jvr::webadmin
