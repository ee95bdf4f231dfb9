/*
 * Two database questions for archiving: whether other programs are connected, answering true when
 * the call throws, and the latest unfinished session by date then id, or none.
 */
#include "admin/web/coupons/CouponsCalls.h"

#include "platform/db/Session.h"

namespace jvr::webadmin {

bool HasActiveSessions(db::Session& session) noexcept {
  try {
    return session.Call("JVR_UTILS.HAS_ACTIVE_SESSIONS").Result().AsInt(1) > 0;
  } catch (...) {
    return true;
  }
}

std::optional<std::int64_t> UnfinishedArchiveId(db::Session& session, const std::string& schema) {
  db::ValidateSchemaName(schema);
  const db::RowSet rows =
      session.Query("select id from &shema.v_archive_data where state <> 3 order by date_of desc, id desc limit 1", {},
                    {{"shema", schema}});
  // No row or a NULL id means every session finished.
  if (rows.Empty() || rows[0][0].IsNull()) return std::nullopt;
  return rows[0][0].AsInt();
}

}  // namespace jvr::webadmin
