/*
 * Test helpers for the exchange tests: they connect a TdmConnection to one side's test database,
 * give a test a key store of its own through JVR_SETTINGS, and add a trigger that ends the
 * inserting session. ExchangeFixture::SetUp makes a sharing folder and a key store under its
 * temporary folder and then connects; TearDown disconnects and unsets JVR_SETTINGS. A SessionEnder
 * installs its trigger when it is built and drops it when it is destroyed, connecting again first
 * if the trigger has ended the session.
 */
#include "tests/testutils/ExchangeFixture.h"

#include <fmt/format.h>

#include <cstdlib>

namespace jvr::test {

namespace fs = std::filesystem;

void ConnectTestDatabase(settings::TdmConnection& connection, Side side) {
  const DatabaseTarget t = TestDatabase(side);
  // The server string is host:port/dbname.
  connection.server = t.host + ":" + t.port + "/" + t.dbname;
  connection.userName = t.user;
  connection.password = t.password;
  connection.schema = t.schema;
  connection.Connect();
}

fs::path UseOwnKeyStore(const TempDir& dir) {
  const fs::path keyStore = dir / "keys";
  fs::create_directories(keyStore);
  WriteFile(dir / "jvr.ini", "[KEYS]\nKeyStore=" + keyStore.string() + "\n");
  // Overwrites any JVR_SETTINGS already set; ExchangeFixture::TearDown unsets it.
  setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);
  return keyStore;
}

void ExchangeFixture::SetUp() {
  sharingFolder = dir / "sharing";
  fs::create_directories(sharingFolder);
  keyStore = UseOwnKeyStore(dir);
  ConnectTestDatabase(connection, side_);
}

void ExchangeFixture::TearDown() {
  connection.Disconnect();
  unsetenv("JVR_SETTINGS");
}

SessionEnder::SessionEnder(settings::TdmConnection& connection, std::string table, const std::string& condition)
    : connection_(connection), table_(std::move(table)) {
  auto& s = connection_.session();
  // The trigger function ends the backend running the INSERT, so the inserting session loses its
  // connection.
  s.Execute(
      "CREATE OR REPLACE FUNCTION jvr_test_end_session() RETURNS trigger LANGUAGE plpgsql AS $$ "
      "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
  // The condition is put into the WHEN clause as it stands, so only the rows that match it end the
  // session.
  s.Execute(
      fmt::format("CREATE TRIGGER jvr_test_end_session BEFORE INSERT ON {} FOR EACH ROW "
                  "WHEN ({}) EXECUTE FUNCTION jvr_test_end_session()",
                  table_, condition));
}

SessionEnder::~SessionEnder() {
  try {
    Lift();
    connection_.session().Execute("DROP FUNCTION IF EXISTS jvr_test_end_session()");
  } catch (const std::exception& e) {
    // A failure is reported as a non-fatal test failure, so the destructor does not throw.
    ADD_FAILURE() << "the session-ending trigger stays: " << e.what();
  }
}

void SessionEnder::Lift() {
  // Connects again first, since the trigger may have ended this connection's session.
  if (!connection_.Connected()) connection_.Connect();
  connection_.session().Execute("DROP TRIGGER IF EXISTS jvr_test_end_session ON " + table_);
}

}  // namespace jvr::test
