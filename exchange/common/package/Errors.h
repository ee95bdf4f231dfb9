#pragma once

#include <stdexcept>
#include <string>

namespace jvr::db {
class DbError;
}

namespace jvr::package {

// An item whose required field is missing or malformed: the package cannot be read.
class RecordReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A package data file that is no well-formed XML (or ends too early).
class XmlFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A list tag that names no record type.
class UnknownDataType : public std::runtime_error {
 public:
  UnknownDataType() : std::runtime_error("Unknown data type") {}
};

// Raised by RollbackAndRaise after a failed database step. The message is the failed step's own.
// `transient()`: the connection was lost or the database marked the failure as one that a retry
// can cure, so the package stays queued; otherwise the package can never be imported as it stands
// and is filed under "Error". `machine()`: of the transient ones, a fault of the machine rather
// than of the package (MachineFault), `diskFull()` one for want of room; `othersLock()` a lock
// another session held (OthersLock).
class StepFailed : public std::runtime_error {
 public:
  StepFailed(const std::string& message, bool transient, bool machine = false, bool diskFull = false,
             bool othersLock = false)
      : std::runtime_error(message),
        transient_(transient || machine || othersLock),
        machine_(machine),
        diskFull_(diskFull),
        othersLock_(othersLock && !machine) {}
  [[nodiscard]] bool transient() const noexcept { return transient_; }
  [[nodiscard]] bool machine() const noexcept { return machine_; }
  [[nodiscard]] bool diskFull() const noexcept { return diskFull_; }
  [[nodiscard]] bool othersLock() const noexcept { return othersLock_; }

 private:
  bool transient_;
  bool machine_;
  bool diskFull_;
  bool othersLock_;
};

// Whether a database failure is the machine's rather than the statement's: the connection was
// lost, the server is going down, or it lacks resources (SQLSTATE class 53: disk, memory,
// connections). A package that met it is no worse for it.
[[nodiscard]] bool MachineFault(const db::DbError& e) noexcept;
// The server's disk is full (SQLSTATE 53100).
[[nodiscard]] bool DiskFull(const db::DbError& e) noexcept;
// A lock another session holds stopped the statement (SQLSTATE 55P03: the statement's wait ran past
// its lock bound, or a lock taken without waiting was refused): no fault of the statement's.
[[nodiscard]] bool OthersLock(const db::DbError& e) noexcept;

// A mapper's query failed: the export of the package stops (a missing list is not an empty one).
class MapperError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jvr::package
