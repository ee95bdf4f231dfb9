/*
 * Provides the database fixture shared by the emitent window tests. SetUp adds a point of B to A's
 * point list and records the stored orders of every emitent. It then creates the data module with
 * an ini in the fixture's temporary directory. ConnectAs connects that module as a login and opens
 * the emitent list, RefuseChangesOf installs a trigger that fails updates of one emitent's row,
 * and Stored reads columns as the owner. TearDown releases the module, drops any refusal and
 * writes the recorded orders back.
 */
#include "tests/admin/web/emitents/EmitentsWindowsDb.h"

#include "ComUnits/data/DataSet.h"
#include "tests/admin/web/WebAdminFixture.h"

namespace jvr::webadmin::test {

void EmitentsWindowsDb::SetUp() {
  WebAdminDb::SetUp();
  OwnerExecute(R"(
INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_petrol_id, filial_petrol_id, pos_number, pos_name) VALUES
  (9801, 9802, 0, 2, 'Point of B in A');
)");
  // NULL orders are read as '' so that TearDown's nullif turns them back into NULL; e.g. NULL
  // reads as "" and is written back as NULL, while 5 reads as "5" and is written back as 5.
  const db::RowSet rows = OwnerSession()->Query(
      "select emitent_id_web, coalesce(order_unload::text, ''), coalesce(download_order::text, '') from jvr_emitent");
  for (int i = 0; i < rows.RowCount(); ++i) {
    orders_[static_cast<int>(rows[i][0].AsInt())] = {rows[i][1].AsString(), rows[i][2].AsString()};
  }
  dm_ = std::make_unique<TdmMain>(dir_ / "JVRAdmin.ini");
  dm_->SetActiveScheme(TestSchema());
  dm_->ActiveScheme = TestSchema();
}

void EmitentsWindowsDb::TearDown() {
  // The data module goes first, before the owner session changes the table.
  dm_.reset();
  // IF EXISTS lets this run whether or not the test set up a refusal.
  OwnerExecute(
      "DROP TRIGGER IF EXISTS jvr_test_refuse_emitent ON jvr_emitent; "
      "DROP FUNCTION IF EXISTS jvr_test_refuse_emitent()");
  for (const auto& [id, order] : orders_) {
    OwnerExecute(
        "update jvr_emitent set order_unload = nullif(:u, '')::integer, download_order = nullif(:d, '')::integer "
        "where emitent_id_web = :id",
        {{"u", order.first}, {"d", order.second}, {"id", std::int64_t{id}}});
  }
  WebAdminDb::TearDown();
}

void EmitentsWindowsDb::ConnectAs(WebLogin login, int emitent) {
  dm_->Connect(LoginParams(login));
  bool all = true;
  // A manager must also be authenticated. The list is then limited to that manager's emitents,
  // while other logins get every emitent with a manager id of -1.
  if (login == WebLogin::Manager) {
    ASSERT_EQ(dm_->AuthenticateManager(webdb::test::kManagerA, webdb::test::kPasswordA), ManagerCheck::Accepted);
    all = false;
  }
  data::DataSet& list = *dm_->oqEmitentSelect;
  list.SetParam("P_ALL_EMITENT", std::int64_t{all ? 1 : 0});
  list.SetParam("P_MANAGER_ID", std::int64_t{all ? -1 : dm_->CurrentManagerId});
  list.Open();
  // An ASSERT in a void helper ends only the helper; the calling test is marked failed and goes
  // on.
  ASSERT_TRUE(list.Locate("EMITENT_ID_WEB", {emitent}));
}

void EmitentsWindowsDb::RefuseChangesOf(int emitent) {
  // The WHEN clause limits the failure to the row of `emitent`. Calling this again moves the
  // refusal to the new emitent, because the trigger is dropped and re-created each time.
  OwnerExecute(
      "CREATE OR REPLACE FUNCTION jvr_test_refuse_emitent() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "RAISE EXCEPTION 'the test refuses emitent %', OLD.emitent_id_web USING ERRCODE = '22023'; END $$; "
      "DROP TRIGGER IF EXISTS jvr_test_refuse_emitent ON jvr_emitent; "
      "CREATE TRIGGER jvr_test_refuse_emitent BEFORE UPDATE ON jvr_emitent FOR EACH ROW WHEN (OLD.emitent_id_web = " +
      std::to_string(emitent) + ") EXECUTE FUNCTION jvr_test_refuse_emitent()");
}

// `columns` is put into the SQL as written. concat_ws skips NULLs, so "1|a|1" becomes "1|1" when
// the middle column is NULL.
std::string EmitentsWindowsDb::Stored(int emitent, const std::string& columns) {
  return OwnerValue("select concat_ws('|', " + columns + ") from jvr_emitent where emitent_id_web = :id",
                    {{"id", std::int64_t{emitent}}});
}

}  // namespace jvr::webadmin::test
