/*
 * Runs one receiving pass for each DoExchange call with the stored folder, settings, key, log and
 * prefix, keeping only the pass's result.
 */
#include "exchange/common/mail/EMailExchange.h"

#include "exchange/common/mail/Pop3Gateway.h"

namespace jvr::mail {

TEMailExchange::TEMailExchange(std::filesystem::path saveFolder, Pop3Settings settings, std::string subjectKey,
                               log::LogCallback log, std::string prefix, std::filesystem::path acceptedFile)
    : saveFolder_(std::move(saveFolder)),
      settings_(std::move(settings)),
      subjectKey_(std::move(subjectKey)),
      log_(std::move(log)),
      prefix_(std::move(prefix)),
      acceptedFile_(std::move(acceptedFile)) {}

// The gateway is destroyed on return, so only lastResult_ carries over in memory between passes.
void TEMailExchange::DoExchange() {
  TPop3Gateway gateway(saveFolder_, settings_, subjectKey_, log_, acceptedFile_);
  lastResult_ = gateway.Receive(prefix_, stop_);
}

}  // namespace jvr::mail
