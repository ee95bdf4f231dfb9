/*
 * Feeds ParseStartSwitches a table of command lines and checks both switches for each: a switch is
 * found in any letter case and anywhere inside the first argument, and nothing after that argument
 * counts.
 */
#include <gtest/gtest.h>

#include "admin/common/main/StartArguments.h"

namespace jvr::webadmin {
namespace {

struct ArgumentsCase {
  std::vector<std::string> args;
  bool scheme;
  bool registerMode;
};

// JVRAdmin's command line is the switches both programs share.
TEST(StartArgumentsTest, OnlyTheFirstArgumentCountsInAnyLetterCaseAndAnywhereInside) {
  const ArgumentsCase cases[] = {
      {{}, false, false},
      {{"/scheme"}, true, false},
      {{"/SCHEME"}, true, false},
      {{"x/Scheme-y"}, true, false},
      {{"/register"}, false, true},
      {{"--/REGISTER"}, false, true},
      {{"/scheme/register"}, true, true},
      {{"/other", "/register"}, false, false},
      {{"/other", "/scheme"}, false, false},
  };
  for (const auto& c : cases) {
    const admincommon::StartSwitches start = admincommon::ParseStartSwitches(c.args);
    // An empty command line is labelled (none) so each failure message still names its case.
    const std::string shown = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(start.Scheme, c.scheme) << shown;
    EXPECT_EQ(start.Register, c.registerMode) << shown;
  }
}

}  // namespace
}  // namespace jvr::webadmin
