/*
 * Checks ParseStartArguments against a table of argument lists. Only the first argument is
 * examined. Within it, /scheme, /register and /source are matched anywhere regardless of case, so
 * "-x/Register/Source" turns on two flags while a second argument is ignored.
 */
#include <gtest/gtest.h>

#include "admin/yd/start/YDAdminProgram.h"

namespace jvr::ydadmin {
namespace {

TEST(StartArgumentsTest, OnlyTheFirstArgumentCountsAndItsSwitchesAreSubstringsInAnyCase) {
  struct Case {
    std::vector<std::string> args;
    bool scheme, reg, source;
  };
  const Case cases[] = {
      {{}, false, false, false},
      {{"/scheme"}, true, false, false},
      {{"/SCHEME"}, true, false, false},
      {{"/register"}, false, true, false},
      {{"-x/Register/Source"}, false, true, true},
      {{"/register", "/source"}, false, true, false},
      {{"other", "/scheme"}, false, false, false},
      {{"/source"}, false, false, true},
  };
  for (const auto& c : cases) {
    const StartArguments got = ParseStartArguments(c.args);
    const std::string name = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(got.Scheme, c.scheme) << name;
    EXPECT_EQ(got.Register, c.reg) << name;
    EXPECT_EQ(got.Source, c.source) << name;
  }
}

}  // namespace
}  // namespace jvr::ydadmin
