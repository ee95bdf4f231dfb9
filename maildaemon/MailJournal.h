#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"

namespace jvr::maildaemon {

class MailJournalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The journal of JVRMD: one append-only file, each line "dd.mm.yyyy hh:mm:ss.zzz> " + the message
// + CR LF in local time. The service thread, the mail thread and every mail gateway write through
// Write (or the callback), under one lock. Control characters of a message are written escaped
// (text::EscapeControlCharacters), so every message stays one line. Lines written before Open, or
// that cannot be written, go to syslog.
class MailJournal {
 public:
  MailJournal() = default;
  ~MailJournal();
  MailJournal(const MailJournal&) = delete;
  MailJournal& operator=(const MailJournal&) = delete;

  // Creates the file when missing (mode 0640) and holds it locked against other writers. Throws
  // MailJournalError "Error. Creating journal file. " + the reason.
  void Open(const std::filesystem::path& file);
  void Write(std::string_view message) noexcept;
  // Every level is written.
  [[nodiscard]] log::LogCallback Callback();

  // "dd.mm.yyyy hh:mm:ss.zzz> " for the given moment (local time).
  [[nodiscard]] static std::string Stamp(std::chrono::system_clock::time_point when);

 private:
  std::mutex mutex_;
  int fd_ = -1;
};

}  // namespace jvr::maildaemon
