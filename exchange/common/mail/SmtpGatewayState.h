#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "exchange/common/mail/SmtpGateway.h"

namespace jvr::mail {

// What the gateway thread shares with its owner. The thread holds it by shared pointer, so it
// outlives an owner that had to give up waiting; the owner cuts the callbacks before it goes.
struct TSmtpGateway::State {
  SmtpSettings settings;
  std::deque<std::unique_ptr<TLetter>> queue;
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);

  std::recursive_mutex callbackMutex;  // held while a callback runs; recursive: callbacks log
  bool cut = false;
  log::LogCallback log;
  LetterHandler sent;
  LetterHandler failure;
  HandOverHandler handOver;

  std::mutex doneMutex;
  std::condition_variable doneChanged;
  bool done = false;

  // "<thread id> <message>" at level 1, unless the callbacks were cut.
  void Log(std::string_view message) noexcept;
  // The message as it stands (a letter's own reports), unless the callbacks were cut.
  void LogPlain(std::string_view message, log::LogLevel level) noexcept;
  void ReportSent(TLetter& letter) noexcept;
  void ReportFailed(TLetter& letter) noexcept;
  // The hand-over callback's answer (true without one); false once the callbacks were cut.
  bool HandOver(TLetter& letter) noexcept;
  void Cut() noexcept;
  void MarkDone() noexcept;
};

}  // namespace jvr::mail
