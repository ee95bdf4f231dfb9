/*
 * Maps the Oracle error numbers of the program's session to the program's own texts, and rebuilds
 * a database error around such a text while keeping its number, SQLSTATE and the transient and
 * connection-lost flags.
 */
#include "admin/yd/ConnectErrors.h"

#include "admin/yd/YDAdminTexts.h"

namespace jvr::ydadmin {

std::optional<std::string> SessionErrorText(int oraCode) {
  switch (oraCode) {
    case db::ora::kNoSuchTable:
      return rstrUserNotRegistred;
    case db::ora::kNullPassword:
      return rstrPasswordNotEntered;
    case db::ora::kBadLogin:
      return rstrPAsswordNotConfirm;
    case db::ora::kNoSuchObject:
      return vrstrNoPriveledgesEx;
    case db::ora::kUnresolvedIdentifier:
      return rstrServerNotFound;
    case db::ora::kHostUnknown:
    // An unknown host and a protocol-adapter failure both mean the server cannot be reached, so
    // they share one text.
    case db::ora::kProtocolAdapter:
      return rstrNoConnect;
    case db::ora::kAccountLocked:
      return rstrBlockedUser;
    default:
      return std::nullopt;
  }
}

db::DbError LocalizedDbError(const db::DbError& error) {
  const auto text = SessionErrorText(error.oraCode());
  // A number without a text of its own gives back a copy of the error as the server reported it.
  if (!text) return error;
  return db::DbError(error.oraCode(), error.sqlState(), *text, error.transient(), error.connectionLost());
}

}  // namespace jvr::ydadmin
