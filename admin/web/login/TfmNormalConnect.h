#pragma once

#include "ComUnits/forms/ConnectDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::webadmin {

class TdmMain;

// The plain login of JVRAdmin: user, password, server. The regional administrators' login is
// refused here (it belongs to TfmRegionConnect).
class TfmNormalConnect : public comunits::LoginWindow {
  Q_OBJECT
 public:
  TfmNormalConnect(TdmMain& dm, QWidget* parent = nullptr);

  QLabel* lbUsername;
  QLabel* lbPassword;
  QLabel* lbServer;
  QLineEdit* edUsername;
  QLineEdit* edPassword;
  QComboBox* edServer;
  QPushButton* btnConnect;
  QPushButton* btnCancel;

  // Connects with the texts of the edits; a failure is shown and counted (Cancel when none is
  // left). Throws EManagerError for the regional administrators' login, counting nothing.
  void DoConnect();

 protected:
  void FillConnectControls() override;

 private:
  TdmMain& dm_;
};

}  // namespace jvr::webadmin
