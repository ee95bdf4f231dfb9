/*
 * Mails package files. SendPackage checks the file, builds one signed-subject letter with the file
 * attached, starts a gateway for it in gateways_ and returns a shared SendResult at once. The
 * gateway thread then calls SmtpSent, which moves the file into Back and sets Sent. On failure it
 * calls SmtpError, which sets Refused or NotSent from the letter.
 */
#include "exchange/common/mail/SmtpSender.h"

#include <cerrno>
#include <system_error>

#include "exchange/common/mail/SignedSubject.h"
#include "platform/files/FileMoves.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::mail {

namespace fs = std::filesystem;

TSMTPSender::TSMTPSender(Config config, log::LogCallback log)
    : log::LogSource(std::move(log)), config_(std::move(config)) {
  // An empty configured key is replaced by the site settings' SubjectKey once, at construction.
  if (config_.subjectKey.empty()) config_.subjectKey = site::SiteSettings().SubjectKey();
}

TSMTPSender::~TSMTPSender() { Stop(); }

std::string TSMTPSender::MakeSignedSubject(std::string_view prefix, int issuer, int filial) const {
  return mail::MakeSignedSubject(prefix, issuer, filial, config_.subjectKey);
}

std::shared_ptr<SendResult> TSMTPSender::SendPackage(const std::string& file, const std::string& recipient, int filial,
                                                     int issuer, const std::string& packageName) {
  auto result = std::make_shared<SendResult>();
  std::error_code ec;
  // A missing or non-regular file is answered NotSent with code 0 before any gateway exists; a
  // filesystem error counts as missing.
  if (!fs::is_regular_file(file, ec)) {
    const std::string message = "File " + file + " does not exist";
    Log(message);
    result->Set({SendOutcome::NotSent, 0, message});
    return result;
  }
  auto gateway = std::make_unique<TSmtpGateway>(config_.smtp);
  gateway->SetLogCallback(logCallback());
  // The handlers capture this; Stop in the destructor waits for the gateways and cuts their
  // callbacks when a wait runs out.
  gateway->SetFailureCallback([this](TLetter& letter) { SmtpError(letter); });
  gateway->SetSentCallback([this](TLetter& letter) { SmtpSent(letter); });
  Log("vSmtpGatewayThread create");

  auto letter = std::make_unique<TLetterPackage>();
  letter->SetPackageName(packageName);
  letter->SetRecipient(recipient);
  letter->SetFrom(config_.sender);
  letter->SetFromName(config_.sender);
  letter->SetSubject(MakeSignedSubject(config_.subjectPrefix, issuer, filial));
  letter->SetBody({""});
  letter->SetResult(result);
  letter->AddAttachment(file);
  gateway->AddLetter(std::move(letter));
  gateways_.Start(std::move(gateway));
  return result;
}

void TSMTPSender::SmtpSent(TLetter& letter) {
  Log("Mail sent to the address: " + letter.recipient());
  for (const std::string& path : letter.attachments()) MoveToBack(path);
  // The code 250 is fixed here, not read from the server's reply.
  if (auto* package = dynamic_cast<TLetterPackage*>(&letter); package && package->result())
    package->result()->Set({SendOutcome::Sent, 250, {}});
}

void TSMTPSender::SmtpError(TLetter& letter) {
  LogError(letter.errorText());
  if (auto* package = dynamic_cast<TLetterPackage*>(&letter); package && package->result()) {
    const SendOutcome outcome = letter.status() == SendStatus::Refused ? SendOutcome::Refused : SendOutcome::NotSent;
    package->result()->Set({outcome, letter.errorCode(), letter.errorText()});
  }
}

bool TSMTPSender::MoveToBack(const std::string& path) {
  const fs::path source(path);
  const fs::path back = config_.workFolder / "Back";
  const std::string name = source.filename().string();
  std::error_code ec;
  // A failure to create Back is ignored; the move below then reports the error.
  fs::create_directories(back, ec);
  ec.clear();
  ec = files::MoveFileReplacing(source, back / name);
  if (ec) {
    LogError("Moving " + path + " file error #" + std::to_string(ec.value()));
    return false;
  }
  // Example with work folder /w: Plain logs "File a.zip moved to /w/Back", the other style logs
  // "File a.zip moved to/w/Back/".
  if (config_.backLogStyle == BackLogStyle::NoBlankWithDelimiter)
    Log("File " + name + " moved to" + back.string() + "/", log::LogLevel::Detail);
  else
    Log("File " + name + " moved to " + back.string(), log::LogLevel::Detail);
  return true;
}

void TSMTPSender::Stop() { gateways_.StopAll(); }

}  // namespace jvr::mail
