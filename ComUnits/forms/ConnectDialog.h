#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "ComUnits/forms/LoginWindowFactory.h"
#include "platform/db/ConnectParams.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::comunits {

// The connect dialog of an administration program: its caption, retry count and server list,
// the login window chosen by class name, and the connect routine that the login window calls.
class LoginDialog {
 public:
  std::string Caption = "Соединение";
  int RetryCount = 3;
  // Service names of pg_service.conf; a window may also take host[:port]/dbname typed in.
  std::vector<std::string> ServerList;
  // Class name of the login window: one of Windows, else one registered (RegisterLoginWindow); the
  // plain one by default.
  std::string DialogClass = "TfmPlainConnect";
  // The program's own login windows for this dialog, each made with what it needs (the data module).
  LoginWindowFactories Windows;
  // User, password and server that the login window edits (a schema the program sets).
  db::ConnectParams Params;

  // Opens the program's connection with Params; throws db::DbError.
  std::function<void(const db::ConnectParams& params, bool retry)> OnConnect;
  // May veto a connect (false: nothing is tried, nothing counted).
  std::function<bool(LoginDialog& dialog)> BeforeConnect;
  // May replace the text of a failed connect (given without its "ORA-nnnnn: "); the number stays.
  std::function<void(int oraCode, std::string& text)> OnError;

  // False when vetoed; throws db::DbError (text replaced by OnError, number kept) on failure.
  bool Connect(bool retryFlag);
  // Shows the login window modally; true when it closed connected.
  bool Execute(QWidget* parent = nullptr);
  // The login window of DialogClass, filled from this dialog.
  [[nodiscard]] std::unique_ptr<LoginWindow> MakeWindow(QWidget* parent = nullptr);
};

// A login window: set ConnectDialog, then FillConnectControls fills it from the dialog.
class LoginWindow : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  void SetConnectDialog(LoginDialog* dialog);
  [[nodiscard]] LoginDialog* ConnectDialog() const noexcept { return dialog_; }

  int Retries = 0;
  bool RetryFlag = false;

 protected:
  virtual void FillConnectControls() = 0;
  // Connects with the dialog; on failure shows the error ("ORA-nnnnn: text"), counts the attempt and closes
  // with Cancel when none is left. True when connected.
  bool TryConnect();

 private:
  LoginDialog* dialog_ = nullptr;
};

// Each login window class registers itself under its name.
void RegisterLoginWindow(const std::string& className, LoginWindowFactory factory);

// The plain login: user name, password, server, and the Connect and Cancel row. A program's own
// plain login derives from it for its words and its connect step.
class TfmPlainConnect : public LoginWindow {
  Q_OBJECT
 public:
  explicit TfmPlainConnect(QWidget* parent = nullptr);

  QLabel* lbUsername;
  QLabel* lbPassword;
  QLabel* lbServer;
  QLineEdit* edUsername;
  QLineEdit* edPassword;
  QComboBox* edServer;
  QPushButton* btnConnect;
  QPushButton* btnCancel;

  // Texts of the labels and buttons, from the program's vocabulary.
  static inline std::string UsernameText = "Имя";
  static inline std::string PasswordText = "Пароль";
  static inline std::string ServerText = "Сервер";
  static inline std::string ConnectText = "Соединить";
  static inline std::string CancelText = "Отмена";

  // What "Соединить" runs: the edits into the dialog's parameters, then TryConnect.
  virtual void DoConnect();

 protected:
  void FillConnectControls() override;
  // User, password and server as the edits hold them, into the dialog's parameters.
  void TakeEditedParams();
};

// The service names of the pg_service.conf files libpq reads (PGSERVICEFILE or
// ~/.pg_service.conf, and PGSYSCONFDIR's or the system's), sorted, each once.
[[nodiscard]] std::vector<std::string> PgServiceNames();

}  // namespace jvr::comunits
