#pragma once

#include <QString>

#include "admin/yd/ClientLists.h"

namespace jvr::ydadmin {

// The export list window shows of each client list (ClientLists.h) the clients whose web state is 1
// ("отправлен в Web"), RCHECK being their stored export flag.

// The query's text: "&shema" names the views' schema, "&ORDER &field" the sort order (by default
// "ORDER BY" client_id); the texts of the type, source and state columns are bound parameters.
[[nodiscard]] QString ExportListSql(ClientList list);

// Gives a list query its text, the default sort order, the texts of the vocabulary's current
// language as parameters and the key that finds a row again (CLIENT_ID;CLIENT_WHO;CLIENT_TQN).
void SetupExportListQuery(data::DataSet& dataSet, ClientList list);

// The same text narrowed to one client: what re-reads a row after its mark was written.
[[nodiscard]] QString ExportListRowSql(ClientList list);

// Items of the radio groups, by index.
enum ClientsType { ctFirms = 0, ctPersons = 1, ctAllTypes = 2 };
enum ListSource { srcYD = 0, srcTQN = 1, srcYDAndTQN = 2, srcBonusClub = 3 };
enum WorkState { wsInWork = 0, wsNotInWork = 1, wsAllStates = 2 };
enum Checks { chSelected = 0, chNotSelected = 1, chAllChecks = 2 };

struct ExportListFilter {
  int clientsType = ctAllTypes;
  int source = srcYDAndTQN;
  int state = wsInWork;
  int checks = chAllChecks;
};

// The client filter of the list, parts joined by " AND " (empty: every row). On a bonus-club
// database its clients are the YD ones: "YD" shows none, the bonus club shows CLIENT_TQN = 0.
[[nodiscard]] QString ExportListFilterText(const ExportListFilter& filter, bool bonusClub);

}  // namespace jvr::ydadmin
