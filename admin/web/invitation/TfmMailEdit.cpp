/*
 * Builds the invitation window: a settings tab with SMTP fields, a subject and four template
 * memos, a journal tab, and a bottom button row. The constructor only makes the widgets and
 * connects them. FormCreate must follow: it reads the site pass phrase and CA file, each client's
 * logins through the session, the templates from the ini file's folder and the saved settings, and
 * it decides the temporary password mode. Preview and the sending code both get letter texts from
 * BuildMessageText, which combines the logins with the current memo contents. Closing goes through
 * done, which refuses while letters are pending and saves settings and templates when save-on-exit
 * is checked.
 */
#include "admin/web/invitation/TfmMailEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/invitation/InvitationDb.h"
#include "admin/web/invitation/LetterTemplates.h"
#include "admin/web/invitation/TfmPassEdit.h"
#include "admin/web/invitation/TfrmPreviewMessage.h"
#include "platform/settings/SiteSettings.h"
#include "platform/text/IniFile.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  return memo;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// The buddy lets the label's mnemonic move focus to its control.
QLabel* Label(QWidget* parent, const char* name, QWidget* buddy) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}

// A button of the window's bottom row, as large as a dialog's (with the glyph `glyph`, when not 0).
QPushButton* Button(QWidget* parent, const char* name, int glyph = 0) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  // The button is not auto-default, so pressing Enter in a field does not click whichever button
  // last had focus.
  button->setAutoDefault(false);
  comunits::DialogButton(*button, glyph);
  return button;
}

// An empty memo gives no lines rather than one empty line. "a\nb" gives two lines, and a trailing
// newline adds an empty last line.
std::vector<std::string> MemoLines(const QPlainTextEdit* memo) {
  std::vector<std::string> lines;
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
  return lines;
}

// The inverse of MemoLines: the lines are joined with '\n', so a round trip keeps the line count.
void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << Q(line);
  memo->setPlainText(list.join('\n'));
}

// Footer breaks out of the switch, so Footer and any value outside the listed cases both return
// mmFooter.
QPlainTextEdit* MemoOf(const TfmMailEdit& form, LetterPart part) {
  switch (part) {
    case LetterPart::Header:
      return form.mmHeader;
    case LetterPart::LoginAbsent:
      return form.mmLoginAbsent;
    case LetterPart::Body:
      return form.mmBody;
    case LetterPart::Footer:
      break;
  }
  return form.mmFooter;
}

}  // namespace

// Labels, tab captions and button texts stay empty until SetTexts runs from FormCreate.
TfmMailEdit::TfmMailEdit(QWidget* owner, const QString& schema, db::Session* session, text::IniFile& ini,
                         InvitationEmitent emitent, const std::vector<InvitationClient>& clients)
    : comunits::TJvrBaseForm(owner),
      schema_(schema.toStdString()),
      session_(session),
      ini_(ini),
      emitent_(std::move(emitent)),
      entries_(CopyEntries(clients)),
      clock_([] {
        // localtime_r fills the caller's own tm, so no shared static buffer is involved. SetClock
        // can replace this default clock.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
      }) {
  setObjectName("fmMailEdit");
  auto* layout = new QVBoxLayout(this);
  pcMain = new QTabWidget(this);
  pcMain->setObjectName("pcMain");
  // MakeSettingsPage has to run before the connect below that reads cbAuth, because it creates
  // that checkbox.
  tsSettings = MakeSettingsPage();
  tsJournal = new QWidget(pcMain);
  tsJournal->setObjectName("tsJournal");
  auto* journal = new QVBoxLayout(tsJournal);
  mmLog = Memo(tsJournal, "mmLog");
  mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmLog->setReadOnly(true);
  journal->addWidget(mmLog);
  pcMain->addTab(tsSettings, QString());
  pcMain->addTab(tsJournal, QString());
  layout->addWidget(pcMain, 1);

  auto* buttons = new QHBoxLayout;
  btnSetPassword = Button(this, "btnSetPassword");
  btnPreview = Button(this, "btnPreview");
  btnSend = Button(this, "btnSend");
  btnSaveLog = Button(this, "btnSaveLog");
  // Only Exit gets a glyph.
  btnExit = Button(this, "btnExit", comunits::ButtonRow::kCloseGlyph);
  buttons->addWidget(btnSetPassword);
  buttons->addWidget(btnPreview);
  buttons->addStretch();
  buttons->addWidget(btnSend);
  buttons->addWidget(btnSaveLog);
  buttons->addWidget(btnExit);
  layout->addLayout(buttons);

  connect(cbAuth, &QCheckBox::toggled, this, [this] { UpdateAuthControls(); });
  comunits::ConnectGuarded(btnSetPassword, &QPushButton::clicked, this, [this] { EditPasswords(); });
  comunits::ConnectGuarded(btnPreview, &QPushButton::clicked, this, [this] { Preview(); });
  comunits::ConnectGuarded(btnSend, &QPushButton::clicked, this, [this] { Send(); });
  comunits::ConnectGuarded(btnSaveLog, &QPushButton::clicked, this, [this] { SaveLog(); });
  // Exit is connected to reject, and QDialog::reject goes through done, so the pending-letter
  // check also covers this button.
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  resize(860, 640);
}

TfmMailEdit::~TfmMailEdit() = default;

QWidget* TfmMailEdit::MakeSettingsPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsSettings");
  auto* grid = new QGridLayout(page);
  edHost = Edit(page, "edHost");
  lblHost = Label(page, "lblHost", edHost);
  edPort = Edit(page, "edPort");
  lblPort = Label(page, "lblPort", edPort);
  edSender = Edit(page, "edSender");
  lblSender = Label(page, "lblSender", edSender);
  cbAuth = new QCheckBox(page);
  cbAuth->setObjectName("cbAuth");
  edUser = Edit(page, "edUser");
  lblUser = Label(page, "lblUser", edUser);
  edPassword = Edit(page, "edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  lblPassword = Label(page, "lblPassword", edPassword);
  cbTls = new QCheckBox(page);
  cbTls->setObjectName("cbTls");
  cbDebug = new QCheckBox(page);
  cbDebug->setObjectName("cbDebug");
  cbSaveOnExit = new QCheckBox(page);
  cbSaveOnExit->setObjectName("cbSaveOnExit");
  edSubject = Edit(page, "edSubject");
  lblSubject = Label(page, "lblSubject", edSubject);
  mmHeader = Memo(page, "mmHeader");
  lblHeader = Label(page, "lblHeader", mmHeader);
  mmBody = Memo(page, "mmBody");
  lblBody = Label(page, "lblBody", mmBody);
  mmLoginAbsent = Memo(page, "mmLoginAbsent");
  lblLoginAbsent = Label(page, "lblLoginAbsent", mmLoginAbsent);
  mmFooter = Memo(page, "mmFooter");
  lblFooter = Label(page, "lblFooter", mmFooter);

  grid->addWidget(lblHost, 0, 0);
  grid->addWidget(edHost, 0, 1);
  grid->addWidget(lblPort, 0, 2);
  grid->addWidget(edPort, 0, 3);
  grid->addWidget(lblSender, 1, 0);
  grid->addWidget(edSender, 1, 1);
  grid->addWidget(cbTls, 1, 2);
  grid->addWidget(cbDebug, 1, 3);
  grid->addWidget(cbAuth, 2, 0);
  grid->addWidget(cbSaveOnExit, 2, 1);
  grid->addWidget(lblUser, 3, 0);
  grid->addWidget(edUser, 3, 1);
  grid->addWidget(lblPassword, 3, 2);
  grid->addWidget(edPassword, 3, 3);
  grid->addWidget(lblSubject, 4, 0);
  // The subject spans columns 1 to 3, the full width under host, port and the checkboxes.
  grid->addWidget(edSubject, 4, 1, 1, 3);
  // The four templates two by two, each under its caption.
  auto* texts = new QGridLayout;
  int cell = 0;
  for (auto [label, memo] : {std::pair{lblHeader, mmHeader}, std::pair{lblBody, mmBody},
                             std::pair{lblLoginAbsent, mmLoginAbsent}, std::pair{lblFooter, mmFooter}}) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Cells 0 and 1 go to label row 0 in columns 0 and 1; cells 2 and 3 go to label row 2. The
    // memos sit on rows 1 and 3. The result is header top-left, body top-right, login-absent
    // bottom-left and footer bottom-right.
    const int row = cell / 2 * 2;
    const int column = cell % 2;
    texts->addWidget(label, row, column);
    texts->addWidget(memo, row + 1, column);
    // Only memo rows stretch, so the captions keep their natural height.
    texts->setRowStretch(row + 1, 1);
    ++cell;
  }
  // The template grid takes row 5 across all four columns, and row 5 receives the spare height.
  grid->addLayout(texts, 5, 0, 1, 4);
  grid->setRowStretch(5, 1);
  // Column 1 (host, sender, subject) gets twice the extra width of column 3.
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(3, 1);
  return page;
}

void TfmMailEdit::FormCreate() {
  comunits::TJvrBaseForm::FormCreate();
  const site::SiteSettings site;
  // passPhrase_ must be set before LoadSettings below, which reads the stored settings with it.
  passPhrase_ = site.PassPhrase();
  caFile_ = site.MailCaFile();
  // Without a session no logins are read, so logins_ stays empty and the password button is
  // disabled.
  if (session_) {
    for (const InvitationEntry& entry : entries_) {
      // Entries whose key yields no client id are skipped here; Send reports them as errors.
      if (const auto id = ClientIdOf(entry.key)) logins_.Append(ReadClientLogins(*session_, schema_, *id));
    }
  }
  // The button is enabled only when some login has a changed password.
  btnSetPassword->setEnabled(logins_.HasChangedPasswords());
  const std::filesystem::path folder = ini_.fileName().parent_path();
  for (const LetterTemplate& t : LetterTemplates())
    SetMemoLines(MemoOf(*this, t.part), LoadLetterTemplate(folder, t.part));
  // Settings load after the templates, and SetTexts then labels every control made in the
  // constructor.
  LoadSettings();
  SetTexts();
  // Temporary password mode needs a session. When the mode is on, the password button is hidden.
  tempPasswordMode_ = session_ && AdvancedPasswordSecurity(*session_);
  btnSetPassword->setVisible(!tempPasswordMode_);
}

void TfmMailEdit::SetTexts() {
  setWindowTitle(Q(vrstrInvitationSending));
  pcMain->setTabText(pcMain->indexOf(tsSettings), Q(rstrSettings));
  pcMain->setTabText(pcMain->indexOf(tsJournal), Q(vrstrJournal));
  lblHost->setText(Q(rstrSMTPServer));
  lblPort->setText(Q(rstrPort));
  lblSender->setText(Q(rstrSender));
  cbAuth->setText(Q(rstrAuth));
  lblUser->setText(Q(rstrUser));
  lblPassword->setText(Q(rstrPass));
  // TLS and Debug keep fixed captions that are not translated.
  cbTls->setText("TLS");
  cbDebug->setText("Debug");
  cbSaveOnExit->setText(Q(rstrSaveOnExit));
  lblSubject->setText(Q(rstrSubject));
  lblHeader->setText(Q(rstrLetterHeader));
  lblBody->setText(Q(rstrLetterBody));
  lblLoginAbsent->setText(Q(rstrLoginAbsent));
  lblFooter->setText(Q(rstrLetterFooter));
  btnSetPassword->setText(Q(rstrSetPassword));
  btnPreview->setText(Q(rstrPreview));
  btnSend->setText(Q(rstrSend));
  btnSaveLog->setText(Q(vrstrSaveJournal));
  // An empty ExitCaption falls back to the short exit text.
  btnExit->setText(Q(ExitCaption.empty() ? rstrExitShort : ExitCaption));
}

void TfmMailEdit::LoadSettings() {
  const InvitationSettings s = LoadInvitationSettings(ini_, passPhrase_);
  cbSaveOnExit->setChecked(s.saveOnExit);
  edHost->setText(Q(s.smtpHost));
  edPort->setText(Q(s.smtpPort));
  edSender->setText(Q(s.mailSender));
  cbAuth->setChecked(s.authRequired);
  cbTls->setChecked(s.tls);
  edUser->setText(Q(s.authUser));
  edPassword->setText(Q(s.authPassword));
  edSubject->setText(Q(s.subject));
  // The call is explicit because setChecked emits toggled only when the state changes. Without it,
  // an unchanged box would leave the user and password fields in their initial enabled state.
  UpdateAuthControls();
}

// Field texts are taken as typed, without trimming.
InvitationSettings TfmMailEdit::SettingsOfControls() const {
  InvitationSettings s;
  s.saveOnExit = cbSaveOnExit->isChecked();
  s.authRequired = cbAuth->isChecked();
  s.tls = cbTls->isChecked();
  s.authUser = edUser->text().toStdString();
  s.authPassword = edPassword->text().toStdString();
  s.mailSender = edSender->text().toStdString();
  s.smtpHost = edHost->text().toStdString();
  s.smtpPort = edPort->text().toStdString();
  s.subject = edSubject->text().toStdString();
  return s;
}

LetterTexts TfmMailEdit::Texts() const {
  // The order is header, login-absent, body, footer, as LetterTexts expects; it differs from the
  // on-screen layout.
  return {MemoLines(mmHeader), MemoLines(mmLoginAbsent), MemoLines(mmBody), MemoLines(mmFooter)};
}

void TfmMailEdit::UpdateAuthControls() {
  const bool on = cbAuth->isChecked();
  edUser->setEnabled(on);
  edPassword->setEnabled(on);
}

std::string TfmMailEdit::BuildMessageText(const std::string& name, const std::string& clientId, bool preview) {
  // A key that does not parse as a client id is passed as client 0.
  const auto id = ClientIdOf(clientId);
  // The generator lambda asks the session for a new password only when the shared BuildMessageText
  // calls it.
  return webadmin::BuildMessageText(logins_, Texts(), name, id.value_or(0), preview, tempPasswordMode_,
                                    [this] { return GenerateNewPassword(*session_); });
}

void TfmMailEdit::Preview() {
  auto preview = comunits::MakeForm<TfrmPreviewMessage>(this, entries_, [this](const InvitationEntry& entry) {
    // Preview builds each entry's text with preview set to true.
    return BuildMessageText(entry.info.name, entry.key, true);
  });
  comunits::ExecModal(*preview);
}

void TfmMailEdit::EditPasswords() {
  auto edit = comunits::MakeForm<TfmPassEdit>(this, logins_.ChangedPasswords());
  // A cancelled dialog leaves every stored password unchanged.
  if (comunits::ExecModal(*edit) != QDialog::Accepted) return;
  // Only the rows typed in the dialog come back and are written to logins_.
  for (const auto& [login, password] : edit->TypedPasswords()) logins_.SetPassword(login, password);
}

void TfmMailEdit::done(int result) {
  // While any letter is pending the call returns, so every close path, Exit included, leaves the
  // window open.
  if (!run_.Finished()) return;
  // A password the settings file cannot hold whole is refused, and the window stays with it.
  if (cbSaveOnExit->isChecked()) {
    if (const std::string refusal = SecretRefusal(edPassword->text().toStdString()); !refusal.empty()) {
      comunits::ShowErrorBox(this, refusal);
      pcMain->setCurrentWidget(tsSettings);
      edPassword->setFocus();
      return;
    }
  }
  // A settings file that cannot be written is told, and the window closes all the same.
  (void)comunits::Guard(this, [this] { SaveOnClose(); });
  comunits::TJvrBaseForm::done(result);
}

void TfmMailEdit::SaveOnClose() {
  const InvitationSettings s = SettingsOfControls();
  // The save-on-exit flag itself is written every time, so unchecking it is remembered. Templates
  // and settings are saved only when it is checked.
  SaveInvitationSaveOnExit(ini_, s.saveOnExit);
  if (!s.saveOnExit) return;
  const std::filesystem::path folder = ini_.fileName().parent_path();
  // Each template is saved under its own part, so the order of this list does not matter.
  for (const LetterPart part : {LetterPart::Header, LetterPart::Body, LetterPart::LoginAbsent, LetterPart::Footer})
    SaveLetterTemplate(folder, part, MemoLines(MemoOf(*this, part)));
  SaveInvitationSettings(ini_, s, passPhrase_);
}

}  // namespace jvr::webadmin
