/*
 * Fixtures and seed data for the web admin tests. FreshDataModule builds a TdmMain over an ini
 * file in its own temporary folder, registers the login windows and activates the test schema;
 * ConnectedAdmin then connects it as the Admin login, and Reconnect repeats that connect.
 * TestManagers inserts two emitents, two managers and their links as the schema's owner when
 * built, and deletes them when destroyed.
 */
#include "tests/admin/web/WebAdminFixture.h"

#include "admin/web/login/LoginWindows.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webadmin::test {

// Builds a Web-side TestDatabase on each call and keeps only its schema.
std::string TestSchema() { return jvr::test::TestDatabase(jvr::test::Side::Web).schema; }

void FreshDataModule::SetUp() {
  dm_ = std::make_unique<TdmMain>(dir_ / "JVRAdmin.ini");
  RegisterWebLoginWindows(*dm_);
  dm_->SetActiveScheme(TestSchema());
  dm_->ActiveScheme = TestSchema();
}

void ConnectedAdmin::SetUp() {
  FreshDataModule::SetUp();
  dm_->Connect(LoginParams(WebLogin::Admin));
}

void ConnectedAdmin::Reconnect() { dm_->Connect(LoginParams(WebLogin::Admin)); }

TestManagers::TestManagers() {
  // Clearing first lets the same ids be inserted again after a run whose destructor never ran.
  Remove();
  OwnerSession()->ExecuteScript(R"(
INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner,
                         emitent_name) VALUES
  (9811, 9811, 0, 9811, 0, 'Test emitent A'), (9812, 9812, 0, 9812, 0, 'Test emitent B');
INSERT INTO jvr_web_manager (manager_id, manager_name, password_hash) VALUES
  (9811, 'Test manager A', jvr_utils__manager_password_hash('Alpha-pass1')),
  (9812, 'Test manager B', jvr_utils__manager_password_hash('Bravo-pass2'));
INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (9811, 9811), (9812, 9812);
)");
}

TestManagers::~TestManagers() { Remove(); }

void TestManagers::Remove() {
  OwnerSession()->ExecuteScript(R"(
DELETE FROM jvr_web_manager WHERE manager_id IN (9811, 9812);
DELETE FROM jvr_emitent WHERE emitent_id_web IN (9811, 9812);
)");
}

int TestManagers::WrongPasswords(int manager) {
  // std::stoi throws std::invalid_argument on the empty text OwnerValue gives for NULL or no row.
  return std::stoi(OwnerValue("select jvr_utils__manager_wrong_passwords(:id)", {{"id", std::int64_t{manager}}}));
}

bool TestManagers::Locked(int manager) {
  // Only the text "t" counts as locked, so a NULL or missing answer reads as false.
  return OwnerValue("select jvr_utils__manager_locked(:id)", {{"id", std::int64_t{manager}}}) == "t";
}

}  // namespace jvr::webadmin::test
