#include "admin/yd/ClientLists.h"

#include <utility>

#include <QStringList>

#include "ComUnits/data/DataSet.h"
#include "admin/yd/YDAdminTexts.h"

namespace jvr::ydadmin {

// Chooses one of three client lists, gives each its query object's name, binds the vocabulary
// texts that the list's SQL names, and turns the filter choices into a filter expression.
ClientList ChooseClientList(bool bonusClub, bool checkTqn) noexcept {
  // The bonus club takes precedence, and checkTqn is considered only when bonusClub is false.
  if (bonusClub) return ClientList::BonusClub;
  return checkTqn ? ClientList::IsTQN : ClientList::NoTQN;
}

QString ClientListName(ClientList list) {
  switch (list) {
    case ClientList::NoTQN:
      return "oqNoTQN";
    case ClientList::IsTQN:
      return "oqIsTQN";
    case ClientList::BonusClub:
      return "oqBonusClub";
  }
  // All three enumerators return earlier; only a value outside them gives an empty name.
  return {};
}

void BindClientTexts(data::DataSet& query) {
  const QString sql = query.Sql();
  const std::pair<const char*, const std::string*> texts[] = {{"firm", &rstrQFirm},
                                                              {"men", &rstrQMen},
                                                              {"yd", &rstrQYD},
                                                              {"tqn", &rstrQTQN},
                                                              {"bk", &rstrBK},
                                                              {"noweb", &rstrQNoWeb},
                                                              {"gotoweb", &rstrQGoToWeb},
                                                              {"sendinvite", &rstrQSendInvite},
                                                              {"nosubscribe", &rstrQNoSubscribe},
                                                              {"withsubscribe", &rstrQWithSubscribe},
                                                              {"blocked", &rstrQBlocked}};
  for (const auto& [name, text] : texts) {
    // Only the parameters the list's text names: a surplus one would not be sent.
    if (sql.contains(QString(":") + name + " ")) query.SetParam(name, *text);
  }
}

QString ClientFilterText(const ClientFilterChoice& choice, bool bonusClub) {
  QStringList parts;
  // The type index is shifted by one: index 0 filters CLIENT_WHO = 1.
  if (choice.clientType != ctAllTypes) parts << QString("CLIENT_WHO = %1").arg(choice.clientType + 1);
  switch (choice.source) {
    case srcYD:
      // In the bonus-club list the YD source matches no row ("1=0"), and rows with CLIENT_TQN = 0
      // count as the bonus club instead.
      parts << (bonusClub ? "1=0" : "CLIENT_TQN = 0");
      break;
    case srcTQN:
      parts << "CLIENT_TQN = 1";
      break;
    case srcBonusClub:
      parts << (bonusClub ? "CLIENT_TQN = 0" : "1=0");
      break;
    default:
      break;
  }
  // The state index is used directly as the udalena value.
  if (choice.state != wsAllStates) parts << QString("udalena = %1").arg(choice.state);
  if (choice.selection == chSelected) parts << "RCHECK = 1";
  if (choice.selection == chNotSelected) parts << "RCHECK = 0";
  // When every choice is "all", no part is added and the text is empty.
  return parts.join(" AND ");
}

}  // namespace jvr::ydadmin
