#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/mail/LetterPackage.h"
#include "exchange/common/mail/MailSettings.h"
#include "exchange/common/mail/SendResult.h"
#include "exchange/common/mail/SmtpGateway.h"
#include "exchange/common/mail/SmtpGatewayList.h"

namespace jvr::mail {

// How the sent handler reports a file moved into "Back".
enum class BackLogStyle {
  Plain,                 // "File <name> moved to <work folder>Back"
  NoBlankWithDelimiter,  // "File <name> moved to<work folder>Back/" (the web-out service)
};

// The SMTP side of a sending service: mails one package file per letter, each through a gateway
// thread of its own, and moves the file into <work folder>Back after the server accepted it.
class TSMTPSender : public log::LogSource {
 public:
  struct Config {
    SmtpSettings smtp;                 // host, port, TLS, login, CA file
    std::string sender;                // From and sender name
    std::filesystem::path workFolder;  // the folder under which "Back" lies
    std::string subjectPrefix = "YDExport";
    std::string subjectKey;  // empty: the SubjectKey of the site settings
    BackLogStyle backLogStyle = BackLogStyle::Plain;
  };

  TSMTPSender(Config config, log::LogCallback log);
  // Stops every gateway still running (bounded wait); no handler runs after this.
  ~TSMTPSender();
  TSMTPSender(const TSMTPSender&) = delete;
  TSMTPSender& operator=(const TSMTPSender&) = delete;

  [[nodiscard]] const Config& config() const noexcept { return config_; }

  // The signed subject for now.
  [[nodiscard]] std::string MakeSignedSubject(std::string_view prefix, int issuer, int filial) const;

  // Starts one gateway thread that mails the file and returns at once. The result is set after
  // the letter's handler ran: Sent (the file is in Back by then), Refused (the server's code and
  // text) or NotSent (code 0: the session failed, or the file does not exist, in which case no
  // letter is sent at all).
  std::shared_ptr<SendResult> SendPackage(const std::string& file, const std::string& recipient, int filial, int issuer,
                                          const std::string& packageName);

  // Handlers of the gateway (run on its thread).
  void SmtpSent(TLetter& letter);
  void SmtpError(TLetter& letter);

  // Moves the file into <work folder>Back, replacing a file of the same name there.
  bool MoveToBack(const std::string& path);

  // Asks every running gateway to stop and waits for them (bounded).
  void Stop();

 private:
  Config config_;
  SmtpGatewayList gateways_;  // last: stopped before the rest goes
};

}  // namespace jvr::mail
