#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/invitation/InvitationLogins.h"
#include "admin/web/invitation/InvitationSettings.h"
#include "admin/web/invitation/InvitationWindows.h"
#include "admin/web/invitation/SendRun.h"
#include "exchange/common/mail/SmtpGatewayList.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace jvr::db {
class Session;
}
namespace jvr::text {
class IniFile;
}

namespace jvr::webadmin {

// The window "Рассылка приглашений": the SMTP settings, the subject and the four letter templates;
// one letter per valid address of each client, each on a sending thread of its own; the send log.
// A letter that went out marks its client invited and stores the passwords the window set for the
// client's logins. The window cannot close while letters are pending.
class TfmMailEdit : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  // The clock of the saved log's name.
  using Clock = std::function<std::tm()>;

  TfmMailEdit(QWidget* owner, const QString& schema, db::Session* session, text::IniFile& ini,
              InvitationEmitent emitent, const std::vector<InvitationClient>& clients);
  ~TfmMailEdit() override;

  // Reads the logins, the templates and the settings; a template that cannot be read raises.
  void FormCreate() override;
  void SetTexts();

  // The text of one letter to the client (see BuildMessageText of InvitationLogins.h).
  [[nodiscard]] std::string BuildMessageText(const std::string& name, const std::string& clientId, bool preview);

  // "Отправить", "Просмотр", "Задать измененные пароли", "Сохранить журнал".
  void Send();
  void Preview();
  void EditPasswords();
  void SaveLog();
  // The name "Сохранить журнал" writes to now.
  [[nodiscard]] std::filesystem::path SendLogFile() const;

  [[nodiscard]] const std::vector<InvitationEntry>& Entries() const noexcept { return entries_; }
  [[nodiscard]] TInvitationLogins& Logins() noexcept { return logins_; }
  [[nodiscard]] const InvitationRun& Run() const noexcept { return run_; }
  [[nodiscard]] bool TempPasswordMode() const noexcept { return tempPasswordMode_; }
  [[nodiscard]] std::vector<std::string> LogLines() const;
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  QTabWidget* pcMain;
  QWidget* tsSettings;
  QWidget* tsJournal;
  QLabel* lblHost;
  QLineEdit* edHost;
  QLabel* lblPort;
  QLineEdit* edPort;
  QLabel* lblSender;
  QLineEdit* edSender;
  QCheckBox* cbAuth;
  QLabel* lblUser;
  QLineEdit* edUser;
  QLabel* lblPassword;
  QLineEdit* edPassword;
  QCheckBox* cbTls;
  QCheckBox* cbDebug;
  QCheckBox* cbSaveOnExit;
  QLabel* lblSubject;
  QLineEdit* edSubject;
  QLabel* lblHeader;
  QPlainTextEdit* mmHeader;
  QLabel* lblBody;
  QPlainTextEdit* mmBody;
  QLabel* lblLoginAbsent;
  QPlainTextEdit* mmLoginAbsent;
  QLabel* lblFooter;
  QPlainTextEdit* mmFooter;
  QPlainTextEdit* mmLog;
  QPushButton* btnSetPassword;
  QPushButton* btnPreview;
  QPushButton* btnSend;
  QPushButton* btnSaveLog;
  QPushButton* btnExit;

 public slots:
  // Refused while letters are pending; saves the settings on the way out.
  void done(int result) override;

 private:
  QWidget* MakeSettingsPage();
  void LoadSettings();
  [[nodiscard]] InvitationSettings SettingsOfControls() const;
  [[nodiscard]] LetterTexts Texts() const;
  void SaveOnClose();
  void UpdateAuthControls();
  void SetSendingButtons(bool enabled);

  void AddLog(const std::string& line);
  void SendToClient(const InvitationEntry& entry, int clientId, const std::string& label);
  void QueueLetter(int clientId, const std::string& label, const std::string& address, const std::string& text);
  void LetterSent(int clientId, const std::string& label, const std::string& address);
  void LetterFailed(int clientId, const std::string& address, int code);
  void StorePasswords(int clientId);
  void FinishCheck();

  std::string schema_;
  db::Session* session_;
  text::IniFile& ini_;
  InvitationEmitent emitent_;
  std::vector<InvitationEntry> entries_;
  TInvitationLogins logins_;
  InvitationRun run_;
  bool tempPasswordMode_ = false;
  std::string passPhrase_;
  std::string caFile_;
  Clock clock_;
  // Last: its gateways' callbacks reach the members above, so it goes first.
  mail::SmtpGatewayList gateways_;
};

}  // namespace jvr::webadmin
