#pragma once

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "admin/common/config/PageParts.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace jvr::admincommon {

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
};

// The mail page of an exchange-settings dialog: the export service's SMTP group, the import
// service's POP3 group and the retry settings, which pass through without being shown.
class MailPage : public QWidget {
 public:
  MailPage(const MailPageTexts& texts, const PageLook& look, QWidget* parent = nullptr);

  // The captions again from the program's words.
  void ApplyTexts();
  // The POP3 group for the import service, the SMTP group for the export service.
  void ShowSides(bool in, bool out);

  // The mail fields both records name alike.
  template <class Record>
  void Fill(const Record& r);
  template <class Record>
  void Read(Record& r) const;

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

  QWidget* Label(QWidget* parent, const std::string& text);
  void SetFields(const std::string& server, int port, bool auth, const std::string& login, const std::string& pass,
                 const std::string& sender, bool ssl, const std::string& pop3Get, const std::string& pop3Server,
                 int pop3Port, const std::string& pop3Login, const std::string& pop3Pass, bool pop3Ssl);
  [[nodiscard]] std::string Text(const QLineEdit* edit) const;
  [[nodiscard]] int Number(const QSpinBox* spin) const;
  [[nodiscard]] bool Checked(const QCheckBox* check) const;
};

template <class Record>
void MailPage::Fill(const Record& r) {
  SetFields(r.SMTPServer, r.SMTPPort, r.SMTPUseAuthentication == 1, r.SMTPLogin, r.SMTPPass, r.SMTPSender, r.SMTPSsl,
            r.POP3Get, r.POP3Server, r.POP3Port, r.POP3Login, r.POP3Pass, r.POP3Ssl);
}

template <class Record>
void MailPage::Read(Record& r) const {
  r.SMTPServer = Text(edSmtpServer);
  r.SMTPPort = Number(seSmtpPort);
  r.SMTPUseAuthentication = Checked(chSmtpAuth) ? 1 : 0;
  r.SMTPLogin = Text(edSmtpLogin);
  r.SMTPPass = Text(edSmtpPass);
  r.SMTPSender = Text(edSmtpSender);
  r.SMTPSsl = Checked(chSmtpSsl);
  r.POP3Get = Text(edPop3Get);
  r.POP3Server = Text(edPop3Server);
  r.POP3Port = Number(sePop3Port);
  r.POP3Login = Text(edPop3Login);
  r.POP3Pass = Text(edPop3Pass);
  r.POP3Ssl = Checked(chPop3Ssl);
}

}  // namespace jvr::admincommon
