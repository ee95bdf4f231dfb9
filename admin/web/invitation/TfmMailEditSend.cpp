// The sending run of the invitation window: letters queued on gateway threads, their answers
// handed back to the window's thread, the send log.
#include <QCheckBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/invitation/InvitationAddresses.h"
#include "admin/web/invitation/InvitationDb.h"
#include "admin/web/invitation/SendLog.h"
#include "admin/web/invitation/TInvitation.h"
#include "admin/web/invitation/TfmMailEdit.h"
#include "exchange/common/mail/SmtpGateway.h"
#include "platform/text/IniFile.h"

namespace jvr::webadmin {
namespace {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

std::string Trim(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

}  // namespace

void TfmMailEdit::AddLog(const std::string& line) {
  mmLog->appendPlainText(QString::fromStdString(line));
  mmLog->verticalScrollBar()->setValue(mmLog->verticalScrollBar()->maximum());
}

std::vector<std::string> TfmMailEdit::LogLines() const {
  std::vector<std::string> lines;
  const QString text = mmLog->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
  return lines;
}

void TfmMailEdit::SetSendingButtons(bool enabled) {
  btnSend->setEnabled(enabled);
  btnSaveLog->setEnabled(enabled);
  btnExit->setEnabled(enabled);
}

void TfmMailEdit::Send() {
  run_.Start();
  SetSendingButtons(false);
  mmLog->clear();
  pcMain->setCurrentWidget(tsJournal);
  AddLog(vrstrStartSendingLog);
  // A temporary password is made once per login in a run, so every letter of a client tells the
  // one that is stored.
  logins_.StartRun();
  for (const InvitationEntry& entry : entries_) {
    const std::string label =
        "[" + emitent_.number + ", " + emitent_.filial + "," + entry.info.petrolId + "] " + entry.info.name;
    const auto clientId = ClientIdOf(entry.key);
    if (!clientId) {
      AddLog(mail::FormatReport(kInvitationFailureFormat, {"", label, "no client id: \"" + entry.key + "\""}));
      run_.Error();
      continue;
    }
    SendToClient(entry, *clientId, label);
  }
  FinishCheck();
}

void TfmMailEdit::SendToClient(const InvitationEntry& entry, int clientId, const std::string& label) {
  if (Trim(entry.info.email).empty()) {
    AddLog(mail::FormatReport(kInvitationFailureFormat, {"", label, vrstrSenderEmpty}));
    run_.Error();
    return;
  }
  for (const std::string& address : InvitationAddresses(entry.info.email)) {
    if (!IsInvitationAddress(address)) {
      AddLog(mail::FormatReport(kInvitationFailureFormat, {address, label, vrstrInvalidEmail}));
      run_.Error();
      continue;
    }
    try {
      QueueLetter(clientId, label, address, BuildMessageText(entry.info.name, entry.key, false));
    } catch (const std::exception& e) {
      // No letter: a password that could not be made, a sending thread that did not start.
      AddLog(mail::FormatReport(kInvitationFailureFormat, {address, label, e.what()}));
      run_.Error();
    }
  }
}

void TfmMailEdit::QueueLetter(int clientId, const std::string& label, const std::string& address,
                              const std::string& text) {
  auto gateway = std::make_unique<mail::TSmtpGateway>();
  gateway->SetHost(Trimmed(edHost->text()));
  gateway->SetPort(Trimmed(edPort->text()));
  gateway->SetUserName(Trimmed(edUser->text()));
  gateway->SetPassword(Trimmed(edPassword->text()));
  gateway->SetAuthType(cbAuth->isChecked() ? 2 : 0);
  gateway->SetUseSsl(cbTls->isChecked());
  gateway->SetVerbose(cbDebug->isChecked());
  gateway->SetCaFile(caFile_);
  // The gateway answers on its own thread; the window, its counters, its list and its session
  // belong to this one, so each answer is handed over and handled here, one at a time.
  gateway->SetLogCallback([this](std::string_view message, log::LogLevel) {
    QMetaObject::invokeMethod(
        this, [this, line = std::string(message)] { AddLog(line); }, Qt::QueuedConnection);
  });
  gateway->SetSentCallback([this, clientId, label](mail::TLetter& letter) {
    QMetaObject::invokeMethod(
        this, [this, clientId, label, address = letter.recipient()] { LetterSent(clientId, label, address); },
        Qt::QueuedConnection);
  });
  gateway->SetFailureCallback([this, clientId](mail::TLetter& letter) {
    QMetaObject::invokeMethod(
        this,
        [this, clientId, address = letter.recipient(), code = static_cast<int>(letter.errorCode())] {
          LetterFailed(clientId, address, code);
        },
        Qt::QueuedConnection);
  });
  auto letter = std::make_unique<TInvitation>(clientId, label);
  letter->SetRecipient(address);
  const std::string sender = Trimmed(edSender->text());
  letter->SetFrom(sender);
  letter->SetFromName(sender);
  letter->SetSubject(edSubject->text().toStdString());
  letter->SetBody({text});
  gateway->AddLetter(std::move(letter));
  gateways_.Start(std::move(gateway));
  // Counted once its thread runs: a gateway that did not start would otherwise hold the window
  // open for an answer that never comes.
  run_.LetterQueued();
}

void TfmMailEdit::LetterSent(int clientId, const std::string& label, const std::string& address) {
  try {
    MarkInvited(*session_, clientId, address);
  } catch (const std::exception& e) {
    // Rolled back; the letter went out all the same.
    AddLog(
        mail::FormatReport(kInvitationFailureFormat, {address, label, std::string("not marked invited: ") + e.what()}));
  }
  StorePasswords(clientId);
  if (run_.LetterSent()) FinishCheck();
}

void TfmMailEdit::LetterFailed(int clientId, const std::string& address, int code) {
  if (code != 0) {
    try {
      RecordRefusal(*session_, code, clientId, address);
    } catch (const std::exception& e) {
      AddLog(std::string("Error: the refusal of ") + address + " was not recorded: " + e.what());
    }
  }
  if (run_.LetterFailed()) FinishCheck();
}

void TfmMailEdit::StorePasswords(int clientId) {
  for (InvitationLogin* login : logins_.OfClient(clientId)) {
    if (login->flg != 1 || login->pwd_res != 1) continue;
    try {
      UpdateLoginPassword(*session_, login->wbl_id, login->pwd, true);
    } catch (const std::exception& e) {
      AddLog("Error: the password of login " + login->lgn + " was not stored: " + e.what());
      run_.Error();
    }
  }
}

void TfmMailEdit::FinishCheck() {
  if (!run_.Finished()) return;
  AddLog(FillCounts(vrstrSendingFinishedLog, run_.Sent(), run_.Errors()));
  SetSendingButtons(true);
}

std::filesystem::path TfmMailEdit::SendLogFile() const {
  return SendLogFileName(ini_.fileName().parent_path(), emitent_.number, emitent_.filial, clock_());
}

void TfmMailEdit::SaveLog() {
  const std::filesystem::path file = SendLogFile();
  SaveSendLog(file, LogLines());
  comunits::MessageDlgLang(vrstrLogSavedToFile + ": " + file.string(), comunits::mtInformation, comunits::kMbOK, 0,
                           this);
}

}  // namespace jvr::webadmin
