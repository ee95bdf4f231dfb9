/*
 * Stores the client card and the group edit through the JVR_UTILS procedures. The card path maps
 * each right by its ClientRight to a named argument, then updates the client and sets or clears
 * its test mark inside one unit of work. The group path reads the checked rows with CheckedClients
 * and the right parameters with ReadRightParams; GroupEditArguments then decides per client what
 * to send, and StoreGroupChange sends it for every client inside one unit of work. Every rights
 * array here is indexed in ClientRightRules order.
 */
#include "admin/web/clients/ClientsCalls.h"

#include <QString>

#include "ComUnits/data/DataSet.h"
#include "admin/common/main/LocalServices.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

// The procedures take flags as the numbers 0 and 1.
std::int64_t Flag(bool on) { return on ? 1 : 0; }

// An unset value becomes SQL NULL, which the procedures take as leaving the property unchanged.
db::Value Optional(const std::optional<int>& value) {
  return value ? db::Value(std::int64_t{*value}) : db::Value(db::Null{});
}

}  // namespace

void StoreClientCard(db::Session& session, const ClientCard& card) {
  const auto& rules = ClientRightRules();
  // The lookup goes by ClientRight, not by index, so each named argument below gets its own right
  // whatever the table order.
  const auto right = [&](ClientRight which) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
      if (rules[i].right == which) return Flag(card.rights[i]);
    }
    return std::int64_t{0};
  };
  // Commit is reached only after both calls return; an exception from either skips it, which the
  // header describes as leaving the client as it was.
  db::UnitOfWork work(session);
  (void)session.Call("JVR_UTILS.UPDATE_CLIENT", db::Params{{"pID", card.id},
                                                           {"pEMail", card.email},
                                                           {"pState", std::int64_t{card.state}},
                                                           {"pDescription", card.description},
                                                           {"pAllowDR", right(ClientRight::DR)},
                                                           {"pAllowOIL", right(ClientRight::OIL)},
                                                           {"pUpdEmail", Flag(card.updateEmail)},
                                                           {"pAllowDD", right(ClientRight::DD)},
                                                           {"pAllowChHolder", right(ClientRight::ChangeHolder)},
                                                           {"pAllowLostCrd", right(ClientRight::LostCard)},
                                                           {"pAllowChOnlParams", right(ClientRight::ChOnlParams)}});
  (void)session.Call(card.testClient ? "JVR_UTILS.INS_WEB_TEST_CLIENTS" : "JVR_UTILS.DEL_WEB_TEST_CLIENTS",
                     db::Params{{"P_WBL_ID", card.id}});
  work.Commit();
}

std::vector<GroupClient> CheckedClients(const data::DataSet& clients) {
  std::vector<GroupClient> checked;
  // Without an ISVISIBLE column no row counts as checked and the result is empty.
  const int mark = clients.FieldIndex("ISVISIBLE");
  if (mark < 0) return checked;
  const int id = clients.FieldIndex("WBC_ID");
  const int tqn = clients.FieldIndex("CLIENTISTQN");
  const int bonus = clients.FieldIndex("CLIENTISBONUS");
  const int email = clients.FieldIndex("WBC_EMAIL");
  for (int row = 0; row < clients.RecordCount(); ++row) {
    // Only the value 1 counts as checked.
    if (clients.Value(row, mark).toInt() != 1) continue;
    // A missing CLIENTISTQN, CLIENTISBONUS or WBC_EMAIL column reads as false; an e-mail of blanks
    // only counts as none.
    checked.push_back(GroupClient{clients.Value(row, id).toLongLong(), tqn >= 0 && clients.Value(row, tqn).toInt() == 1,
                                  bonus >= 0 && clients.Value(row, bonus).toInt() == 1,
                                  email >= 0 && !clients.Value(row, email).toString().trimmed().isEmpty()});
  }
  return checked;
}

bool GroupChange::Empty() const noexcept {
  for (const auto& right : rights) {
    if (right) return false;
  }
  // True only when every optional is unset, the rights included.
  return !state && !description && !updateEmail && !testClient;
}

RightParams ReadRightParams(const admincommon::SideParams& params) {
  RightParams values{};
  const auto& rules = ClientRightRules();
  // Without a getter every parameter reads as 0, which later blocks every right; a parameter text
  // of " 1 " reads as 1 and allows its right.
  for (std::size_t i = 0; i < rules.size(); ++i) values[i] = params.get ? ParamInt(params.get(rules[i].parameter)) : 0;
  return values;
}

GroupArguments GroupEditArguments(const GroupClient& client, const GroupChange& change, const RightParams& params) {
  GroupArguments args;
  args.id = client.id;
  args.state = change.state;
  // An empty text is sent as the marker "EmptyString", because NULL already means "keep the
  // description".
  if (change.description) args.description = change.description->empty() ? "EmptyString" : *change.description;
  const auto& rules = ClientRightRules();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // All three must hold: e.g. a change granting LostCard with its parameter 1 reaches a
    // loyalty-module client, while a change to DR for the same client stays NULL, since DR is not
    // offered there.
    if (change.rights[i] && params[i] == 1 && RightOffered(rules[i], client.tqn, client.bonus)) {
      args.rights[i] = *change.rights[i] ? 1 : 0;
    }
  }
  // The e-mail flag is left NULL for a client without an e-mail, whatever the change says.
  if (change.updateEmail && client.hasEmail) args.updateEmail = *change.updateEmail ? 1 : 0;
  if (change.testClient) args.testClient = *change.testClient ? 1 : 0;
  return args;
}

void StoreGroupChange(db::Session& session, const std::vector<GroupClient>& clients, const GroupChange& change,
                      const RightParams& params) {
  const auto& rules = ClientRightRules();
  db::UnitOfWork work(session);
  for (const GroupClient& client : clients) {
    const GroupArguments args = GroupEditArguments(client, change, params);
    db::Params call{{"P_JVR_ID", args.id},
                    {"P_JVR_STATE", Optional(args.state)},
                    {"P_JVR_DESCRIPTION", args.description ? db::Value(*args.description) : db::Value(db::Null{})},
                    {"P_JVR_UPDATE_EMAIL", Optional(args.updateEmail)},
                    {"P_IS_TEST_CLIENTS", Optional(args.testClient)}};
    // The right arguments take their names from the rule table, so each right goes under its own
    // groupArgument.
    for (std::size_t i = 0; i < rules.size(); ++i) call.Set(rules[i].groupArgument, Optional(args.rights[i]));
    (void)session.Call("JVR_UTILS.UPDATE_CLIENT_FROM_GROUP", call);
  }
  // One commit after the loop: a throw at any client skips it, and the header says none of the
  // clients are then changed.
  work.Commit();
}

}  // namespace jvr::webadmin
