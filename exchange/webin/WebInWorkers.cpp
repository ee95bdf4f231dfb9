#include "exchange/common/mail/Pop3Config.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/webin/WebInService.h"
#include "exchange/webin/import/WebInMail.h"
#include "exchange/webin/import/WebInThreads.h"

namespace jvr::webin {

// The service's threads: the sharing-folder checker, the separate mail checker (when POP3 is on and
// mail has a thread of its own) and the package thread, which receives mail itself otherwise.
shell::WorkerFactory WebInWorkers() {
  return [](std::string_view name, const shell::WorkerContext& context) -> std::unique_ptr<shell::ServiceWorker> {
    const WebInSettings settings = WebInSettings::From(context.params);
    const mail::Pop3Settings pop3 = mail::Pop3SettingsFrom(context.params);
    std::unique_ptr<WebInThread> thread;
    if (name == "TCheckerSharingFolder") thread = std::make_unique<TCheckerSharingFolder>(settings, context.log);
    if (name == "TExchangeChecker") {
      thread = std::make_unique<TExchangeChecker>(settings, context.log, [=, log = context.log](std::stop_token stop) {
        return MakeExchangeMailReceiver(settings, pop3, log, std::move(stop));
      });
    }
    if (name == "TManagerPackageThread") {
      MailReceiverFactory mail;
      if (settings.pop3Enable && !settings.mailThreadSeparate) {
        mail = [=, log = context.log](std::stop_token stop) {
          return MakeThreadMailReceiver(settings, pop3, log, std::move(stop));
        };
      }
      thread = std::make_unique<TManagerPackageThread>(settings, context.log, std::move(mail));
    }
    if (thread) {
      // A thread that cannot start ends the service, which cannot work without it.
      thread->SetEndService(context.endService);
      return thread;
    }
    return nullptr;
  };
}

}  // namespace jvr::webin
