/*
 * Runs the real web-in service program as a child process with its own home folder, then checks
 * its effects through the web database and the folders. One test drops a package into the sharing
 * folder and waits for it under "Back". The other blocks the import on a table lock, kills the
 * service, and expects no rows and exactly one successful import after a restart. SetUp writes the
 * connection ini and the service parameters, so it must run before Start.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <signal.h>

#include "exchange/common/settings/TdmConnection.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/webin/WebInFixture.h"

namespace jvr::webin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using jvr::test::ChildProcess;
using jvr::test::WaitUntil;

// The real JVRWebInSrvc on a home folder of the test's own, against the private web database.
class WebInServiceTest : public WebInFixture {
 protected:
  void SetUp() override {
    WebInFixture::SetUp();
    home = dir / "home";
    fs::create_directories(home);
    const auto web = jvr::test::TestDatabase(jvr::test::Side::Web);
    // The service finds its database through this ini in its home folder, which is why it is
    // written before any Start.
    jvr::test::WriteConnectionIni(home, settings::ServiceKind::WebIn, jvr::test::ServerOf(web), web);
    auto params = jvr::test::ValidParams(settings::ServiceKind::WebIn, dir.path());
    // Both service folders point into the fixture's own temporary folder, so runs do not see each
    // other's packages.
    params["FolderSharing"] = sharingFolder.string();
    params["FolderWebImport"] = importFolder.string();
    jvr::test::SetParams(jvr::test::Side::Web, params);
  }

  // The child's output goes to service.out, which the assertions print when a wait times out.
  std::unique_ptr<ChildProcess> Start() {
    return std::make_unique<ChildProcess>(JVR_WEBIN_PROGRAM, std::vector<std::string>{"--home", home.string()},
                                          dir / "service.out");
  }

  // Counts the services stored for the issuer whose owner number is emitent, joining through the
  // issuer's web id.
  long long ServicesOf(int emitent) {
    return Count(fmt::format("SELECT count(*) c FROM jvr_web_service s JOIN jvr_emitent e "
                             "ON e.emitent_id_web = s.emitent_web_id WHERE e.emitent_num_owner = {}", emitent));
  }

  fs::path home;
};

TEST_F(WebInServiceTest, PackageDroppedIntoTheSharingFolderEndsUnderBackWithItsRows) {
  RegisterEmitent(kEmitent, true);
  const fs::path file = MakePackage({.services = 5, .encrypt = true}, sharingFolder);
  auto service = Start();
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(importFolder / "Back" / file.filename()); }, 60s))
      << jvr::test::ReadFile(dir / "service.out");
  EXPECT_EQ(ServicesOf(kEmitent), 5);
  EXPECT_EQ(OrderListStatus(importFolder / file.filename()), "(none)");
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(30s), 0);
}

TEST_F(WebInServiceTest, ImportKilledHalfwayIsImportedExactlyOnceAfterTheRestart) {
  RegisterEmitent(kEmitent, true);
  const fs::path file = MakePackage({.services = 40, .encrypt = true}, sharingFolder);

  // Another session holds a table the import writes to, so the import stands still half done.
  TdmConnection blocker;
  blocker.server = connection.server;
  blocker.userName = connection.userName;
  blocker.password = connection.password;
  blocker.schema = connection.schema;
  blocker.Connect();
  blocker.session().StartTransaction();
  // ACCESS EXCLUSIVE blocks every other access to jvr_web_service until this transaction ends, so
  // the service's import stops there with part of its work done.
  blocker.session().Execute("LOCK TABLE jvr_web_service IN ACCESS EXCLUSIVE MODE");

  auto service = Start();
  // While blocked, the service's session shows up in pg_stat_activity under its application name
  // with a Lock wait.
  const auto waitingImport = [&] {
    return Count("SELECT count(*) c FROM pg_stat_activity WHERE application_name = 'JVRWebInSrvc' "
                 "AND wait_event_type = 'Lock'") > 0;
  };
  ASSERT_TRUE(WaitUntil(waitingImport, 60s)) << jvr::test::ReadFile(dir / "service.out");
  service->Signal(SIGKILL);
  // Wait is expected to report a child killed by SIGKILL as 128 plus the signal number.
  EXPECT_EQ(service->Wait(30s), 128 + SIGKILL);
  // The lock is released only after the kill, so the blocked import never gets to commit anything.
  blocker.session().Rollback();
  // Nothing of the killed import may remain: no services stored and the package not filed under
  // "Back".
  EXPECT_EQ(ServicesOf(kEmitent), 0);
  EXPECT_FALSE(fs::exists(importFolder / "Back" / file.filename()));

  auto again = Start();
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(importFolder / "Back" / file.filename()); }, 60s))
      << jvr::test::ReadFile(dir / "service.out");
  EXPECT_EQ(ServicesOf(kEmitent), 40);
  // Exactly one import row with status 1 for the issuer shows the restarted service imported the
  // package once, not a second time on top of a partial first.
  EXPECT_EQ(Count(fmt::format("SELECT count(*) c FROM jvr_package_import p JOIN jvr_emitent e ON "
                              "e.emitent_id_web = p.emitent_id_web WHERE e.emitent_num_owner = {} AND p.status = 1",
                              kEmitent)),
            1);
  again->Signal(SIGTERM);
  EXPECT_EQ(again->Wait(30s), 0);
}

}  // namespace
}  // namespace jvr::webin::test
