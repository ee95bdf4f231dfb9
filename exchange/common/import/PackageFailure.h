#pragma once

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

namespace jvr::importer {

// Why a package could not be taken through. Permanent: it can never be imported as it stands
// (bad name, bad archive, wrong key, encryption flag mismatch, malformed or empty XML, a missing
// data file, a failed or rolled-back import) and is filed under "Error" at once. Transient: the
// package's own attempt failed in a way a retry may cure (the database asked for a retry: a
// deadlock, a serialization failure or a time limit); it is tried again after a pause, at most
// kRetryLimit times. Machine: the machine failed, not the package (the database connection was
// lost or the server lacks resources, a folder cannot be written); the package waits however long
// that lasts and no attempt of it is used up. DiskFull: a Machine failure for want of room (ENOSPC,
// EDQUOT, or the server's disk). Busy: another session holds a lock the package's step needs
// (SQLSTATE 55P03: the wait ran past the services' lock bound, or a lock taken without waiting was
// refused); no fault of the package's nor of the machine's: no attempt is used up and the pause
// does not grow, the package is tried again after kBusyPause.
class PackageFailure : public std::runtime_error {
 public:
  enum class Kind { Permanent, Transient, Machine, DiskFull, Busy };
  PackageFailure(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  // A retry may cure it: the package stays queued.
  [[nodiscard]] bool transient() const noexcept { return kind_ != Kind::Permanent; }
  // It uses up one of the package's attempts: only the package's own failures do.
  [[nodiscard]] bool countsAsAttempt() const noexcept { return kind_ == Kind::Transient; }
  // It lengthens the pause before the next attempt: every failure a retry may cure but another
  // session's lock, whose end the next attempt's own wait meets at once.
  [[nodiscard]] bool lengthensPause() const noexcept { return transient() && kind_ != Kind::Busy; }

 private:
  Kind kind_;
};

// The package can never be imported (a wrong version, another issuer's data, a missing file).
class EFatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure of the file system is the machine's (DiskFull for want of room).
[[nodiscard]] PackageFailure::Kind FileSystemKind(const std::error_code& ec) noexcept;

// Sorts a failure that left an import step: EFatalError, the import's permanent step failures
// and unreadable files are permanent; another session's lock is Busy; the other failures the
// database marked as transient count as the package's attempts; lost connections, the server's
// want of resources and file-system failures are the machine's.
[[nodiscard]] PackageFailure ClassifyFailure(std::exception_ptr failure);

// After this many failed attempts of its own that a retry might have cured, a package is filed
// under "Error" all the same ("; retries exhausted"); the machine's failures are waited out
// however long they last.
inline constexpr int kRetryLimit = 8;

// How long a package waits after its `failures`-th failure that lengthens the pause (its own and
// the machine's): 30 s, doubling, at most an hour (the web side's order list keeps the same rule in
// its postponing routine).
[[nodiscard]] std::chrono::seconds RetryDelay(int failures) noexcept;

// How long a package waits after meeting another session's lock: none beyond the thread's next
// pass. Its attempt waited the lock bound already, and the next one takes the lock the moment its
// holder lets go.
inline constexpr std::chrono::seconds kBusyPause{0};

// The pause before a package's next attempt after `failure`: kBusyPause after another session's
// lock, else RetryDelay of `failures`, the failures that lengthened the pause so far (this one
// included).
[[nodiscard]] std::chrono::seconds PauseAfter(const PackageFailure& failure, int failures) noexcept;

// What becomes of a package after a failure: filed under "Error", or kept for a later attempt;
// `line` is the journal's error line either way.
struct FailureOutcome {
  bool fileUnderError = false;
  std::string line;
};

// The one rule of both importers: a permanent failure files the package at once; a failure of
// its own keeps it ("<reason>; package <name> is tried again later (attempt n of 8)") until its
// `attempts` (this one included) reach the limit ("<reason>; retries exhausted"); the machine's
// failure keeps it without counting ("<reason>; package <name> is tried again later").
[[nodiscard]] FailureOutcome JudgeFailure(const PackageFailure& failure, const std::string& packageName, int attempts);

}  // namespace jvr::importer
