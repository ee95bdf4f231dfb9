#include <gtest/gtest.h>

#include <filesystem>

#include "ComUnits/forms/ServiceHelpers.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "admin/common/main/LocalServices.h"
#include "platform/db/Session.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/admin/common/Sides.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::admincommon {
namespace {

// The web side over the real web database (its configuration parameters, as JVRAdmin reads and
// writes them), with only JVRWebInSrvc installed (a unit of the process backend). The computer
// parameters are emptied for the test and put back afterwards.
class WebLocalServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = session_->Query(
        "select param_name, param_val from jvr_exchange_params where param_name in ('PC_SRV_NAME_WEB_IN', "
        "'PC_SRV_NAME_WEB_OUT')");
    params_.set("PC_SRV_NAME_WEB_IN", "");
    params_.set("PC_SRV_NAME_WEB_OUT", "");
    std::filesystem::create_directories(dir_ / "units");
    jvr::test::WriteFile(dir_ / "units" / "JVRWebInSrvc.service",
                         "[Unit]\nDescription=JVR Web In Srvc\n[Service]\nExecStart=/opt/jvr/exchange/web/JVRWebInSrvc "
                         "--home " +
                             (dir_ / "home").string() + "\n");
    const auto units = dir_ / "units";
    comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
  }
  void TearDown() override {
    comunits::SetSvcBackendFactory({});
    (void)session_->Execute(
        "delete from jvr_exchange_params where param_name in ('PC_SRV_NAME_WEB_IN', 'PC_SRV_NAME_WEB_OUT')");
    for (int i = 0; i < before_.RowCount(); ++i) {
      const db::Value value = before_[i][1].IsNull() ? db::Value(db::Null{}) : db::Value(before_[i][1].AsString());
      (void)session_->Execute("insert into jvr_exchange_params (param_name, param_val) values (:n, :v)",
                              {{"n", before_[i][0].AsString()}, {"v", value}});
    }
  }

  jvr::test::TempDir dir_;
  std::unique_ptr<db::Session> session_ = jvr::test::OpenTestSession(jvr::test::Side::Web);
  SideParams params_{
      [this](const std::string& name) {
        return session_->Query("select jvr_utils__get_jvr_configs(:n) as V", {{"n", name}}).First("V").AsString();
      },
      [this](const std::string& name, const std::string& value) {
        (void)session_->Execute("select jvr_utils__set_jvr_configs(:n, :v)", {{"n", name}, {"v", value}});
      }};
  db::RowSet before_;
};

TEST_F(WebLocalServicesTest, AnInstalledServiceWithoutAComputerIsRegisteredForThisOne) {
  const std::string here = comunits::GetLocalComputerName();
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(ServiceComputer(test::kWebSide, SideService::In, params_), here);
  EXPECT_EQ(params_.get("PC_SRV_NAME_WEB_IN"), here);
  // Not installed here: nothing is stored.
  EXPECT_EQ(ServiceComputer(test::kWebSide, SideService::Out, params_), "");
  EXPECT_EQ(params_.get("PC_SRV_NAME_WEB_OUT"), "");

  const LocalServices services = DetectLocalServices(test::kWebSide, params_);
  EXPECT_EQ(services.Installed, 1);
  EXPECT_EQ(services.Registered, 1);
  // Registered for another computer: it stays so, and is not this computer's.
  params_.set("PC_SRV_NAME_WEB_IN", "OTHERPC");
  EXPECT_EQ(DetectLocalServices(test::kWebSide, params_).Registered, 0);
  EXPECT_EQ(params_.get("PC_SRV_NAME_WEB_IN"), "OTHERPC");
  // Registering stores this computer for the installed service only.
  EXPECT_EQ(RegisterLocalServices(test::kWebSide, services.Installed, params_), here);
  EXPECT_EQ(params_.get("PC_SRV_NAME_WEB_IN"), here);
  EXPECT_EQ(params_.get("PC_SRV_NAME_WEB_OUT"), "");
}

}  // namespace
}  // namespace jvr::admincommon
