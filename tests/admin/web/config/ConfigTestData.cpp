/*
 * Test fixtures that set up and later undo shared state through the schema owner's session.
 * ConfigTestEmitents inserts three emitent rows and deletes them again. KeptParams snapshots the
 * exchange parameter table and writes it back in one transaction. OwnKeyStore points the settings
 * at a key store in a test folder and unsets JVR_SETTINGS afterwards. Each undo runs in a
 * destructor, so it also runs when a test returns early on a failed assertion.
 */
#include "tests/admin/web/config/ConfigTestData.h"

#include <cstdlib>

#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/testutils/ExchangeFixture.h"

namespace jvr::webadmin::test {

namespace {
// One statement covers all three test ids, so the constructor can first clear rows left by an
// aborted run; otherwise the insert would hit duplicate ids.
constexpr const char* kRemove = "delete from jvr_emitent where emitent_id_web in (78101, 78102, 78103)";
}

ConfigTestEmitents::ConfigTestEmitents() {
  OwnerExecute(kRemove);
  OwnerExecute(
      "insert into jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner, "
      "emitent_name) values "
      "(78101, 7810, 0, 7810, 0, 'Первый эмитент'), "
      "(78102, 7810, 1, 7810, 0, 'Филиал первого'), "
      "(78103, 7811, 0, 7811, 0, 'Second \\u0151mitent')");
}

ConfigTestEmitents::~ConfigTestEmitents() { OwnerExecute(kRemove); }

std::string ConfigTestEmitents::Stored(int emitentIdWeb) {
  // Joins both flags and the key with '/'. Coalesce turns a null key into an empty string, so a
  // fresh test row compares as "0/0/".
  return OwnerValue(
      "select use_import_crypt || '/' || use_export_crypt || '/' || coalesce(export_key_data, '') from jvr_emitent "
      "where emitent_id_web = :id",
      {{"id", std::int64_t{emitentIdWeb}}});
}

KeptParams::KeptParams() {
  const db::RowSet rows = OwnerSession()->Query("select param_name, param_val from jvr_exchange_params");
  for (int i = 0; i < rows.RowCount(); ++i) saved_.emplace_back(rows[i][0].AsString(), rows[i][1].AsString());
}

KeptParams::~KeptParams() {
  auto owner = OwnerSession();
  // The delete and all reinserts commit together, so the table is replaced as a whole by the
  // snapshot taken at construction.
  owner->StartTransaction();
  (void)owner->Execute("delete from jvr_exchange_params");
  for (const auto& [name, value] : saved_) {
    (void)owner->Execute("insert into jvr_exchange_params values (:n, :v)", {{"n", name}, {"v", value}});
  }
  owner->Commit();
}

OwnKeyStore::OwnKeyStore(const jvr::test::TempDir& dir) : store_(jvr::test::UseOwnKeyStore(dir)) {}

// Only the environment variable is unset here; no files are removed.
OwnKeyStore::~OwnKeyStore() { ::unsetenv("JVR_SETTINGS"); }

}  // namespace jvr::webadmin::test
