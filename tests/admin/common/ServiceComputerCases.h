#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ComUnits/forms/ServiceHelpers.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "admin/common/main/LocalServices.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {

// Installs only the export service `unit` ("JVRYDOutSrvc"), described as `description`, from the
// program `exe` with its home `dir`/home: a unit of the process backend under `dir`/units, which
// the service-control widgets use until ForgetInstalledServices.
inline void InstallOnlyTheExportService(const std::filesystem::path& dir, const std::string& unit,
                                        const std::string& description, const std::string& exe) {
  const auto units = dir / "units";
  std::filesystem::create_directories(units);
  WriteFile(units / (unit + ".service"), "[Unit]\nDescription=" + description + "\n[Service]\nExecStart=" + exe +
                                             " --home " + (dir / "home").string() + "\n");
  comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
}

inline void ForgetInstalledServices() { comunits::SetSvcBackendFactory({}); }

// With only the export service installed and no computer stored for either service: the export
// service gets this computer, stored; the import service, not installed here, gets none and
// nothing is stored; a service registered for another computer stays so. `asked` is the computer
// as the main window asks for it, `stored` the parameter as the database holds it, `storeOut`
// stores the export service's computer.
inline void ExpectAnInstalledServiceWithoutAComputerIsRegisteredForThisOne(
    const std::function<std::string(admincommon::SideService)>& asked,
    const std::function<std::string(admincommon::SideService)>& stored,
    const std::function<void(const std::string& computer)>& storeOut) {
  using admincommon::SideService;
  ASSERT_FALSE(comunits::GetLocalComputerName().empty());
  EXPECT_EQ(asked(SideService::Out), comunits::GetLocalComputerName());
  EXPECT_EQ(stored(SideService::Out), comunits::GetLocalComputerName());
  // Not installed here: nothing is stored.
  EXPECT_EQ(asked(SideService::In), "");
  EXPECT_EQ(stored(SideService::In), "");
  // Registered for another computer: it stays so.
  storeOut("OTHERPC");
  EXPECT_EQ(asked(SideService::Out), "OTHERPC");
}

}  // namespace jvr::test
