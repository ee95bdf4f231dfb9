/*
 * Wraps the JVR_UTILS stored procedures for points of sale, transaction types and transaction-type
 * groups, and adds a rights table keyed by the connected user name. Each writing call runs inside
 * a unit of work whose Commit is reached only after all its procedure calls have returned, so
 * several changes, such as a list of points or a group's type list, are stored together.
 * PosFlagChanges prepares the rows for such a batch without touching the database.
 */
#include "admin/web/points/PointsCalls.h"

#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

// Both flags are passed as 64-bit integers, and the procedure's result is discarded.
void CallUpdatePos(db::Session& session, const PosRow& row) {
  (void)session.Call("JVR_UTILS.UPDATE_POS", db::Params{{"P_POS_WEB_ID", row.posWebId},
                                                        {"P_POS_NAME", row.name},
                                                        {"P_POS_ADDRESS", row.address},
                                                        {"P_ISVISIBLE", std::int64_t{row.visible}},
                                                        {"P_ISUPDATE", std::int64_t{row.update}}});
}

}  // namespace

PointsRights PointsRightsOf(const std::string& connectedUser) {
  PointsRights rights;
  // Rights start from their defaults: JVR_OPERATOR loses all three change rights, and the second
  // named user loses only the sign right.
  if (connectedUser == "JVR_OPERATOR") {
    rights.changePoints = false;
    rights.changeTypes = false;
    rights.changeSign = false;
  } else if (connectedUser == "WGE_SFEHXQN") {
    rights.changeSign = false;
  }
  return rights;
}

void UpdatePos(db::Session& session, const PosRow& row) {
  db::UnitOfWork work(session);
  CallUpdatePos(session, row);
  work.Commit();
}

std::vector<PosRow> PosFlagChanges(const std::vector<PosRow>& rows, PosFlag flag, int target) {
  std::vector<PosRow> changes = rows;
  for (PosRow& row : changes) {
    // flag picks the field to change. A target below zero flips it, so 1 becomes 0 and 0 becomes
    // 1; any other target is written as is, so target 1 on a row with visible 0 gives 1. The input
    // rows are not modified; the changed copies are returned.
    int& value = flag == PosFlag::Visible ? row.visible : row.update;
    value = target < 0 ? 1 - value : target;
  }
  return changes;
}

void ApplyPosChanges(db::Session& session, const std::vector<PosRow>& rows) {
  db::UnitOfWork work(session);
  // All rows go through one unit of work, and Commit is reached only after every call has
  // returned.
  for (const PosRow& row : rows) CallUpdatePos(session, row);
  work.Commit();
}

void UpdateTrnType(db::Session& session, int trnTypeNumber, int visible, int emitentId) {
  db::CallInUnitOfWork(session, "JVR_UTILS.UPDATE_TRNTYPE",
                       db::Params{{"P_TRNTYPE_NUMBER", std::int64_t{trnTypeNumber}},
                                  {"P_ISVISIBLE", std::int64_t{visible}},
                                  {"P_EMITENT_ID", std::int64_t{emitentId}}});
}

void ChangeMarkOfTrnType(db::Session& session, int trnTypeNumber) {
  db::CallInUnitOfWork(session, "JVR_UTILS.CHANGE_MARK_OF_TRNTYPE",
                       db::Params{{"P_TRNTYPE_NUMBER", std::int64_t{trnTypeNumber}}});
}

int InsertTrnTypeGroup(db::Session& session, const std::string& name, int languageId) {
  db::UnitOfWork work(session);
  // The new group's id comes from the P_GROUP_ID out-parameter and is narrowed to int after the
  // commit.
  const auto id = session
                      .Call("JVR_UTILS.INS_TRNTYPE_GROUP",
                            db::Params{{"P_GROUP_NAME", name}, {"P_LANG_ID", std::int64_t{languageId}}})
                      .Out("P_GROUP_ID")
                      .AsInt();
  work.Commit();
  return static_cast<int>(id);
}

void UpdateTrnTypeGroup(db::Session& session, int groupId, const std::string& name, int languageId) {
  db::CallInUnitOfWork(
      session, "JVR_UTILS.UPD_TRNTYPE_GROUP",
      db::Params{
          {"P_GROUP_ID", std::int64_t{groupId}}, {"P_GROUP_NAME", name}, {"P_LANG_ID", std::int64_t{languageId}}});
}

void DeleteTrnTypeGroup(db::Session& session, int groupId) {
  db::CallInUnitOfWork(session, "JVR_UTILS.DEL_TRNTYPE_GROUP", db::Params{{"P_GROUP_ID", std::int64_t{groupId}}});
}

void SetTypesOfGroup(db::Session& session, int groupId, const std::vector<int>& types) {
  db::UnitOfWork work(session);
  (void)session.Call("JVR_UTILS.DEL_TRNTYPE_IN_GROUP", db::Params{{"P_GROUP_ID", std::int64_t{groupId}}});
  for (const int type : types) {
    (void)session.Call("JVR_UTILS.INS_TRNTYPE_IN_GROUP",
                       db::Params{{"P_GROUP_ID", std::int64_t{groupId}}, {"P_TRNTYPE_NUMBER", std::int64_t{type}}});
  }
  work.Commit();
}

int UngroupedTypeCount(db::Session& session) {
  // Counts the transaction types whose group_id is null, that is, those not in any group.
  const db::RowSet rows = session.Query("SELECT count(*) AS free_types FROM v_jvr_trntype_list WHERE group_id IS NULL");
  return static_cast<int>(rows.First("FREE_TYPES").AsInt());
}

}  // namespace jvr::webadmin
