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
    return std::make_unique<jvr::test::ChildProcess>(JVR_YDIN_PROGRAM, std::vector<std::string>{"--home", home.string()},
                                                     dir / "service.out");
  }
  std::string ServiceOutput() const {
    std::string all = jvr::test::ReadFile(dir / "service.out");
    std::error_code ec;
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

}  // namespace
}  // namespace jvr::ydin
