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

// The window's filter is the client lists' own (ClientFilterText, ClientLists.h).

}  // namespace jvr::ydadmin
