// The main window's decisions without widgets: rights by user, the client filter, the status
// panels, the portal languages' tags and the parameters it reads.
#include <gtest/gtest.h>

#include <algorithm>

#include "admin/web/WebAdminTexts.h"

#include "admin/common/ConnectErrors.h"
#include "admin/web/main/ClientFilter.h"
#include "admin/web/main/MainPanels.h"
#include "admin/web/main/UserRights.h"

namespace jvr::webadmin::test {
namespace {

// Each user name maps to a set of hidden actions and four flags. Only the administrator keeps the
// connection file, and only the operator and the administrator see all emitents.
TEST(UserRightsTest, OperatorAndManagersLosePartsOfTheWindow) {
  struct Case {
    const char* user;
    std::vector<std::string> hidden;
    bool programLanguages;
    bool webLanguages;
    bool allEmitents;
    bool connectionFile;
  };
  // The regional administrator's user is expected to hide seven actions and to lose both the
  // portal languages and all emitents.
  const Case cases[] = {
      {"JVR_OPERATOR",
       {"acSettings", "acEmitentSelect", "acPOSes", "acTrnTypes", "acHelp", "actManager"},
       false,
       false,
       true,
       false},
      {"WGE_SFEHXQN",
       {"acSettings", "acHelp", "acSchemesForWeb", "acTermsForWeb", "acTrnTypeGroup", "actManager", "acArchiveCoupons"},
       true,
       false,
       false,
       false},
      {"JVR_USER", {}, true, true, true, true},
      // The window compares the upper-cased name: a lower-case one is not the operator (nor the
      // administrator).
      {"jvr_operator", {}, true, true, true, false},
  };
  // The name compared is the one given in each case, traced so a failure names it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    const UserRights rights = RightsOf(c.user);
    EXPECT_EQ(rights.hiddenActions, c.hidden);
    EXPECT_EQ(rights.programLanguages, c.programLanguages);
    EXPECT_EQ(rights.webLanguages, c.webLanguages);
    EXPECT_EQ(rights.allEmitents, c.allEmitents);
    EXPECT_EQ(rights.connectionFile, c.connectionFile);
    // Only actions that every user is given first are ever taken away.
    for (const std::string& action : rights.hiddenActions) {
      // Every hidden action must be one listed by RightsActions.
      EXPECT_NE(std::find(RightsActions().begin(), RightsActions().end(), action), RightsActions().end()) << action;
    }
  }
}

TEST(ClientFilterTest, EveryChoiceHidesTheBonusClients) {
  struct Case {
    ClientFilterChoice choice;
    const char* filter;
    bool recharge;
    bool fuel;
  };
  // The filter text is an optional petrol type condition, then an optional tqn condition, then
  // clientisbonus = 0 in every case. Source 1 (loyalty) drops both the recharge and fuel request
  // columns. The other two sources keep both.
  const Case cases[] = {
      {{0, 2}, "(clientistqn = 0) AND (clientisbonus = 0)", true, true},
      {{1, 2}, "(clientistqn = 1) AND (clientisbonus = 0)", false, false},
      {{2, 2}, "(clientisbonus = 0)", true, true},
      {{0, 0}, "wbc_petrol_type_id = 1 AND (clientistqn = 0) AND (clientisbonus = 0)", true, true},
      {{2, 1}, "wbc_petrol_type_id = 2 AND (clientisbonus = 0)", true, true},
      {{1, 0}, "wbc_petrol_type_id = 1 AND (clientistqn = 1) AND (clientisbonus = 0)", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(ClientFilterText(c.choice), c.filter);
    EXPECT_EQ(RequestColumnsOf(c.choice.source).recharge, c.recharge);
    EXPECT_EQ(RequestColumnsOf(c.choice.source).fuel, c.fuel);
  }
}

TEST(MainPanelsTest, StatusPanelsAreLabelsWithTheirValues) {
  // The five values are given in the order server, user, schema, emitent and branch. Each panel
  // reads as its label, ": ", and then the value.
  const auto texts = StatusPanelTexts({"db.example", "JVR_USER", "JVR", "9701", "0"});
  EXPECT_EQ(texts[0], rstrServer + ": db.example");
  EXPECT_EQ(texts[1], rstrUser + ": JVR_USER");
  EXPECT_EQ(texts[2], vrstrActiveSheme + ": JVR");
  EXPECT_EQ(texts[3], rstrEmitent + ": 9701");
  EXPECT_EQ(texts[4], rstrBranch + ": 0");
}

TEST(MainPanelsTest, WebLanguageTagsCarryTheLanguageTimes256) {
  // A tag is the language id times 256, so 25 * 256 = 6400, and WebLanguageOfTag maps 6400 back to
  // 25.
  EXPECT_EQ(WebLanguageTag(25), 6400);
  EXPECT_EQ(WebLanguageOfTag(6400), 25);
  EXPECT_EQ(WebLanguageOfTag(WebLanguageTag(9)), 9);
  // A tag below 256 names no language.
  EXPECT_EQ(WebLanguageOfTag(0), std::nullopt);
  // 255 / 256 would give language 0, but a tag below 256 yields no language at all.
  EXPECT_EQ(WebLanguageOfTag(255), std::nullopt);
}

TEST(MainPanelsTest, OnlyVersionsBeginningWith2920AreAccepted) {
  struct Case {
    const char* version;
    bool accepted;
  };
  const Case cases[] = {{"2.9.2.0", true}, {"2.9.2.0.5", true}, {"2.9.2.1", false}, {"2.9.2", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(admincommon::VersionAccepted(c.version), c.accepted) << c.version;
}

}  // namespace
}  // namespace jvr::webadmin::test
