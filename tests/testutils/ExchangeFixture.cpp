#include "tests/testutils/ExchangeFixture.h"

#include <cstdlib>

namespace jvr::test {

namespace fs = std::filesystem;

void ConnectTestDatabase(TdmConnection& connection, Side side) {
  const DatabaseTarget t = TestDatabase(side);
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

}  // namespace jvr::test
