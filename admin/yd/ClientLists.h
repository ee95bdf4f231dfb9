#pragma once

#include <QString>

namespace jvr::data {
class DataSet;
}

namespace jvr::ydadmin {

// The three client lists of a YD database, shown by the main window and by the export list: the
// centre's own clients, those with the loyalty module's clients, or a bonus club's.
enum class ClientList { NoTQN, IsTQN, BonusClub };

// Which list a database shows: a bonus-club database the bonus-club list, else the list with the
// loyalty module's clients when CHECK_TQN says they belong to it, else the centre's own.
[[nodiscard]] ClientList ChooseClientList(bool bonusClub, bool checkTqn) noexcept;

// The object name of the list's query ("oqNoTQN", "oqIsTQN", "oqBonusClub").
[[nodiscard]] QString ClientListName(ClientList list);

// Binds the texts of the type, source and web-state columns (firm, men, yd, tqn, bk, noweb ...
// blocked) from the vocabulary's current language, those the query's text names: a list never
// splices them into its text. Called again after a change of language.
void BindClientTexts(data::DataSet& query);

// The items of a client list's filter panel (the main window's and the export list's), by index.
enum ListSource { srcYD = 0, srcTQN = 1, srcYDAndTQN = 2, srcBonusClub = 3 };
enum ClientsType { ctFirms = 0, ctPersons = 1, ctAllTypes = 2 };
enum WorkState { wsInWork = 0, wsNotInWork = 1, wsAllStates = 2 };
enum Checks { chSelected = 0, chNotSelected = 1, chAllChecks = 2 };

// The filter panel's choices, as radio-button indexes.
struct ClientFilterChoice {
  int source = srcYD;
  int clientType = ctAllTypes;
  int state = wsInWork;
  int selection = chAllChecks;
};

// The client filter of a list, parts joined by " AND " (empty: every row). A bonus club's clients
// are the centre's own (CLIENT_TQN = 0): on a bonus-club database "YD" shows none and the bonus
// club shows them, elsewhere the bonus club shows none. The main window, which offers no bonus-club
// item, passes no bonus club: its "YD" is the list's own clients whatever the database.
[[nodiscard]] QString ClientFilterText(const ClientFilterChoice& choice, bool bonusClub = false);

}  // namespace jvr::ydadmin
