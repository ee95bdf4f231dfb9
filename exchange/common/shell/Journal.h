#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"

namespace jvr::shell {

class JournalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The daily journal of a service: one file per day, "<stem>_dd.mm.yyyy.log" in the journal
// folder, lines "[hh:mm:ss.zzz] text" ended by CR LF, appended; control characters of the text are
// written escaped (text::EscapeControlCharacters), so every message stays one line. Level 0
// (detail) lines are written only with extended logging on. Every thread writes through Write (or
// the callback); one lock serialises the day check, the switch to the next day's file and the write.
//
// The first line of a new day opens the new file before the old one is dropped. A line that
// cannot be written (the new file cannot be opened, or the write fails) goes to the fallback
// (syslog by default) instead, and the next line tries again. Nothing is written before Open.
class Journal {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  using Fallback = std::function<void(std::string_view line)>;

  // `clock` and `fallback` default to the system clock and syslog.
  explicit Journal(std::string stem, Clock clock = {}, Fallback fallback = {});
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  void SetExtendedLog(bool on) noexcept;
  // Echoes every line (also those before Open) to `out`, without the CR; nullptr stops it.
  void SetEcho(std::FILE* out) noexcept;

  // Opens today's file in `folder`, making the folder with its parents; files are made mode 0640.
  // Throws JournalError "Error. Creating journal file. " + the reason.
  void Open(const std::filesystem::path& folder);

  void Write(std::string_view message, log::LogLevel level = log::LogLevel::Main) noexcept;
  [[nodiscard]] log::LogCallback Callback();

  [[nodiscard]] std::filesystem::path CurrentFile() const;
  // "<stem>_dd.mm.yyyy.log" for the local date of `when`.
  [[nodiscard]] std::string FileNameFor(std::chrono::system_clock::time_point when) const;

 private:
  std::string stem_;
  Clock clock_;
  Fallback fallback_;
  mutable std::mutex mutex_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
  int fd_ = -1;
  int day_ = 0;  // yyyymmdd of the open file
  bool extended_ = false;
  std::FILE* echo_ = nullptr;

  int OpenFile(const std::filesystem::path& path, std::string& error) const;
};

}  // namespace jvr::shell
