#pragma once

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace jvr::admincommon {

class ParamControls;

// The program's words on the mail page.
struct MailPageTexts {
  const std::string& smtpGroup;
  const std::string& outgoingServer;
  const std::string& port;
  const std::string& useAuthentication;
  const std::string& user;
  const std::string& password;
  const std::string& senderAddress;
  const std::string& pop3Group;
  const std::string& receiverAddress;
  const std::string& incomingServer;
  // The hint of an empty password field: a password is stored (an empty field keeps it), or none.
  const std::string& secretSet;
  const std::string& secretNotSet;
  // The hint of a stored password that the new server or port shown forgets (the database keeps no
  // password for another server).
  const std::string& secretMoved;
};

// The mail page of an exchange-settings dialog: the export service's SMTP group, the import
// service's POP3 group and the retry settings, which pass through without being shown.
class MailPage : public QWidget {
 public:
  explicit MailPage(const MailPageTexts& texts, QWidget* parent = nullptr);

  // The captions again from the program's words.
  void ApplyTexts();
  // The POP3 group for the import service, the SMTP group for the export service.
  void ShowSides(bool in, bool out);

  // A stored mail password: whether one is set, and the stored texts of the server and port it
  // was given for.
  struct StoredSecret {
    bool set = false;
    QString server;
    QString port;
  };
  // Whether the two mail passwords are stored: their fields stay empty (the dialog never reads a
  // password) and say it; a password entered replaces the stored one. A field says too when the
  // server or port shown differs from the stored one, which forgets the password on saving.
  void ShowStoredSecrets(const StoredSecret& smtp, const StoredSecret& pop3);

  // Adds the fields of the mail parameters both sides store (the retry settings' keys are the
  // side's own).
  void BindTo(ParamControls& controls) const;

  QGroupBox* gbSmtp = nullptr;
  QLineEdit* edSmtpServer = nullptr;
  QSpinBox* seSmtpPort = nullptr;
  QCheckBox* chSmtpAuth = nullptr;
  QLineEdit* edSmtpLogin = nullptr;
  QLineEdit* edSmtpPass = nullptr;
  QLineEdit* edSmtpSender = nullptr;
  QCheckBox* chSmtpSsl = nullptr;
  QGroupBox* gbPop3 = nullptr;
  QLineEdit* edPop3Get = nullptr;
  QLineEdit* edPop3Server = nullptr;
  QSpinBox* sePop3Port = nullptr;
  QLineEdit* edPop3Login = nullptr;
  QLineEdit* edPop3Pass = nullptr;
  QCheckBox* chPop3Ssl = nullptr;
  QSpinBox* seTimeOutInterval = nullptr;
  QSpinBox* seTimeOutCount = nullptr;

 private:
  MailPageTexts texts_;
  std::vector<std::pair<QWidget*, const std::string*>> labels_;
  StoredSecret smtp_;
  StoredSecret pop3_;

  void ShowSecretHints();

  QWidget* Label(QWidget* parent, const std::string& text);
};

}  // namespace jvr::admincommon
