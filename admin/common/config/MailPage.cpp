#include "admin/common/config/MailPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ComUnits/dialogs/QtText.h"

namespace jvr::admincommon {

using comunits::Q;

MailPage::MailPage(const MailPageTexts& texts, const PageLook& look, QWidget* parent) : QWidget(parent), texts_(texts) {
  setObjectName("tsMail");
  auto* layout = new QVBoxLayout(this);
  gbSmtp = new QGroupBox(this);
  gbSmtp->setObjectName("gbSmtp");
  auto* smtp = MakeForm(gbSmtp, look);
  edSmtpServer = MakeEdit(gbSmtp, "edSMTPServer");
  smtp->addRow(Label(gbSmtp, texts_.outgoingServer), edSmtpServer);
  seSmtpPort = MakeSpin(0, 65535, gbSmtp, "edSMTPPort");
  smtp->addRow(Label(gbSmtp, texts_.port), seSmtpPort);
  chSmtpAuth = new QCheckBox(gbSmtp);
  chSmtpAuth->setObjectName("chbUseAuthentication");
  labels_.emplace_back(chSmtpAuth, &texts_.useAuthentication);
  smtp->addRow(chSmtpAuth);
  edSmtpLogin = MakeEdit(gbSmtp, "edSMTPLogin");
  smtp->addRow(Label(gbSmtp, texts_.user), edSmtpLogin);
  edSmtpPass = MakeEdit(gbSmtp, "edSMTPPass");
  edSmtpPass->setEchoMode(QLineEdit::Password);
  smtp->addRow(Label(gbSmtp, texts_.password), edSmtpPass);
  edSmtpSender = MakeEdit(gbSmtp, "edSMTPSender");
  smtp->addRow(Label(gbSmtp, texts_.senderAddress), edSmtpSender);
  chSmtpSsl = new QCheckBox(look.tls, gbSmtp);
  chSmtpSsl->setObjectName("chkSMTPSsl");
  smtp->addRow(chSmtpSsl);
  layout->addWidget(gbSmtp);

  gbPop3 = new QGroupBox(this);
  gbPop3->setObjectName("gbPop3");
  auto* pop3 = MakeForm(gbPop3, look);
  edPop3Get = MakeEdit(gbPop3, "edPOP3Get");
  pop3->addRow(Label(gbPop3, texts_.receiverAddress), edPop3Get);
  edPop3Server = MakeEdit(gbPop3, "edPOP3Server");
  pop3->addRow(Label(gbPop3, texts_.incomingServer), edPop3Server);
  sePop3Port = MakeSpin(0, 65535, gbPop3, "edPOP3Port");
  pop3->addRow(Label(gbPop3, texts_.port), sePop3Port);
  edPop3Login = MakeEdit(gbPop3, "edPOP3Login");
  pop3->addRow(Label(gbPop3, texts_.user), edPop3Login);
  edPop3Pass = MakeEdit(gbPop3, "edPOP3Pass");
  edPop3Pass->setEchoMode(QLineEdit::Password);
  pop3->addRow(Label(gbPop3, texts_.password), edPop3Pass);
  chPop3Ssl = new QCheckBox(look.tls, gbPop3);
  chPop3Ssl->setObjectName("chkPop3Ssl");
  pop3->addRow(chPop3Ssl);
  layout->addWidget(gbPop3);
  // The retry settings pass through the dialog without being shown.
  seTimeOutInterval = MakeSpin(0, 9999999, this, "zfkedTimeOutInterval");
  seTimeOutInterval->setVisible(false);
  seTimeOutCount = MakeSpin(0, 10, this, "zfkedTimeOutCount");
  seTimeOutCount->setVisible(false);
  layout->addStretch(1);
  ApplyTexts();
}

QWidget* MailPage::Label(QWidget* parent, const std::string& text) {
  auto* label = new QLabel(parent);
  labels_.emplace_back(label, &text);
  return label;
}

void MailPage::ApplyTexts() {
  gbSmtp->setTitle(FramedCaption(texts_.smtpGroup));
  gbPop3->setTitle(FramedCaption(texts_.pop3Group));
  for (const auto& [widget, text] : labels_) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(Q(*text));
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      check->setText(Q(*text));
    }
  }
}

void MailPage::ShowSides(bool in, bool out) {
  gbPop3->setVisible(in);
  gbSmtp->setVisible(out);
}

void MailPage::SetFields(const std::string& server, int port, bool auth, const std::string& login,
                         const std::string& pass, const std::string& sender, bool ssl, const std::string& pop3Get,
                         const std::string& pop3Server, int pop3Port, const std::string& pop3Login,
                         const std::string& pop3Pass, bool pop3Ssl) {
  edSmtpServer->setText(Q(server));
  seSmtpPort->setValue(port);
  chSmtpAuth->setChecked(auth);
  edSmtpLogin->setText(Q(login));
  edSmtpPass->setText(Q(pass));
  edSmtpSender->setText(Q(sender));
  chSmtpSsl->setChecked(ssl);
  edPop3Get->setText(Q(pop3Get));
  edPop3Server->setText(Q(pop3Server));
  sePop3Port->setValue(pop3Port);
  edPop3Login->setText(Q(pop3Login));
  edPop3Pass->setText(Q(pop3Pass));
  chPop3Ssl->setChecked(pop3Ssl);
}

std::string MailPage::Text(const QLineEdit* edit) const { return edit->text().toStdString(); }
int MailPage::Number(const QSpinBox* spin) const { return spin->value(); }
bool MailPage::Checked(const QCheckBox* check) const { return check->isChecked(); }

}  // namespace jvr::admincommon
