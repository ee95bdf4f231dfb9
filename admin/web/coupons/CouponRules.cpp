/*
 * Pure decision rules for coupon archiving, and the messages for the cases they refuse or fail.
 */
#include "admin/web/coupons/CouponRules.h"

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/db/DbError.h"

namespace jvr::webadmin {

ArchiveStep DecideArchive(bool hasActiveSessions, std::chrono::sys_days chosen, std::chrono::sys_days today,
                          std::optional<std::int64_t> unfinished) {
  // Checks run in a fixed order: active sessions first, then a future date. So with sessions open
  // and a future date, the sessions are reported.
  if (hasActiveSessions) return ArchiveStep::RefuseSessions;
  if (chosen > today) return ArchiveStep::RefuseDate;
  if (unfinished) return ArchiveStep::AskContinue;
  return ArchiveStep::StartNew;
}

bool AskBeforeClose(std::optional<std::int64_t> unfinished) noexcept { return unfinished.has_value(); }

std::string ActiveSessionsMessage(const std::string& schema) {
  std::string found = vrstrFoundActiveConnect;
  // Only the first "%s" is replaced with the schema.
  if (const auto at = found.find("%s"); at != std::string::npos) found.replace(at, 2, schema);
  return found + "\n" + vrstrNeedClose;
}

ArchiveFailure DescribeArchiveFailure(const db::DbError& error, const std::string& schema) {
  // Active sessions (SQLSTATE 55006) get the same warning as the pre-check; 55000 or a busy
  // resource is prefixed with the archive error text; anything else shows the database message
  // alone.
  if (error.sqlState() == "55006") return {ActiveSessionsMessage(schema), comunits::mtWarning};
  if (error.sqlState() == "55000" || error.oraCode() == db::ora::kResourceBusy)
    return {vrstrArchiveError + ":\n" + error.what(), comunits::mtError};
  return {error.what(), comunits::mtError};
}

}  // namespace jvr::webadmin
