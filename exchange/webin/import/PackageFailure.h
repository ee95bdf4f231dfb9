#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace jvr::webin {

// Why a package could not be taken through. Permanent: it can never be imported as it stands
// (bad name, bad archive, wrong key, encryption flag mismatch, malformed or empty XML, a missing
// data file, a failed or rolled-back import) and is filed under "Error" at once. Transient: a retry
// may cure it (the database connection was lost, the database asked for a retry, the file system
// failed); the package stays queued and is tried again after a pause. DiskFull: a transient
// failure for want of room (ENOSPC, EDQUOT), which is no fault of the package: it waits however
// long that lasts, never filed under "Error" for it.
class PackageFailure : public std::runtime_error {
 public:
  enum class Kind { Permanent, Transient, DiskFull };
  PackageFailure(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  [[nodiscard]] bool transient() const noexcept { return kind_ != Kind::Permanent; }

 private:
  Kind kind_;
};

// The package can never be imported (a wrong version, another issuer's data, a missing file).
class EFatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sorts a failure that left an import step: EFatalError, the import's permanent step failures
// and unreadable files are permanent; lost connections, failures the database marked as
// transient and file-system failures are transient.
[[nodiscard]] PackageFailure ClassifyFailure(std::exception_ptr failure);

}  // namespace jvr::webin
