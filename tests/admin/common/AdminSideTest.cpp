#include <gtest/gtest.h>

#include "ComUnits/forms/SchemeIni.h"
#include "admin/common/config/ServiceKeys.h"
#include "platform/text/IniFile.h"
#include "tests/admin/common/Sides.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon {
namespace {

TEST(AdminSide, TheYdSideHasOneImportContainerAndTheWebSideOnePerEmitent) {
  EXPECT_EQ(KeyContainerName(test::kYdSide), "HYP_VT_SSTQJL");
  EXPECT_EQ(KeyContainerName(test::kYdSide, 42), "HYP_VT_SSTQJL");
  EXPECT_EQ(KeyContainerName(test::kWebSide, 42), "JVR_WEB_42");
  EXPECT_EQ(KeyContainerName(test::kWebSide, 7001), "JVR_WEB_7001");
}

// A fresh ini file makes the program's own default schema active; the schema chooser keeps its own.
TEST(AdminSide, AFreshIniFileMakesTheProgramsDefaultSchemaActive) {
  struct Case {
    const char* defaultScheme;
    const char* active;
  };
  for (const Case& c :
       {Case{test::kYdSide.defaultScheme.data(), "KELMARIX5"}, Case{test::kWebSide.defaultScheme.data(), "JVR"},
        Case{comunits::kDefaultScheme, "KELMARIX5"}}) {
    jvr::test::TempDir dir;
    text::IniFile ini(dir / "program.ini");
    EXPECT_EQ(comunits::ActiveSchemeIn(ini, c.defaultScheme), c.active);
    EXPECT_EQ(ini.ReadString("SCHEMES", c.active, ""), "1");
    // Once one is active, the default no longer counts.
    EXPECT_EQ(comunits::ActiveSchemeIn(ini, "OTHER"), c.active);
  }
  jvr::test::TempDir dir;
  text::IniFile ini(dir / "chooser.ini");
  EXPECT_EQ(comunits::ActiveSchemeIn(ini), "KELMARIX5");
}

}  // namespace
}  // namespace jvr::admincommon
