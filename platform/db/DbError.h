#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace jvr::db {

// Oracle error numbers that callers test, mapped from SQLSTATE and connection failures.
namespace ora {
inline constexpr int kUniqueViolation = 1;
inline constexpr int kNoSuchTable = 942;
inline constexpr int kNullPassword = 1005;
inline constexpr int kBadLogin = 1017;
inline constexpr int kUserCancel = 1013;
inline constexpr int kShutdown = 1089;
inline constexpr int kNotNull = 1400;
inline constexpr int kNoData = 1403;
inline constexpr int kParentKeyMissing = 2291;
inline constexpr int kChildRowsExist = 2292;
inline constexpr int kEndOfChannel = 3113;
inline constexpr int kNotConnected = 3114;
inline constexpr int kNoSuchObject = 4043;
inline constexpr int kSerialization = 8177;
inline constexpr int kDeadlock = 60;
inline constexpr int kResourceBusy = 54;
inline constexpr int kAccountLocked = 28000;
inline constexpr int kUnresolvedIdentifier = 12154;
inline constexpr int kHostUnknown = 12545;
inline constexpr int kProtocolAdapter = 12560;
}  // namespace ora

// A failure reported by the database or by the connection to it. `oraCode` is the Oracle number
// (0 when none applies; the SQLSTATE is then in the message); `transient` marks failures that a
// retry can cure; `connectionLost` those after which the session must connect again.
class DbError : public std::runtime_error {
 public:
  DbError(int oraCode, std::string sqlState, const std::string& message, bool transient, bool connectionLost);

  [[nodiscard]] int oraCode() const noexcept { return oraCode_; }
  [[nodiscard]] const std::string& sqlState() const noexcept { return sqlState_; }
  [[nodiscard]] bool transient() const noexcept { return transient_; }
  [[nodiscard]] bool connectionLost() const noexcept { return connectionLost_; }

 private:
  int oraCode_;
  std::string sqlState_;
  bool transient_;
  bool connectionLost_;
};

// How one SQLSTATE is seen by the callers. `detail` and `table` are the server's detail text and
// the table the error names (PG_DIAG_TABLE_NAME): a foreign-key failure is told apart by them.
// Nothing here depends on the language of the server's messages.
struct ErrorClass {
  int oraCode = 0;
  bool transient = false;
  bool connectionLost = false;
};
[[nodiscard]] ErrorClass ClassifySqlState(std::string_view sqlState, std::string_view detail,
                                          std::string_view table = {});

// The failure of a connection attempt. `libpqMessage` is libpq's message made with verbose errors
// (a server's refusal reads "FATAL:  28P01: ..." followed by a "LOCATION:" line) and with libpq's
// own texts in English; `passwordNeeded` is what PQconnectionNeedsPassword answered. The error's
// message is the text without the SQLSTATE and the location.
[[nodiscard]] DbError ConnectError(std::string_view libpqMessage, bool passwordNeeded);

}  // namespace jvr::db
