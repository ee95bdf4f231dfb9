#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/UnitOfWork.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// Service points and transaction types as the administrator changes them. The fixture gives
// emitent A five more points (numbers 11 to 15, visible).
class PointsTypes : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    OwnerExecute(R"(
INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_petrol_id, filial_petrol_id, pos_number, pos_name, pos_address)
SELECT 9801, 9801, 0, n, 'Point ' || n, 'Street ' || n FROM generate_series(11, 15) n;)");
    admin_ = Open(WebLogin::Admin);
  }
  void TearDown() override {
    OwnerExecute("DELETE FROM jvr_web_trntype_group WHERE group_name LIKE 'Test group%'");
    WebAdminDb::TearDown();
  }

  [[nodiscard]] std::vector<int> Points() {
    std::vector<int> ids;
    for (const auto& row :
         admin_->Query("select pos_num_web from v_jvr_poses where emitent_id = 9801 and pos_number > 10 "
                       "order by pos_number"))
      ids.push_back(static_cast<int>(row[0].AsInt()));
    return ids;
  }
  [[nodiscard]] std::string Visibility() {
    return FirstValue(*admin_,
                      "select string_agg(isvisible::text, '' order by pos_number) from v_jvr_poses "
                      "where emitent_id = 9801 and pos_number > 10");
  }

  std::unique_ptr<db::Session> admin_;
};

// Clearing the visibility of every point runs in one unit of work: when the call for row k fails
// (its name is longer than a point holds), no row keeps its change; without a failure all change.
TEST_F(PointsTypes, ClearingAllPointsFailingAtRowKStoresNothing) {
  const std::vector<int> ids = Points();
  ASSERT_EQ(ids.size(), 5u);
  const std::string tooLong(1531, 'x');
  for (const std::size_t failing : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
    db::UnitOfWork work(*admin_);
    bool failed = false;
    try {
      for (std::size_t i = 0; i < ids.size(); ++i) {
        (void)admin_->Call("JVR_UTILS.UPDATE_POS", db::Params{{"P_POS_WEB_ID", std::int64_t{ids[i]}},
                                                              {"P_POS_NAME", i == failing ? tooLong : "Point"},
                                                              {"P_POS_ADDRESS", "Street"},
                                                              {"P_ISVISIBLE", std::int64_t{0}},
                                                              {"P_ISUPDATE", std::int64_t{1}}});
      }
      work.Commit();
    } catch (const db::DbError& e) {
      failed = true;
      EXPECT_EQ(std::string(e.what()), "SQLSTATE 22001: a point's name and address hold at most 1530 stored characters")
          << "row " << failing;
      work.Rollback();
    }
    EXPECT_TRUE(failed) << "row " << failing;
    EXPECT_EQ(Visibility(), "11111") << "row " << failing;
  }
  {
    db::UnitOfWork work(*admin_);
    for (const int id : ids) {
      (void)admin_->Call("JVR_UTILS.UPDATE_POS", db::Params{{"P_POS_WEB_ID", std::int64_t{id}},
                                                            {"P_POS_NAME", "Point \\u00E9"},
                                                            {"P_POS_ADDRESS", "Street"},
                                                            {"P_ISVISIBLE", std::int64_t{0}},
                                                            {"P_ISUPDATE", std::int64_t{0}}});
    }
    work.Commit();
  }
  EXPECT_EQ(Visibility(), "00000");
}

// A type's visibility is the emitent's own (visible without an entry); its sign is one for all.
TEST_F(PointsTypes, TypeVisibilityIsPerEmitentAndTheSignTurnsOver) {
  const std::string row =
      "select isvisible || mark from v_jvr_trntypes where emitent_id = :e and trntype_number = 9801";
  EXPECT_EQ(FirstValue(*admin_, row, {{"e", std::int64_t{kEmitentA}}}), "1+");
  (void)admin_->Execute("select jvr_utils__update_trntype(9801, 0, 9801)");
  (void)admin_->Execute("select jvr_utils__change_mark_of_trntype(9801)");
  EXPECT_EQ(FirstValue(*admin_, row, {{"e", std::int64_t{kEmitentA}}}), "0-");
  EXPECT_EQ(FirstValue(*admin_, row, {{"e", std::int64_t{kEmitentB}}}), "1-");
}

// The types of a group are replaced in one unit of work (delete, then insert): a type that is in
// another group makes the insert fail and the group keeps its types.
TEST_F(PointsTypes, ReplacingTheTypesOfAGroupFailingOnATakenTypeKeepsTheOldTypes) {
  const auto newGroup = [this](const char* name) {
    return admin_
        ->Call("JVR_UTILS.INS_TRNTYPE_GROUP", db::Params{{"P_GROUP_NAME", name}, {"P_LANG_ID", std::int64_t{25}}})
        .Out("P_GROUP_ID")
        .AsInt();
  };
  const std::int64_t first = newGroup("Test group 1");
  const std::int64_t second = newGroup("Test group 2");
  (void)admin_->Call("JVR_UTILS.INS_TRNTYPE_IN_GROUP",
                     db::Params{{"P_GROUP_ID", first}, {"P_TRNTYPE_NUMBER", std::int64_t{9801}}});
  (void)admin_->Call("JVR_UTILS.INS_TRNTYPE_IN_GROUP",
                     db::Params{{"P_GROUP_ID", second}, {"P_TRNTYPE_NUMBER", std::int64_t{9802}}});
  const std::string types =
      "select string_agg(trntype_number::text, ',' order by trntype_number) from "
      "v_jvr_trntype_list where group_id = :g";
  {
    db::UnitOfWork work(*admin_);
    try {
      (void)admin_->Call("JVR_UTILS.DEL_TRNTYPE_IN_GROUP", db::Params{{"P_GROUP_ID", first}});
      for (const std::int64_t type : {9801, 9802}) {
        (void)admin_->Call("JVR_UTILS.INS_TRNTYPE_IN_GROUP",
                           db::Params{{"P_GROUP_ID", first}, {"P_TRNTYPE_NUMBER", type}});
      }
      work.Commit();
      ADD_FAILURE() << "a type of another group was taken";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), db::ora::kUniqueViolation) << e.what();
      work.Rollback();
    }
  }
  EXPECT_EQ(FirstValue(*admin_, types, {{"g", first}}), "9801");
  EXPECT_EQ(FirstValue(*admin_, types, {{"g", second}}), "9802");
  (void)admin_->Call("JVR_UTILS.DEL_TRNTYPE_GROUP", db::Params{{"P_GROUP_ID", second}});
  EXPECT_EQ(FirstValue(*admin_,
                       "select coalesce(group_id::text, 'none') from v_jvr_trntype_list "
                       "where trntype_number = 9802"),
            "none");
}

// The import stores a point's name and address only while the point follows the YD side; a new
// point is visible as its owner emitent makes new points.
TEST_F(PointsTypes, TheImportKeepsTheNameOfAPointThatDoesNotFollowTheYdSide) {
  const std::string store =
      "select jvr_exp_utils__infoclientdata_pos(9801, 9801, 0, 9801, 0, :n, :name, 'New street', 1)";
  const std::string point =
      "select concat_ws('/', pos_name, pos_address, isvisible, isupdate) from v_jvr_poses where emitent_id = 9801 and "
      "pos_number = :n";
  (void)admin_->Execute(
      "select jvr_utils__update_pos((select pos_num_web from v_jvr_poses where emitent_id = 9801 "
      "and pos_number = 11), 'Own name', 'Own street', 1, 0)");
  OwnerExecute(store, {{"n", std::int64_t{11}}, {"name", "YD name"}});
  OwnerExecute(store, {{"n", std::int64_t{12}}, {"name", "YD name"}});
  EXPECT_EQ(FirstValue(*admin_, point, {{"n", std::int64_t{11}}}), "Own name/Own street/1/0");
  EXPECT_EQ(FirstValue(*admin_, point, {{"n", std::int64_t{12}}}), "YD name/New street/1/1");
  (void)admin_->Execute("select jvr_utils__set_pos_visible(9801, 0)");
  OwnerExecute(store, {{"n", std::int64_t{16}}, {"name", "YD new"}});
  OwnerExecute(store, {{"n", std::int64_t{13}}, {"name", "YD name"}});
  EXPECT_EQ(FirstValue(*admin_, point, {{"n", std::int64_t{16}}}), "YD new/New street/0/1");
  EXPECT_EQ(FirstValue(*admin_, point, {{"n", std::int64_t{13}}}), "YD name/New street/1/1");
}

}  // namespace
}  // namespace jvr::webdb::test
