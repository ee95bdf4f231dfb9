#pragma once

#include <QString>

namespace jvr::data {
class DataSet;
}

namespace jvr::ydadmin {

// The three client lists of the main window. Each ends in "&ORDER &FIELD" (saved sort orders) and
// reads its views through the "&shema" macro; the type, source and web-state texts are bound
// parameters (firm, men, yd, tqn, bk, noweb ... blocked), filled from the vocabulary by
// BindClientTexts, never spliced into the text.
enum class ClientList { NoTQN, IsTQN, BonusClub };

[[nodiscard]] QString ClientListSql(ClientList list);
// The object name of the list's query ("oqNoTQN", "oqIsTQN", "oqBonusClub").
[[nodiscard]] QString ClientListName(ClientList list);
// Sets the SQL, the macros ORDER/FIELD ("ORDER BY" / "client_id") and the bound texts.
void SetUpClientQuery(data::DataSet& query, ClientList list);
// The bound texts from the current vocabulary (after a change of language).
void BindClientTexts(data::DataSet& query);

// Which list a database shows: a bonus-club database the bonus-club list, else the list with the
// loyalty module's clients when CHECK_TQN says they belong to it, else the centre's own.
[[nodiscard]] ClientList ChooseClientList(bool bonusClub, bool checkTqn) noexcept;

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
