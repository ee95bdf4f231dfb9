// The real JVRYDInSrvc on a home folder of the test's own, against the private YD database: a
// package dropped into the sharing folder travels into the import folder, is imported and filed
// under "Back"; a stop ends the service cleanly.
#include <signal.h>

#include "tests/service/ServiceTestSupport.h"
#include "tests/ydin/YDInFixture.h"

namespace jvr::ydin {
namespace {

using namespace std::chrono_literals;

class YDInService : public YDInFixture {
 protected:
  fs::path home = dir / "home";
  fs::path sharing = dir / "sharing";

  void Prepare(bool sealed) {
    fs::create_directories(home);
    fs::create_directories(sharing);
    const auto yd = jvr::test::TestDatabase(jvr::test::Side::YD);
    jvr::test::WriteConnectionIni(home, settings::ServiceKind::YDIn, jvr::test::ServerOf(yd), yd);
    auto params = jvr::test::ValidParams(settings::ServiceKind::YDIn, dir.path());
    params["FolderSharingYDIn"] = sharing.string();
    params["CFolderYDImport"] = import.string();
    params["EnableImportEncrypt"] = sealed ? "1" : "0";
    params["Pop3EnableYDIn"] = "0";
    jvr::test::SetParams(jvr::test::Side::YD, params);
  }
  std::unique_ptr<jvr::test::ChildProcess> Start() {
    return std::make_unique<jvr::test::ChildProcess>(
        JVR_YDIN_PROGRAM, std::vector<std::string>{"--home", home.string()}, dir / "service.out");
  }
  std::string ServiceOutput() const {
    std::error_code ec;
    std::string all = fs::exists(dir / "service.out", ec) ? jvr::test::ReadFile(dir / "service.out") : "";
    for (const auto& e : fs::recursive_directory_iterator(home, ec)) {
      if (e.path().extension() == ".log") all += jvr::test::ReadFile(e.path());
    }
    return all;
  }
};

TEST_F(YDInService, PackageDroppedIntoTheSharingFolderIsImportedAndFiledUnderBack) {
  for (const bool sealed : {false, true}) {
    SCOPED_TRACE(sealed ? "sealed" : "plain");
    Clean();
    Prepare(sealed);
    const fs::path file = Package(Name(), Name() + ".xml", Xml(sealed ? 7 : 6), sealed, sharing);
    auto service = Start();
    EXPECT_TRUE(jvr::test::WaitUntil([&] { return fs::exists(import / "Back" / file.filename()); }, 60s))
        << ServiceOutput();
    EXPECT_EQ(Stored(), "1");
    service->Signal(SIGTERM);
    EXPECT_EQ(service->Wait(30s), 0) << ServiceOutput();
    fs::remove(import / "Back" / file.filename());
  }
}

// Killed in the middle of an import (its table held by another session), the service imports the
// package exactly once after a restart and files it under "Back".
TEST_F(YDInService, KilledInTheMiddleOfAnImportImportsThePackageOnceAfterARestart) {
  Prepare(false);
  TdmConnection holder;
  (void)ConnectYdTestDatabase(holder);
  holder.session().StartTransaction();
  holder.session().Execute("LOCK TABLE jvr_yd_payment_request IN ACCESS EXCLUSIVE MODE");
  const fs::path file = Package(Name(), Name() + ".xml", Xml(10));
  auto service = Start();
  // Registered in a unit of work of its own, the import itself waits for the held table.
  EXPECT_TRUE(jvr::test::WaitUntil(
      [&] {
        return !connection.session()
                    .Query(
                        "SELECT 1 FROM yd_in_package_receipt WHERE package_id = "
                        "'{7E57D000-0142-4000-8000-000000000010}'")
                    .Empty();
      },
      60s))
      << ServiceOutput();
  service->Signal(SIGKILL);
  EXPECT_EQ(service->Wait(30s), 128 + SIGKILL);
  holder.session().Rollback();
  EXPECT_TRUE(fs::exists(file)) << "the package stays queued";

  service = Start();
  EXPECT_TRUE(jvr::test::WaitUntil([&] { return fs::exists(import / "Back" / file.filename()); }, 60s))
      << ServiceOutput();
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(30s), 0);
  EXPECT_EQ(Stored(), "1");
  EXPECT_EQ(std::string(connection.session()
                            .Query("SELECT count_receipt || '|' || state FROM yd_in_package_receipt "
                                   "WHERE package_id = '{7E57D000-0142-4000-8000-000000000010}'")[0][0]
                            .Raw()),
            "2|1");
  bool workFolderLeft = false;
  for (const auto& e : fs::directory_iterator(import)) {
    workFolderLeft |= e.path().filename().string().rfind("$Temp_", 0) == 0;
  }
  EXPECT_FALSE(workFolderLeft);
}

}  // namespace
}  // namespace jvr::ydin
