// The decisions of the help texts and web names windows, without widgets.
#include <stdexcept>

#include <gtest/gtest.h>

#include "admin/web/help/HelpRules.h"

namespace jvr::webadmin::test {
namespace {

// Only the first three characters count, one for each module, and only a '1' checks its module. So
// "1" reads as 100, "1x1" reads as 101 and "0111" reads as 011. Writing always gives three
// characters.
TEST(HelpRules, EachFlagCharacterChecksItsModuleAndAMissingOneCountsAsUnchecked) {
  struct Case {
    const char* flags;
    HelpModules modules;
    const char* written;
  };
  const Case cases[] = {
      {"101", {true, false, true}, "101"},  // YD and the bonus club, not TQN
      {"010", {false, true, false}, "010"}, {"111", {true, true, true}, "111"},  {"1", {true, false, false}, "100"},
      {"", {false, false, false}, "000"},   {"1x1", {true, false, true}, "101"}, {"0111", {false, true, true}, "011"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpModulesOf(c.flags), c.modules) << c.flags;
    EXPECT_EQ(HelpFlags(HelpModulesOf(c.flags)), c.written) << c.flags;
  }
}

TEST(HelpRules, TheEditorTakesANamedItemWithAtLeastOneModule) {
  struct Case {
    HelpItem item;
    bool accepted;
  };
  const Case cases[] = {
      {{"Name", "", {true, false, false}}, true},       {{"Name", "Text", {false, false, true}}, true},
      {{"Name", "Text", {false, false, false}}, false}, {{"", "Text", {true, true, true}}, false},
      {{"   ", "Text", {true, true, true}}, false},     {{" \u00E9 ", "", {false, true, false}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpItemAcceptable(c.item), c.accepted) << c.item.name;
}

// The cases show ids up to 9999 as shipped and 10000 and above as added. A shipped item may change
// only its description, an added one may change anything, and an unchanged item is allowed
// whatever its id.
TEST(HelpRules, OnlyAChangedItemIsStoredAndAShippedOneKeepsItsNameAndModules) {
  const HelpItem stored{"Name", "Text", {true, false, true}};
  struct Case {
    const char* what;
    int id;
    HelpItem edited;
    bool changed;
    bool allowed;
  };
  const Case cases[] = {
      {"nothing, shipped", 1, stored, false, true},
      {"description, shipped", 9999, {"Name", "Other", {true, false, true}}, true, true},
      {"name, shipped", 9999, {"Other", "Text", {true, false, true}}, true, false},
      {"modules, shipped", 1, {"Name", "Text", {true, true, true}}, true, false},
      {"name, added", 10000, {"Other", "Text", {true, false, true}}, true, true},
      {"modules, added", 10001, {"Name", "Text", {false, true, false}}, true, true},
      {"nothing, added", 10000, stored, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpItemChanged(stored, c.edited), c.changed) << c.what;
    EXPECT_EQ(HelpChangeAllowed(c.id, stored, c.edited), c.allowed) << c.what;
  }
}

TEST(HelpRules, DeleteIsOfferedForAnAdministratorsItemOfAnOpenList) {
  struct Case {
    bool open;
    bool rows;
    int id;
    bool offered;
  };
  // Delete is offered only when all three hold: the list is open, it has rows, and the current id
  // is at least 10000. For example, open with rows and id 9999 is not offered.
  const Case cases[] = {
      {true, true, 10000, true}, {true, true, 9999, false}, {true, true, 1, false},
      {true, false, 0, false},   {false, false, 0, false},  {false, true, 10000, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpDeleteOffered(c.open, c.rows, c.id), c.offered) << c.open << c.rows << " " << c.id;
  }
}

// The id is type * 100 + number. For example, type 2 and number 5 give 205, and type 98 and number
// 0 give 9800.
TEST(HelpRules, ASchemesPhraseIdIsItsTypeTimesAHundredPlusItsNumber) {
  EXPECT_EQ(SchemePhraseId(2, 5), 205);
  EXPECT_EQ(SchemePhraseId(98, 0), 9800);
  EXPECT_EQ(SchemePhraseId(1, 99), 199);
  // Each number outside 0 to 99 must throw std::invalid_argument with the exact message checked
  // below. ADD_FAILURE is reached only if no exception is thrown.
  for (const int number : {100, 105, -1}) {
    try {
      (void)SchemePhraseId(2, number);
      ADD_FAILURE() << number;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "scheme number " + std::to_string(number) + " lies outside 0 to 99");
    }
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
