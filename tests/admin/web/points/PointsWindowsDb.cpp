/*
 * Creates and removes the database rows the points window tests work on, and reads them back
 * through owner queries. SetUp first clears anything left for emitent 9811 and types 9811 to 9814,
 * then inserts five points and four types and connects a data module as the administrator.
 * TearDown releases that module, deletes the groups MakeGroup recorded along with their phrases,
 * and then removes the points and types. The readers return short strings, so a test can compare a
 * whole state in one check.
 */
#include "tests/admin/web/points/PointsWindowsDb.h"

#include "ComUnits/data/DataSet.h"

namespace jvr::webadmin::test {

void PointsWindowsDb::SetUp() {
  // Removing first lets a run start from a known state even if an earlier run stopped before
  // TearDown.
  Remove();
  OwnerSession()->ExecuteScript(R"(
INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_petrol_id, filial_petrol_id, pos_number, pos_name, pos_address,
                         isvisible, isupdate)
SELECT 9811, 9811, 0, n, 'Point ' || n, 'Street ' || n, 1, 1 FROM generate_series(1, 5) n;
INSERT INTO jvr_web_trntype (trntype_number, trntype_name, mark) VALUES
  (9811, 'Test type A', 1), (9812, 'Test type B', 1), (9813, 'Test type C', 1), (9814, 'Test type D', 1);
)");
  dm_ = Connect(WebLogin::Admin);
}

void PointsWindowsDb::TearDown() {
  // The data module is released before the rows its lists read are deleted.
  dm_.reset();
  for (const int group : groups_) {
    OwnerExecute("DELETE FROM jvr_web_trntype_group WHERE group_id = :g", {{"g", std::int64_t{group}}});
    // A group's phrases are kept under type_id 3 with the group id as their id, so they are
    // deleted together with the group.
    OwnerExecute("DELETE FROM jvr_web_phrase WHERE type_id = 3 AND id = :g", {{"g", std::int64_t{group}}});
  }
  Remove();
}

void PointsWindowsDb::Remove() {
  OwnerSession()->ExecuteScript(R"(
DELETE FROM jvr_web_pos WHERE emitent_web_id_owner = 9811;
DELETE FROM jvr_web_trntype WHERE trntype_number BETWEEN 9811 AND 9814;
)");
}

std::unique_ptr<TdmMain> PointsWindowsDb::Connect(WebLogin login) {
  auto dm = std::make_unique<TdmMain>(dir_ / "JVRAdmin.ini");
  dm->SetActiveScheme(TestSchema());
  dm->ActiveScheme = TestSchema();
  dm->Connect(LoginParams(login));
  // Only a manager login is authenticated, as the first test manager, and the check expects
  // Accepted.
  if (login == WebLogin::Manager) {
    EXPECT_EQ(dm->AuthenticateManager(TestManagers::kManagerA, TestManagers::kPasswordA), ManagerCheck::Accepted);
  }
  // A manager asks for the emitents of the first test manager, passing 0 and the manager's id;
  // every other login passes 1 and -1.
  dm->oqEmitentSelect->SetParam("P_ALL_EMITENT", std::int64_t{login == WebLogin::Manager ? 0 : 1});
  dm->oqEmitentSelect->SetParam("P_MANAGER_ID",
                                std::int64_t{login == WebLogin::Manager ? TestManagers::kManagerA : -1});
  dm->oqEmitentSelect->Open();
  EXPECT_TRUE(dm->oqEmitentSelect->Locate("EMITENT_ID_WEB", {TestManagers::kEmitentA}));
  // Both the point list and the type list read the first test emitent.
  for (data::DataSet* list : {dm->oquPOSes, dm->oquTrnTypes}) {
    list->SetParam("emitent_id", std::int64_t{TestManagers::kEmitentA});
  }
  return dm;
}

std::vector<std::int64_t> PointsWindowsDb::Points() {
  std::vector<std::int64_t> ids;
  const auto session = OwnerSession();
  for (const auto& row :
       session->Query("SELECT pos_web_id FROM jvr_web_pos WHERE emitent_web_id_owner = 9811 ORDER BY pos_number")) {
    ids.push_back(row[0].AsInt());
  }
  return ids;
}

// string_agg ordered by pos_number gives one digit per point: the five points as set up give
// "11111", and hiding point 2 gives "10111".
std::string PointsWindowsDb::Visibility() {
  return OwnerValue(
      "SELECT string_agg(isvisible::text, '' ORDER BY pos_number) FROM jvr_web_pos WHERE emitent_web_id_owner = 9811");
}

std::string PointsWindowsDb::Updating() {
  return OwnerValue(
      "SELECT string_agg(isupdate::text, '' ORDER BY pos_number) FROM jvr_web_pos WHERE emitent_web_id_owner = 9811");
}

// Visibility is joined to the sign: a type as set up reads "1+", and after hiding it reads "0+".
std::string PointsWindowsDb::Type(int type) {
  return OwnerValue("SELECT isvisible || mark FROM v_jvr_trntypes WHERE emitent_id = 9811 AND trntype_number = :t",
                    {{"t", std::int64_t{type}}});
}

std::string PointsWindowsDb::GroupOf(int type) {
  return OwnerValue("SELECT coalesce(group_id::text, 'none') FROM v_jvr_trntype_list WHERE trntype_number = :t",
                    {{"t", std::int64_t{type}}});
}

// RETURNING gives the new id as text, and stoi parses it; recording it in groups_ makes TearDown
// delete the group.
int PointsWindowsDb::MakeGroup(const std::string& name) {
  const int id = std::stoi(
      OwnerValue("INSERT INTO jvr_web_trntype_group (group_name) VALUES (:n) RETURNING group_id", {{"n", name}}));
  groups_.push_back(id);
  return id;
}

}  // namespace jvr::webadmin::test
