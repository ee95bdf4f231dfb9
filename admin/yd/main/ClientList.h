#pragma once

#include <QString>

#include "admin/yd/ClientLists.h"

namespace jvr::ydadmin {

// The main window's text of each client list. Each ends in "&ORDER &FIELD" (saved sort orders) and
// reads its views through the "&shema" macro; the type, source and web-state texts are bound
// parameters (BindClientTexts).
[[nodiscard]] QString ClientListSql(ClientList list);
// Sets the SQL, the macros ORDER/FIELD ("ORDER BY" / "client_id") and the bound texts.
void SetUpClientQuery(data::DataSet& query, ClientList list);

// Whether a row is painted as a client out of the exchange: every web state but 4 ("с подпиской")
// and 1 ("отправлен в Web") while that client goes to the web (no choice needed, or chosen).
[[nodiscard]] bool OutOfExchange(int jvrStateId, int exportToJvr, bool exportNewClient) noexcept;

}  // namespace jvr::ydadmin
