#include <gtest/gtest.h>

#include "admin/common/main/LocalServices.h"
#include "admin/yd/YDAdminSide.h"
#include "tests/admin/common/ServiceComputerCases.h"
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
    jvr::test::InstallOnlyTheExportService(dir_.path(), "JVRYDOutSrvc", "JVR YD Out Srvc",
                                           "/opt/jvr/exchange/yd/JVRYDOutSrvc");
  }
  void TearDown() override {
    jvr::test::ForgetInstalledServices();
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
  jvr::test::ExpectAnInstalledServiceWithoutAComputerIsRegisteredForThisOne(
      [this](admincommon::SideService service) { return ServicePC(service); },
      [this](admincommon::SideService service) {
        return dm_->GetParam(service == admincommon::SideService::In ? "PC_SRV_NAME_YD_IN" : "PC_SRV_NAME_YD_OUT");
      },
      [this](const std::string& computer) { dm_->SetParam("PC_SRV_NAME_YD_OUT", computer); });
}

}  // namespace
}  // namespace jvr::ydadmin::test
