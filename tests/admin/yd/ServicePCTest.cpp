#include <gtest/gtest.h>

#include "ComUnits/forms/ServiceHelpers.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "admin/common/main/LocalServices.h"
#include "admin/yd/YDAdminSide.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/admin/yd/YDAdminTestDb.h"

namespace jvr::ydadmin::test {
namespace {

// Only JVRYDOutSrvc is installed (a unit of the process backend); the computer parameters are
// emptied for the test and put back afterwards.
class ServicePCTest : public ConnectedAdmin {
 protected:
  void SetUp() override {
    in_ = OwnerValue("select jvr_export_out_pack__get_jvr_param('PC_SRV_NAME_YD_IN')");
    out_ = OwnerValue("select jvr_export_out_pack__get_jvr_param('PC_SRV_NAME_YD_OUT')");
    ConnectedAdmin::SetUp();
    dm_->SetParam("PC_SRV_NAME_YD_IN", "");
    dm_->SetParam("PC_SRV_NAME_YD_OUT", "");
    std::filesystem::create_directories(dir_ / "units");
    jvr::test::WriteFile(
        dir_ / "units" / "JVRYDOutSrvc.service",
        "[Unit]\nDescription=JVR YD Out Srvc\n[Service]\nExecStart=/opt/jvr/exchange/yd/JVRYDOutSrvc --home " +
            (dir_ / "home").string() + "\n");
    const auto units = dir_ / "units";
    comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
  }
  void TearDown() override {
    comunits::SetSvcBackendFactory({});
    if (dm_ && dm_->Connected()) {
      dm_->SetParam("PC_SRV_NAME_YD_IN", in_);
      dm_->SetParam("PC_SRV_NAME_YD_OUT", out_);
    }
  }
  // The computer of a YD service, as the main window asks for it.
  std::string ServicePC(admincommon::SideService service) {
    return admincommon::ServiceComputer(kYdSide, service, dm_->Params());
  }
  std::string in_, out_;
};

TEST_F(ServicePCTest, AnInstalledServiceWithoutAComputerIsRegisteredForThisOne) {
  ASSERT_FALSE(comunits::GetLocalComputerName().empty());
  EXPECT_EQ(ServicePC(admincommon::SideService::Out), comunits::GetLocalComputerName());
  EXPECT_EQ(dm_->GetParam("PC_SRV_NAME_YD_OUT"), comunits::GetLocalComputerName());
  // Not installed here: nothing is stored.
  EXPECT_EQ(ServicePC(admincommon::SideService::In), "");
  EXPECT_EQ(dm_->GetParam("PC_SRV_NAME_YD_IN"), "");
  // Registered for another computer: it stays so.
  dm_->SetParam("PC_SRV_NAME_YD_OUT", "OTHERPC");
  EXPECT_EQ(ServicePC(admincommon::SideService::Out), "OTHERPC");
}

}  // namespace
}  // namespace jvr::ydadmin::test
