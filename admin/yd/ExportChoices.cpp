/*
 * Sets clients' web-export flags through SET_EXPORT_TO_WEB. A single client is set on the caller's
 * session with no unit of work of its own. A list of changes is applied inside one unit of work.
 * ExportChanges picks the rows that such a list should flip.
 */
#include "admin/yd/ExportChoices.h"

#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

void Call(db::Session& session, const TExportClient& client, bool exportStatus) {
  (void)session.Call("JVR_EXPORT_OUT_PACK.SET_EXPORT_TO_WEB",
                     {{"P_CLIENT_ID", std::int64_t{client.clientId}},
                      {"P_WHO", std::int64_t{client.who}},
                      {"P_IS_TQN", std::int64_t{client.isTqn}},
                      {"P_EXPORT_STATUS", std::int64_t{exportStatus ? 1 : 0}}});
}

}  // namespace

void SetExportToWeb(db::Session& session, const TExportClient& client, bool exportStatus) {
  Call(session, client, exportStatus);
}

std::vector<TExportClient> ExportChanges(const std::vector<TExportClient>& rows, int target) {
  std::vector<TExportClient> changes;
  for (const auto& row : rows) {
    // A negative target keeps every row; otherwise rows already at the target are dropped. For
    // example, target 1 over rcheck 0, 1, 0 keeps the two zeros.
    if (target < 0 || row.rcheck != target) changes.push_back(row);
  }
  return changes;
}

void ApplyExportChanges(db::Session& session, const std::vector<TExportClient>& changes) {
  db::UnitOfWork work(session);
  // Each call sends the opposite of the row's current check: rcheck 0 exports (1), any other value
  // stops the export (0).
  for (const auto& client : changes) Call(session, client, client.rcheck == 0);
  work.Commit();
}

}  // namespace jvr::ydadmin
