#pragma once

#include <filesystem>
#include <stop_token>
#include <string>

#include "exchange/common/log/Log.h"
#include "exchange/common/mail/MailSettings.h"
#include "exchange/common/mail/SignedSubject.h"

namespace jvr::mail {

// One exchange pass of a receiving service.
class TBaseExchange {
 public:
  virtual ~TBaseExchange() = default;
  virtual void DoExchange() = 0;
};

// Receives the YD-to-web package letters: every pass makes a new POP3 gateway (so its memory of
// subjects lasts one pass), receives with the prefix "YDExport" and frees it. The ids of accepted
// letters outlive the pass in `acceptedFile` (AcceptedLetters::FileIn the service's home), so a
// letter whose deletion was lost is not saved again.
class TEMailExchange : public TBaseExchange {
 public:
  TEMailExchange(std::filesystem::path saveFolder, Pop3Settings settings, std::string subjectKey, log::LogCallback log,
                 std::string prefix = std::string(kYDExportSubjectPrefix), std::filesystem::path acceptedFile = {});

  // Ends the waits of a running pass.
  void SetStopToken(std::stop_token stop) { stop_ = std::move(stop); }

  void DoExchange() override;
  // The result of the last pass: true when a letter was accepted.
  [[nodiscard]] bool lastResult() const noexcept { return lastResult_; }

 private:
  std::filesystem::path saveFolder_;
  Pop3Settings settings_;
  std::string subjectKey_;
  log::LogCallback log_;
  std::string prefix_;
  std::filesystem::path acceptedFile_;
  std::stop_token stop_;
  bool lastResult_ = false;
};

}  // namespace jvr::mail
