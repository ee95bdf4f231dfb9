// The client windows' decisions without widgets: which right a client is offered, how the group
// edit's arguments follow from its boxes, the description's line breaks and the login field's rule.
#include <gtest/gtest.h>

#include <string>

#include "admin/web/clients/ClientRules.h"
#include "admin/web/clients/ClientsCalls.h"

namespace jvr::webadmin::test {
namespace {

// Walks ClientRightRules in its own order, so adding, dropping or reordering a rule fails here
// first; each row gives RightOffered for the four pairs of client flags, with the rule's column
// naming a failure.
TEST(ClientRules, EachRightIsOfferedToTheClientsItsRuleNames) {
  struct Case {
    ClientRight right;
    // plain is neither flag, tqn the first flag only, bonus the second only, both the two
    // together; DR, for example, is offered to plain and bonus clients, LostCard to all four.
    bool plain, tqn, bonus, both;
  };
  const Case cases[] = {
      {ClientRight::DR, true, false, true, false},
      {ClientRight::DD, true, false, false, false},
      {ClientRight::ChOnlParams, true, false, false, false},
      {ClientRight::OIL, true, false, false, false},
      {ClientRight::ChangeHolder, true, false, false, false},
      {ClientRight::LostCard, true, true, true, true},
  };
  // The size is asserted first so that the loop below never indexes past the rule list.
  ASSERT_EQ(ClientRightRules().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ClientRightRule& rule = ClientRightRules()[i];
    // The right is asserted before the flags so that a reordered list is reported as such rather
    // than as wrong answers.
    ASSERT_EQ(rule.right, cases[i].right) << i;
    EXPECT_EQ(RightOffered(rule, false, false), cases[i].plain) << rule.column;
    EXPECT_EQ(RightOffered(rule, true, false), cases[i].tqn) << rule.column;
    EXPECT_EQ(RightOffered(rule, false, true), cases[i].bonus) << rule.column;
    EXPECT_EQ(RightOffered(rule, true, true), cases[i].both) << rule.column;
  }
}

// The whole text must be an integer, optionally signed and with blanks around it: "1 " and " 1"
// give 1, while "1a", "1.0", "yes" and "" give 0.
TEST(ClientRules, AParameterThatIsNoNumberCountsAsZero) {
  const std::pair<const char*, int> cases[] = {{"1", 1},   {"0", 0},  {"2", 2},  {"-1", -1}, {"", 0},
                                               {"yes", 0}, {"1 ", 1}, {" 1", 1}, {"1a", 0},  {"1.0", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParamInt(text), value) << '"' << text << '"';
}

// Positions 0 to 4 of the state list map to states 1 to 5 (position 4 gives 5); -1 for no choice
// and 5 past the end both give 0.
TEST(ClientRules, AStateOutsideTheListIsSentAsZero) {
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 1}, {1, 2}, {4, 5}, {5, 0}};
  for (const auto& [position, state] : cases) EXPECT_EQ(StateOfPosition(position), state) << position;
}

// Each case is a stored text, the memo shown for it, the memo after the user's edit and what is
// stored after that edit.
TEST(ClientRules, TheDescriptionKeepsItsLineBreaks) {
  struct Case {
    const char* stored;
    const char* memo;
    const char* memoAfterEdit;
    const char* storedAfterEdit;
  };
  const Case cases[] = {
      // Unchanged text comes back as it was stored, whichever line breaks it has.
      {"first\r\nsecond", "first\nsecond", "first\nsecond", "first\r\nsecond"},
      {"first\nsecond\r", "first\nsecond\n", "first\nsecond\n", "first\nsecond\r"},
      // A changed text keeps its lines, joined as the program writes them; nothing is trimmed.
      {"first\r\nsecond", "first\nsecond", "first\nsecond\nthird ", "first\r\nsecond\r\nthird "},
      {"", "", "  one line", "  one line"},
      {"gone", "gone", "", ""},
  };
  // An unchanged memo gives back the stored bytes exactly, even a lone "\r" that the memo shows as
  // "\n"; a changed memo is stored with "\r\n" between its lines.
  for (const Case& c : cases) {
    EXPECT_EQ(DescriptionForMemo(c.stored), c.memo) << c.stored;
    EXPECT_EQ(DescriptionToStore(c.stored, c.memoAfterEdit), c.storedAfterEdit) << c.stored;
  }
  // A line break counts two, as the stored "\r\n"; a Cyrillic letter counts one, while "ë", the
  // check mark and the emoji count six, six and twelve, so "Zoë" is 1 + 1 + 6 = 8.
  const std::pair<const char*, int> lengths[] = {{"ab\ncd", 6}, {"вторая", 6},      {"Zoë", 8},
                                                 {"\u2713", 6}, {"\U0001F600", 12}, {"", 0}};
  for (const auto& [memo, length] : lengths) EXPECT_EQ(StoredDescriptionLength(memo), length) << memo;
}

// '!' and '~' are the first and last printable ASCII signs after the blank, so these cases check
// both ends of the accepted range.
TEST(ClientRules, TheLoginFieldTakesLatinLettersDigitsAndSignsOnly) {
  for (const char32_t c : {U'a', U'Z', U'0', U'-', U'_', U'@', U'!', U'~'})
    EXPECT_TRUE(LoginCharAllowed(c)) << static_cast<unsigned>(c);
  // The rejected signs are the blank, a control sign, DEL, the first code past ASCII, the no-break
  // space, Cyrillic letters and an accented Latin letter.
  for (const char32_t c : {U' ', U'\t', U'\x7F', U'\x80', U'\xA0', U'ж', U'Ё', U'é'}) {
    EXPECT_FALSE(LoginCharAllowed(c)) << static_cast<unsigned>(c);
  }
}

// A caption that already ends in ": " is not given a second colon; an empty caption leaves the
// error alone.
TEST(ClientRules, ACaptionAndAnErrorAreJoinedByOneColon) {
  EXPECT_EQ(JoinMessage("Ошибка обновления клиента: ", "refused"), "Ошибка обновления клиента: refused");
  EXPECT_EQ(JoinMessage("Ошибка обновления логина", "refused"), "Ошибка обновления логина: refused");
  EXPECT_EQ(JoinMessage("", "refused"), "refused");
}

// The same change goes to five clients; only the client's flags, its e-mail and the right
// parameters differ between the cases.
TEST(GroupEditArguments, ABoxLeftGreyedOrNotOfferedLeavesItsPropertyAlone) {
  GroupChange change;
  // Right boxes in ClientRightRules order; nullopt is a greyed box and is never sent, true and
  // false are sent as 1 and 0.
  change.rights = {true, false, true, std::nullopt, false, true};
  change.updateEmail = false;
  change.testClient = true;
  // Every right's parameter is 1, so only the client's flags decide what is offered.
  const RightParams all{1, 1, 1, 1, 1, 1};
  struct Case {
    const char* name;
    GroupClient client;
    RightParams params;
    std::array<std::optional<int>, kClientRightCount> rights;
    std::optional<int> updateEmail;
  };
  // The loyalty client gets only LostCard and the bonus client DR and LostCard, as the first
  // test's table offers them; without an e-mail, updateEmail is dropped even though its box says
  // false.
  const Case cases[] = {
      {"a plain client", {1, false, false, true}, all, {1, 0, 1, std::nullopt, 0, 1}, 0},
      {"a loyalty client",
       {1, true, false, true},
       all,
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1},
       0},
      {"a bonus client",
       {1, false, true, true},
       all,
       {1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1},
       0},
      {"a client without e-mail", {1, false, false, false}, all, {1, 0, 1, std::nullopt, 0, 1}, std::nullopt},
      {"parameters off",
       {1, false, false, true},
       {0, 2, 1, 1, -1, 0},
       {std::nullopt, std::nullopt, 1, std::nullopt, std::nullopt, std::nullopt},
       0},
  };
  // State and description were never set in the change, so every client gets them as absent;
  // testClient true is sent as 1.
  for (const Case& c : cases) {
    const GroupArguments args = GroupEditArguments(c.client, change, c.params);
    EXPECT_EQ(args.rights, c.rights) << c.name;
    EXPECT_EQ(args.updateEmail, c.updateEmail) << c.name;
    EXPECT_EQ(args.testClient, 1) << c.name;
    EXPECT_FALSE(args.state) << c.name;
    EXPECT_FALSE(args.description) << c.name;
  }
}

// A default GroupChange is empty, but setting any field, even to "" or to false, counts as a
// choice.
TEST(GroupEditArguments, AnEmptyDescriptionIsSentAsEmptyStringAndNoChangeIsEmpty) {
  GroupChange change;
  EXPECT_TRUE(change.Empty());
  change.description = "";
  EXPECT_FALSE(change.Empty());
  // An empty description is sent as the literal "EmptyString"; a non-empty one is sent exactly as
  // given, "\r\n" included.
  EXPECT_EQ(GroupEditArguments({7, false, false, true}, change, {}).description, "EmptyString");
  change.description = "kept\r\ntext";
  change.state = 3;
  const GroupArguments args = GroupEditArguments({7, false, false, true}, change, {});
  EXPECT_EQ(args.id, 7);
  EXPECT_EQ(args.description, "kept\r\ntext");
  EXPECT_EQ(args.state, 3);
  GroupChange onlyTest;
  onlyTest.testClient = false;
  EXPECT_FALSE(onlyTest.Empty());
}

}  // namespace
}  // namespace jvr::webadmin::test
