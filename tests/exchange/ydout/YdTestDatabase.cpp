/*
 * Opens connections to the YD test database and reseeds it: the reseed loads the seed scripts and
 * then clears the registered packages.
 */
#include "tests/exchange/ydout/YdTestDatabase.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydout::test {

db::ConnectParams YdParams() { return jvr::test::TestConnectParams(jvr::test::Side::YD); }

std::unique_ptr<db::Session> ConnectYd() { return jvr::test::OpenTestSession(jvr::test::Side::YD); }

void SeedAndResetPackages(db::Session& session) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(JVR_SOURCE_DIR "/db/yd/seed")) {
    if (entry.path().extension() == ".sql") files.push_back(entry.path());
  }
  // Scripts run in file-name order, so each may rely on the ones whose names sort before it.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) session.ExecuteScript(jvr::test::ReadFile(file));
  session.ExecuteScript("DELETE FROM jvr_out_package");
}

}  // namespace jvr::ydout::test
