#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/common/package/DateTime.h"

namespace jvr::transfer {

// A received package file name that cannot be read ("Error format" and the conversion errors).
class PackageNameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a received package's file name says: prefix, the issuer followed by a two-digit filial,
// "_", the creation time in 17 digits "yyyymmddhhnnsszzz", possibly a counter that a sender added
// to make the name unique, then ".zip" or ".dat".
struct ReceivedPackageName {
  long emitent = 0;
  int filial = 0;
  package::DateTime created;
  std::string extension;  // ".zip" or ".dat" as written
};

// The 17 characters "yyyymmddhhnnsszzz" as a local date-time. Throws PackageNameError: "Error format"
// when the text is not 17 characters long, a conversion error for a field that is no number or an
// impossible date or time.
[[nodiscard]] package::DateTime ParseTimestamp(std::string_view text);

// Reads a bare file name by its pattern; the issuer is the digit run before "_" less its last two
// digits, so issuers above 99999 read as well. Throws PackageNameError naming the file.
[[nodiscard]] ReceivedPackageName ParseReceivedPackageName(std::string_view fileName, std::string_view prefix);

}  // namespace jvr::transfer
