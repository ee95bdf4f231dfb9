/*
 * Builds the mail page from two group boxes of form rows plus two hidden retry fields. Each
 * caption widget is recorded with a pointer to its text in labels_, so ApplyTexts can set every
 * caption again later. The placeholders of the password fields come from the stored-secret state
 * and the server and port currently shown. They are recomputed whenever either of those changes.
 * BindTo hands the visible mail fields to the dialog's parameter table.
 */
#include "admin/common/config/MailPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ComUnits/dialogs/QtText.h"
#include "admin/common/config/PageParts.h"
#include "admin/common/config/ParamControls.h"

namespace jvr::admincommon {

using comunits::Q;

namespace {

// The caption of the TLS checks: the mail servers are reached over implicit TLS, which mail
// settings commonly call SSL/TLS.
constexpr const char* kTlsCaption = "SSL/TLS";

}  // namespace

MailPage::MailPage(const MailPageTexts& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
  setObjectName("tsMail");
  auto* layout = new QVBoxLayout(this);
  gbSmtp = new QGroupBox(this);
  gbSmtp->setObjectName("gbSmtp");
  auto* smtp = MakeForm(gbSmtp);
  edSmtpServer = MakeEdit(gbSmtp, "edSMTPServer");
  smtp->addRow(Label(gbSmtp, texts_.outgoingServer), edSmtpServer);
  // The range 0 to 65535 is the whole TCP port range.
  seSmtpPort = MakeSpin(0, 65535, gbSmtp, "edSMTPPort");
  smtp->addRow(Label(gbSmtp, texts_.port), seSmtpPort);
  chSmtpAuth = new QCheckBox(gbSmtp);
  chSmtpAuth->setObjectName("chbUseAuthentication");
  // This check box's caption comes from the program's words, so it joins labels_ for ApplyTexts;
  // the two TLS check boxes keep their fixed caption.
  labels_.emplace_back(chSmtpAuth, &texts_.useAuthentication);
  smtp->addRow(chSmtpAuth);
  edSmtpLogin = MakeEdit(gbSmtp, "edSMTPLogin");
  smtp->addRow(Label(gbSmtp, texts_.user), edSmtpLogin);
  edSmtpPass = MakeEdit(gbSmtp, "edSMTPPass");
  // The field stays empty, and its placeholder tells whether a password is already stored.
  edSmtpPass->setEchoMode(QLineEdit::Password);
  smtp->addRow(Label(gbSmtp, texts_.password), edSmtpPass);
  edSmtpSender = MakeEdit(gbSmtp, "edSMTPSender");
  smtp->addRow(Label(gbSmtp, texts_.senderAddress), edSmtpSender);
  chSmtpSsl = new QCheckBox(kTlsCaption, gbSmtp);
  chSmtpSsl->setObjectName("chkSMTPSsl");
  smtp->addRow(chSmtpSsl);
  layout->addWidget(gbSmtp);

  gbPop3 = new QGroupBox(this);
  gbPop3->setObjectName("gbPop3");
  auto* pop3 = MakeForm(gbPop3);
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
  chPop3Ssl = new QCheckBox(kTlsCaption, gbPop3);
  chPop3Ssl->setObjectName("chkPop3Ssl");
  pop3->addRow(chPop3Ssl);
  layout->addWidget(gbPop3);
  // The retry settings pass through the dialog without being shown.
  seTimeOutInterval = MakeSpin(0, 9999999, this, "zfkedTimeOutInterval");
  seTimeOutInterval->setVisible(false);
  seTimeOutCount = MakeSpin(0, 10, this, "zfkedTimeOutCount");
  seTimeOutCount->setVisible(false);
  layout->addStretch(1);
  // Editing a server or a port re-evaluates the hints at once, so the warning about a forgotten
  // password appears while the user types.
  for (QLineEdit* server : {edSmtpServer, edPop3Server}) {
    connect(server, &QLineEdit::textChanged, this, [this] { ShowSecretHints(); });
  }
  for (QSpinBox* port : {seSmtpPort, sePop3Port}) {
    connect(port, &QSpinBox::valueChanged, this, [this] { ShowSecretHints(); });
  }
  // This call must come after every field exists, because ShowSecretHints reads the password,
  // server and port fields.
  ApplyTexts();
}

QWidget* MailPage::Label(QWidget* parent, const std::string& text) {
  auto* label = new QLabel(parent);
  // Only the address of the text is kept, so the program's words must outlive the page.
  labels_.emplace_back(label, &text);
  return label;
}

void MailPage::ApplyTexts() {
  gbSmtp->setTitle(FramedCaption(texts_.smtpGroup));
  gbPop3->setTitle(FramedCaption(texts_.pop3Group));
  for (const auto& [widget, text] : labels_) {
    // Only labels and check boxes are put into labels_; any other widget would be skipped here.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(Q(*text));
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      check->setText(Q(*text));
    }
  }
  ShowSecretHints();
}

void MailPage::ShowStoredSecrets(const StoredSecret& smtp, const StoredSecret& pop3) {
  smtp_ = smtp;
  pop3_ = pop3;
  ShowSecretHints();
}

void MailPage::ShowSecretHints() {
  // As the database compares them: the texts without the blanks around them.
  const auto hint = [this](const StoredSecret& stored, const QLineEdit* server, const QSpinBox* port) {
    if (!stored.set) return Q(texts_.secretNotSet);
    // For example, a shown server "mx1" against a stored " mx1 " is equal after trimming; port 587
    // shown against a stored "465" counts as moved.
    const bool moved =
        server->text().trimmed() != stored.server.trimmed() || QString::number(port->value()) != stored.port.trimmed();
    return Q(moved ? texts_.secretMoved : texts_.secretSet);
  };
  edSmtpPass->setPlaceholderText(hint(smtp_, edSmtpServer, seSmtpPort));
  edPop3Pass->setPlaceholderText(hint(pop3_, edPop3Server, sePop3Port));
}

void MailPage::ShowSides(bool in, bool out) {
  // The import side shows POP3 and the export side shows SMTP; each group can be hidden on its
  // own.
  gbPop3->setVisible(in);
  gbSmtp->setVisible(out);
}

// SMTPGet and the retry keys are not bound here, although kMailExchangeParams lists SMTPGet.
void MailPage::BindTo(ParamControls& controls) const {
  controls.AddKey("SMTPServer", edSmtpServer);
  controls.AddKey("SMTPPort", seSmtpPort);
  controls.AddKey("SMTPUseAuthentication", chSmtpAuth);
  controls.AddKey("SMTPLogin", edSmtpLogin);
  controls.AddKey("SMTPPass", edSmtpPass);
  controls.AddKey("SMTPSender", edSmtpSender);
  controls.AddKey("SMTPSsl", chSmtpSsl);
  controls.AddKey("POP3Get", edPop3Get);
  controls.AddKey("POP3Server", edPop3Server);
  controls.AddKey("POP3Port", sePop3Port);
  controls.AddKey("POP3Login", edPop3Login);
  controls.AddKey("POP3Pass", edPop3Pass);
  controls.AddKey("POP3Ssl", chPop3Ssl);
}

}  // namespace jvr::admincommon
