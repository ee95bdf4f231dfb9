/*
 * Tests reading and writing single exchange parameters by kind. A stored text is parsed into an
 * int, bool or string member; a text that cannot be parsed gives the default and a single warning.
 * Values are written back as text: bytes clamped to 0..255, flags as 1 or 0, scrambled texts as
 * hexadecimal. A dialog-shown text reads back to the same shown text. FieldOf picks the member of
 * Values that matches a kind, so each case only names its kind.
 */
#include "admin/common/config/ExchangeParam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jvr::admincommon {
namespace {

struct Values {
  int number = -7;
  bool flag = true;
  std::string text = "before";
};

// Integer and Byte share the int member, and Flag takes the bool. Text and Scrambled break out of
// the switch to the string returned after it.
ParamField FieldOf(ParamKind kind, Values& v) {
  switch (kind) {
    case ParamKind::Integer:
    case ParamKind::Byte:
      return &v.number;
    case ParamKind::Flag:
      return &v.flag;
    case ParamKind::Text:
    case ParamKind::Scrambled:
      break;
  }
  return &v.text;
}

TEST(ExchangeParam, StoredTextsAreReadByTheirKindAndWhatCannotBeReadIsSaidOnce) {
  struct Case {
    ParamKind kind;
    std::string stored;
    std::string def;
    std::string read;  // the value read, as its stored text
    std::string warning;
  };
  const Case cases[] = {
      {ParamKind::Integer, "42", "5", "42", ""},
      {ParamKind::Integer, "+42", "5", "42", ""},
      {ParamKind::Integer, "-3", "5", "-3", ""},
      {ParamKind::Integer, " 42", "5", "5", "Parameter P holds \" 42\", which is not a whole number: 5 is used"},
      {ParamKind::Integer, "4x", "5", "5", "Parameter P holds \"4x\", which is not a whole number: 5 is used"},
      {ParamKind::Integer, "99999999999", "5", "5",
       "Parameter P holds \"99999999999\", which is not a whole number: 5 is used"},
      {ParamKind::Byte, "255", "0", "255", ""},
      {ParamKind::Byte, "256", "0", "0",
       "Parameter P holds \"256\", which is not a whole number from 0 to 255: 0 is used"},
      {ParamKind::Byte, "-1", "0", "0",
       "Parameter P holds \"-1\", which is not a whole number from 0 to 255: 0 is used"},
      {ParamKind::Flag, "1", "0", "1", ""},
      {ParamKind::Flag, "0", "1", "0", ""},
      {ParamKind::Flag, "yes", "1", "0", ""},
      {ParamKind::Text, "Export", "", "Export", ""},
      {ParamKind::Scrambled, "ZZ", "", "", "Parameter P is not scrambled hexadecimal text: it is read as empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Values values;
    std::vector<std::string> warnings;
    ReadExchangeParam("P", c.def, c.kind, c.stored, FieldOf(c.kind, values), &warnings);
    EXPECT_EQ(ExchangeParamText(c.kind, FieldOf(c.kind, values)), c.read);
    EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    // Reading again with no warning list must still run through the same failing inputs without
    // harm.
    ReadExchangeParam("P", c.def, c.kind, c.stored, FieldOf(c.kind, values), nullptr);  // no list: no harm
  }
}

TEST(ExchangeParam, AScrambledValueIsStoredAsHexAndReadBackAsItWas) {
  Values values;
  values.text = "p@ss;wörd\x01";
  const std::string stored = ExchangeParamText(ParamKind::Scrambled, &values.text);
  EXPECT_NE(stored, values.text);
  // The stored form holds only upper-case hexadecimal digits, even for the non-ASCII letter and
  // the control byte in the value.
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  Values back;
  std::vector<std::string> warnings;
  ReadExchangeParam("P", "", ParamKind::Scrambled, stored, &back.text, &warnings);
  EXPECT_EQ(back.text, values.text);
  EXPECT_TRUE(warnings.empty());
}

TEST(ExchangeParam, AByteIsStoredWithinItsRange) {
  Values values;
  values.number = 300;
  // 300 is clamped to 255 and -4 to 0 as a Byte, while the same -4 is stored as it is as an
  // Integer.
  EXPECT_EQ(ExchangeParamText(ParamKind::Byte, &values.number), "255");
  values.number = -4;
  EXPECT_EQ(ExchangeParamText(ParamKind::Byte, &values.number), "0");
  EXPECT_EQ(ExchangeParamText(ParamKind::Integer, &values.number), "-4");
}

TEST(ExchangeParam, AFlagInAWholeNumberIsOneForTheText1AloneAndIsStoredAs1Or0) {
  struct Case {
    std::string stored;
    int read;
    std::string saved;
  };
  // For an int member only the exact text "1" reads as 1. "+1", "2", "yes" and the empty text all
  // read as 0, and none of them warns.
  const Case cases[] = {{"1", 1, "1"}, {"0", 0, "0"}, {"", 0, "0"}, {"2", 0, "0"}, {"yes", 0, "0"}, {"+1", 0, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Values values;
    std::vector<std::string> warnings;
    ReadExchangeParam("P", "1", ParamKind::Flag, c.stored, &values.number, &warnings);
    EXPECT_EQ(values.number, c.read);
    EXPECT_EQ(ExchangeParamText(ParamKind::Flag, &values.number), c.saved);
    EXPECT_TRUE(warnings.empty());
  }
  Values values;
  values.number = 2;  // a member the program set otherwise than a check box would
  EXPECT_EQ(ExchangeParamText(ParamKind::Flag, &values.number), "0");
}

TEST(ExchangeParam, ADialogShowsAMemberByItsTypeAndReadsItBack) {
  struct Case {
    ParamKind kind;  // the member: a number, a flag or a text
    std::string shown;
    std::string def;
    std::string read;  // the member after reading, as the dialog shows it
  };
  const Case cases[] = {
      {ParamKind::Integer, "42", "5", "42"},
      {ParamKind::Integer, "-3", "5", "-3"},
      {ParamKind::Integer, "", "5", "5"},
      {ParamKind::Integer, "x", "1", "1"},
      {ParamKind::Flag, "1", "0", "1"},
      {ParamKind::Flag, "0", "1", "0"},
      {ParamKind::Flag, "", "1", "0"},
      {ParamKind::Text, "/srv/jvr/Обмен", "Sharing", "/srv/jvr/Обмен"},
      {ParamKind::Scrambled, "пароль", "", "пароль"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Values values;
    ReadShownExchangeParam(c.shown, c.def, FieldOf(c.kind, values));
    EXPECT_EQ(ExchangeParamShown(FieldOf(c.kind, values)), c.read);
  }
}

}  // namespace
}  // namespace jvr::admincommon
