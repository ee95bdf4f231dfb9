/*
 * Builds the two mail receivers of the web-in service. Both read letters whose subject has the
 * export prefix into the sharing folder, keyed by the site's subject key. Both keep the ids of
 * accepted letters in a file of the service's home folder. ThreadMailReceiver holds a POP3 gateway
 * and passes its stop token on each Receive. ExchangeMailReceiver hands the token to its exchange
 * object once and runs DoExchange on each pass.
 */
#include "exchange/webin/import/WebInMail.h"

#include "exchange/common/mail/AcceptedLetters.h"
#include "exchange/common/mail/EMailExchange.h"
#include "exchange/common/mail/Pop3Gateway.h"
#include "exchange/common/mail/SignedSubject.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::webin {
namespace {

constexpr std::string_view kSubjectPrefix = mail::kYDExportSubjectPrefix;

// The ids of accepted letters are kept in the service's home folder (the mail thread has no
// database connection); without a home (no Connection.ini read) for the receiver's life.
std::filesystem::path AcceptedFile(const WebInSettings& settings) {
  // A null params pointer also gives the empty path, not only an empty home.
  if (!settings.params || settings.params->home.empty()) return {};
  return mail::AcceptedLetters::FileIn(settings.params->home, kSubjectPrefix);
}

class ThreadMailReceiver : public MailReceiver {
 public:
  ThreadMailReceiver(const WebInSettings& settings, const mail::Pop3Settings& pop3, log::LogCallback log,
                     std::stop_token stop)
      : gateway_(settings.sharingFolder, pop3, site::SiteSettings().SubjectKey(), std::move(log),
                 AcceptedFile(settings)),
        stop_(std::move(stop)) {}
  void Receive() override { gateway_.Receive(kSubjectPrefix, stop_); }

 private:
  mail::TPop3Gateway gateway_;
  std::stop_token stop_;
};

class ExchangeMailReceiver : public MailReceiver {
 public:
  ExchangeMailReceiver(const WebInSettings& settings, const mail::Pop3Settings& pop3, log::LogCallback log,
                       std::stop_token stop)
      : exchange_(settings.sharingFolder, pop3, site::SiteSettings().SubjectKey(), std::move(log),
                  std::string(kSubjectPrefix), AcceptedFile(settings)) {
    // The token is set at construction, so a stop during DoExchange reaches the exchange without
    // being passed on each call.
    exchange_.SetStopToken(std::move(stop));
  }
  void Receive() override { exchange_.DoExchange(); }

 private:
  mail::TEMailExchange exchange_;
};

}  // namespace

std::unique_ptr<MailReceiver> MakeThreadMailReceiver(const WebInSettings& settings, const mail::Pop3Settings& pop3,
                                                     log::LogCallback log, std::stop_token stop) {
  // Both factories return the MailReceiver base, so the thread that calls Receive does not depend
  // on which variant runs.
  return std::make_unique<ThreadMailReceiver>(settings, pop3, std::move(log), std::move(stop));
}

std::unique_ptr<MailReceiver> MakeExchangeMailReceiver(const WebInSettings& settings, const mail::Pop3Settings& pop3,
                                                       log::LogCallback log, std::stop_token stop) {
  return std::make_unique<ExchangeMailReceiver>(settings, pop3, std::move(log), std::move(stop));
}

}  // namespace jvr::webin
