#pragma once

#include <string>
#include <vector>

namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// A client of the export list as the lists name it.
struct ExportClient {
  int clientId = 0;
  int who = 0;     // 1 firm, 2 private person
  int isTqn = 0;   // 0 YD client, 1 loyalty-module client
  int rcheck = 0;  // 1 chosen for the export
};

// Chooses one client for the export or takes it back (SET_EXPORT_TO_WEB of `schema`; empty: the
// session's own), committed at once.
void SetExportToWeb(db::Session& session, const std::string& schema, const ExportClient& client, bool exportStatus);

// "All" (target 1), "none" (0) or invert (-1) over the listed rows: the clients whose choice
// changes, collected before anything is written.
[[nodiscard]] std::vector<ExportClient> ExportChanges(const std::vector<ExportClient>& rows, int target);

// Writes the changes (each client's choice turned over) in one unit of work: all or none.
void ApplyExportChanges(db::Session& session, const std::string& schema, const std::vector<ExportClient>& changes);

}  // namespace jvr::ydadmin
