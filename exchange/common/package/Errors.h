#pragma once

#include <stdexcept>
#include <string>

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
// and is filed under "Error".
class StepFailed : public std::runtime_error {
 public:
  StepFailed(const std::string& message, bool transient) : std::runtime_error(message), transient_(transient) {}
  [[nodiscard]] bool transient() const noexcept { return transient_; }

 private:
  bool transient_;
};

// A mapper's query failed: the export of the package stops (a missing list is not an empty one).
class MapperError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jvr::package
