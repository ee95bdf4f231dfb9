/*
 * Writes clients' export choices through the stored routine JVR_EXPORT_OUT_PACK.SET_EXPORT_TO_WEB.
 * SetExportToWeb sends one client's new status. For bulk marking, ExportChanges first picks from
 * the listed rows the clients whose mark differs from the target. ApplyExportChanges then sends
 * each of them the opposite of its current mark, all inside a single unit of work.
 */
#include "admin/yd/exportlist/ExportChoices.h"

#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

// The routine name is qualified with `schema` only when it is non-empty, e.g.
// "S.JVR_EXPORT_OUT_PACK.SET_EXPORT_TO_WEB" for schema "S". Each argument goes as a 64-bit
// integer, and the status is 1 or 0.
void Call(db::Session& session, const std::string& schema, const ExportClient& client, bool exportStatus) {
  const std::string routine = "JVR_EXPORT_OUT_PACK.SET_EXPORT_TO_WEB";
  (void)session.Call(schema.empty() ? routine : schema + "." + routine,
                     {{"P_CLIENT_ID", std::int64_t{client.clientId}},
                      {"P_WHO", std::int64_t{client.who}},
                      {"P_IS_TQN", std::int64_t{client.isTqn}},
                      {"P_EXPORT_STATUS", std::int64_t{exportStatus ? 1 : 0}}});
}

}  // namespace

void SetExportToWeb(db::Session& session, const std::string& schema, const ExportClient& client, bool exportStatus) {
  Call(session, schema, client, exportStatus);
}

std::vector<ExportClient> ExportChanges(const std::vector<ExportClient>& rows, int target) {
  std::vector<ExportClient> changes;
  for (const auto& row : rows) {
    // A negative target (invert) takes every row. Otherwise only rows already different from it
    // are taken: with marks {1, 0, 1} and target 1, only the middle row.
    if (target < 0 || row.rcheck != target) changes.push_back(row);
  }
  return changes;
}

void ApplyExportChanges(db::Session& session, const std::string& schema, const std::vector<ExportClient>& changes) {
  db::UnitOfWork work(session);
  // The new status is the opposite of the row's current mark, so a row with rcheck 1 is sent 0.
  for (const auto& client : changes) Call(session, schema, client, client.rcheck == 0);
  work.Commit();
}

}  // namespace jvr::ydadmin
