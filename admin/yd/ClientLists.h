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

}  // namespace jvr::ydadmin
