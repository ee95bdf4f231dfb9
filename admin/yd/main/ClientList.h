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

// The filter panel's choices, as radio-button indexes.
struct ClientFilterChoice {
  int source = 0;      // 0 YD, 1 TQN, 2 both
  int clientType = 2;  // 0 firms, 1 private persons, 2 all
  int state = 0;       // 0 in work, 1 not in work, 2 all
  int selection = 2;   // 0 checked, 1 not checked, 2 all
};
// The client filter of the list, parts joined by " AND "; empty when nothing is filtered.
[[nodiscard]] QString ClientFilterText(const ClientFilterChoice& choice);

// Whether a row is painted as a client out of the exchange: every web state but 4 ("с подпиской")
// and 1 ("отправлен в Web") while that client goes to the web (no choice needed, or chosen).
[[nodiscard]] bool OutOfExchange(int jvrStateId, int exportToJvr, bool exportNewClient) noexcept;

}  // namespace jvr::ydadmin
