#include "admin/yd/ClientLists.h"

#include <utility>

#include "ComUnits/data/DataSet.h"
#include "admin/yd/YDAdminTexts.h"

namespace jvr::ydadmin {

ClientList ChooseClientList(bool bonusClub, bool checkTqn) noexcept {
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

}  // namespace jvr::ydadmin
