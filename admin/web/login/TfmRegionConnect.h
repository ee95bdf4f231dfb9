#pragma once

#include "ComUnits/forms/ConnectDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace jvr::webadmin {

class TdmMain;

// The login of the regional administrators: the program connects under the managers' database
// login (its password may be saved), then a manager picks his name, enters his own password and is
// proven by the database.
class TfmRegionConnect : public comunits::LoginWindow {
  Q_OBJECT
 public:
  TfmRegionConnect(TdmMain& dm, QWidget* parent = nullptr);

  // The manager panel (always shown).
  QWidget* pnlManager;
  QLabel* lblManagerName;
  QComboBox* dblcbManager;
  QLabel* lblManagerPass;
  QLineEdit* edManagerPass;
  QPushButton* btnEnter;
  QPushButton* btnSetConnect;
  QPushButton* btnCancel;
  QStatusBar* statConnect;
  // The connection panel (hidden at first).
  QWidget* pnlConnect;
  QLabel* lbUsername;
  QLabel* lbPassword;
  QLabel* lbServer;
  QLineEdit* edUsername;
  QLineEdit* edPassword;
  QComboBox* edServer;
  QCheckBox* chkConnect;
  QPushButton* btnConnect;
  QPushButton* btnSavePass;

  // Shown for a saved password; never sent.
  static constexpr const char* kSavedMarker = "***";

  // Connects under the managers' login: with the saved password when `autoConnect` or while the
  // password edit still shows the saved one, else with the edit's text. A failure is shown in the
  // status bar and counted (Cancel when none is left).
  void DoConnect(bool autoConnect);
  // Proves the chosen manager with his password; closes with OK when the database accepts it.
  void Enter();
  // Shows or hides the connection panel.
  void ToggleConnectPanel();

 protected:
  void FillConnectControls() override;
  void showEvent(QShowEvent* event) override;

 private:
  TdmMain& dm_;
  // The password edit shows the saved password's marker, unchanged.
  bool showsSaved_ = false;
  // The password of the last successful connection (what "Сохранить пароль" stores).
  std::string connectedPassword_;
  bool shownOnce_ = false;

  void FillManagers();
  void ShowStatus(const std::string& text);
};

}  // namespace jvr::webadmin
