/*
 * Tests how export choices reach the database. SetUp saves the EXPORT_NEW_CLIENT parameter and,
 * through the owner session, inserts five clients 993101–993105 in different web states before the
 * base fixture connects. TearDown deletes them and restores the flag. Exported() asks both
 * sources' new-client list functions which test clients would go out. Listed() reads the export
 * window's rows, and the tests change choices through SetExportToWeb, ExportChanges and
 * ApplyExportChanges.
 */
#include <gtest/gtest.h>

#include "admin/yd/exportlist/ExportChoices.h"
#include "tests/admin/yd/YDAdminTestDb.h"

namespace jvr::ydadmin::test {
namespace {

// Clients 993101... in their web states, and what the YD-out lists of new clients send of them.
class ExportChoiceTest : public ConnectedAdmin {
 protected:
  void SetUp() override {
    savedFlag_ = OwnerValue("select param_value from jvr_exchange_params where param_name = 'EXPORT_NEW_CLIENT'");
    // Clears rows an interrupted earlier run may have left, so the inserts cannot collide.
    Cleanup();
    auto owner = OwnerSession();
    (void)owner->Execute(
        "insert into yd_client (cln_id, source, cln_type, cln_name, jvr_state, export_to_jvr) values "
        "(993101, 1, 1, 'Sent firm A', 1, 0), (993102, 1, 2, 'Sent person B', 1, 0), "
        "(993103, 1, 1, 'Firm not in the web', 0, 0), (993104, 1, 1, 'Subscribed firm', 4, 0), "
        "(993105, 2, 1, 'Sent TQN firm', 1, 0)");
    // The base setup runs after the inserts, so the admin connection starts with the test clients
    // already in place.
    ConnectedAdmin::SetUp();
  }
  void TearDown() override {
    Cleanup();
    // Restores the flag only on a live connection; if connecting failed, there is nothing to
    // restore it through.
    if (dm_ && dm_->Connected()) dm_->SetParam("EXPORT_NEW_CLIENT", savedFlag_);
  }
  static void Cleanup() { OwnerExecute("delete from yd_client where cln_id between 993101 and 993199"); }

  // The test clients that the new-client lists of both sources send, in order.
  [[nodiscard]] static std::string Exported() {
    return OwnerValue(
        "select string_agg(client_id::text, ',' order by client_id) from ("
        "select client_id from jvr_export_out_pack__get_new_client_list_yd(0) union all "
        "select client_id from jvr_export_out_pack__get_new_client_list_tqn(0)) l "
        "where client_id between 993101 and 993199");
  }

  // The export list's rows (clients in web state 1) as the window shows them.
  [[nodiscard]] std::vector<ExportClient> Listed() const {
    std::vector<ExportClient> rows;
    // The third column is 0 for YD rows and 1 for TQN rows. The second maps YD's who value 1 to 1
    // and any other to 2, and shifts TQN's client_who down by one.
    const db::RowSet set = dm_->Session().Query(
        "select id, case who when 1 then 1 else 2 end, 0, export_to_jvr from v_jvr_clients "
        "where jvr_state = 1 and id between 993101 and 993199 union all "
        "select client_id, client_who - 1, 1, export_to_jvr from v_jvr_tqn_clients "
        "where jvr_state = 1 and client_id between 993101 and 993199 order by 1");
    for (int i = 0; i < set.RowCount(); ++i) {
      rows.push_back({std::stoi(set[i][0].AsString()), std::stoi(set[i][1].AsString()), std::stoi(set[i][2].AsString()),
                      std::stoi(set[i][3].AsString())});
    }
    return rows;
  }

  std::string savedFlag_;
};

TEST_F(ExportChoiceTest, YDOutSendsExactlyTheChosenClientsSentToTheWeb) {
  dm_->SetParam("EXPORT_NEW_CLIENT", "1");
  // With the option on, unchosen clients in web state 1 are held back. 993103 (state 0) and 993104
  // (state 4) still go out.
  EXPECT_EQ(Exported(), "993103,993104");

  // Chooses client 993102, a private person of source YD; it then goes out as well.
  SetExportToWeb(dm_->Session(), {}, {993102, 2, 0, 0}, true);
  EXPECT_EQ(Exported(), "993102,993103,993104");

  // Without the option every client goes out, chosen or not.
  dm_->SetParam("EXPORT_NEW_CLIENT", "0");
  EXPECT_EQ(Exported(), "993101,993102,993103,993104,993105");
}

TEST_F(ExportChoiceTest, AllUnderTheNotSelectedFilterChoosesEveryRowInOneUnitOfWork) {
  dm_->SetParam("EXPORT_NEW_CLIENT", "1");
  SetExportToWeb(dm_->Session(), {}, {993101, 1, 0, 0}, true);
  // The "not selected" filter shows the unchosen rows only; "all" marks every one of them.
  std::vector<ExportClient> unselected;
  for (const auto& row : Listed())
    if (row.rcheck == 0) unselected.push_back(row);
  // 993101 is chosen now, so the unchosen rows in web state 1 are 993102 and 993105.
  ASSERT_EQ(unselected.size(), 2u);
  // One change per row whose mark differs from the target value 1, applied together.
  const auto changes = ExportChanges(unselected, 1);
  ASSERT_EQ(changes.size(), 2u);
  ApplyExportChanges(dm_->Session(), {}, changes);
  for (const auto& row : Listed()) EXPECT_EQ(row.rcheck, 1) << row.clientId;
  EXPECT_EQ(Exported(), "993101,993102,993103,993104,993105");

  EXPECT_TRUE(ExportChanges(Listed(), 1).empty()) << "all chosen already: nothing to call";
  // Invert, given as -1, changes every one of the three listed rows.
  EXPECT_EQ(ExportChanges(Listed(), -1).size(), 3u) << "invert calls once per row";
}

TEST_F(ExportChoiceTest, AFailingChoiceLeavesTheOthersOfTheRunUnchanged) {
  std::vector<ExportClient> changes = ExportChanges(Listed(), 1);
  // The missing client makes the run fail after the real changes. None of them may remain, which
  // shows the whole list is applied in one unit of work.
  changes.push_back({993199, 1, 0, 0});  // no such client
  EXPECT_THROW(ApplyExportChanges(dm_->Session(), {}, changes), db::DbError);
  for (const auto& row : Listed()) EXPECT_EQ(row.rcheck, 0) << row.clientId;
}

}  // namespace
}  // namespace jvr::ydadmin::test
