/*
 * Checks the escape codec from both sides: each encode case must also decode back to its input,
 * and decode-only cases cover input the encoder never writes, such as lowercase hex, malformed
 * escapes, lone surrogates and raw single-byte text. Two more tests check EscapedLength, the
 * length of a text once escaped, and HexToIntDef, which falls back to zero.
 */
#include <gtest/gtest.h>

#include "platform/text/UnicodeEscapes.h"

namespace jvr::text {
namespace {

// The name becomes the test's suffix through the instantiation's name generator, so it must stay
// unique and use only letters, digits and underscores.
struct EncodeCase {
  const char* name;
  std::string input;
  std::string encoded;
};

class EncodeUnicodeEscapesTest : public ::testing::TestWithParam<EncodeCase> {};

// The same pair is checked in both directions: whatever the encoder writes must read back to
// exactly the input.
TEST_P(EncodeUnicodeEscapesTest, EncodesAndDecodesBack) {
  const auto& c = GetParam();
  EXPECT_EQ(EncodeUnicodeEscapes(c.input), c.encoded);
  EXPECT_EQ(DecodeUnicodeEscapes(c.encoded), c.input);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeUnicodeEscapesTest,
    ::testing::Values(EncodeCase{"CyrillicWordStaysItself", "Привет, мир", "Привет, мир"},
                      EncodeCase{"AsciiStaysItself", "abc 123 \\ x", "abc 123 \\ x"},
                      EncodeCase{"EAcuteIsEscaped", "caf\u00e9", "caf\\u00E9"},
                      EncodeCase{"EuroSignIsEscaped", "\u20ac5", "\\u20AC5"},
                      // Windows-1251 lacks A-umlaut: escaped rather than lost to "?".
                      EncodeCase{"AUmlautIsEscapedNotLost", "\u00c4", "\\u00C4"},
                      // Kept-range characters that Windows-1251 holds stay as they are.
                      EncodeCase{"Latin1SignsCp1251HoldsStay", "\u00a7\u00b0\u00ab\u00bb", "\u00a7\u00b0\u00ab\u00bb"},
                      // Kept-range characters that Windows-1251 lacks are escaped.
                      EncodeCase{"InvertedQuestionMarkIsEscaped", "\u00bf", "\\u00BF"},
                      EncodeCase{"CyrillicOutsideCp1251IsEscaped", "\u0462", "\\u0462"},
                      EncodeCase{"GreekIsEscaped", "\u03a9", "\\u03A9"},
                      EncodeCase{"AboveBmpIsSurrogatePair", "\U0001F600", "\\uD83D\\uDE00"},
                      EncodeCase{"EmptyStaysEmpty", "", ""},
                      // A typed backslash that readers would take for the start of an escape is escaped itself.
                      EncodeCase{"TypedPathKeepsItsBackslash", "C:\\users", "C:\\u005Cusers"},
                      EncodeCase{"TypedEscapeComesBackAsTyped", "\\u00E9", "\\u005Cu00E9"},
                      EncodeCase{"OnlyTheBackslashBeforeUIsEscaped", "\\\\u", "\\\\u005Cu"},
                      EncodeCase{"BackslashBeforeEscapedCharacterStays", "\\\u00e9", "\\\\u00E9"},
                      EncodeCase{"TrailingBackslashStays", "dir\\", "dir\\"}),
    [](const auto& info) { return info.param.name; });

// One-way cases: their inputs are not what the encoder writes, so only decoding is checked.
struct DecodeCase {
  const char* name;
  std::string input;
  std::string decoded;
};

class DecodeUnicodeEscapesTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUnicodeEscapesTest, Decodes) { EXPECT_EQ(DecodeUnicodeEscapes(GetParam().input), GetParam().decoded); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUnicodeEscapesTest,
    ::testing::Values(DecodeCase{"LowerCaseDigits", "\\u00e9", "\u00e9"},
                      DecodeCase{"EscapeWithNothingAfterIsNul", "a\\u", std::string("a\0", 2)},
                      DecodeCase{"NonHexIsNulAndConsumesSix", "\\uZZZZb", std::string("\0b", 2)},
                      DecodeCase{"CapitalUIsLiteral", "\\U00E9", "\\U00E9"},
                      DecodeCase{"SurrogatePairJoins", "\\uD83D\\uDE00!", "\U0001F600!"},
                      DecodeCase{"LoneHighSurrogateIsReplacement", "\\uD83Dx", "\ufffdx"},
                      DecodeCase{"LoneLowSurrogateIsReplacement", "\\uDE00", "\ufffd"},
                      DecodeCase{"RawCp1251BytesAreRead", "\xcf\xf0\xe8", "При"},
                      DecodeCase{"PlainTextStaysAsItIs", "ООО «Альфа» \"Бета\" № 5 – ок",
                                 "ООО «Альфа» \"Бета\" № 5 – ок"},
                      DecodeCase{"BackslashesNotBeforeUStay", "C:\\dir\\Ёлка\\", "C:\\dir\\Ёлка\\"},
                      DecodeCase{"EscapesBetweenRuns", "ТОО «\\u049Aаз» \\u005Cu \\x", "ТОО «\u049Aаз» \\u \\x"},
                      DecodeCase{"RawBytesAmidUtf8", "Ж\xcf\xf0Ж\xe8", "ЖПрЖи"},
                      DecodeCase{"CutSequenceBeforeBackslashIsRaw", "\xd0\\Ж", "Р\\Ж"},
                      DecodeCase{"HighSurrogateBeforeARun", "\\uD83D«x»", "\ufffd«x»"},
                      DecodeCase{"FourByteCharacterStays", "a\U0001F600b", "a\U0001F600b"},
                      DecodeCase{"SurrogateBytesAreRaw", "\xed\xa0\x80", "\u043d\u00a0\u0402"},
                      DecodeCase{"OverlongFormIsRaw", "x\xc0\xafy\xc1\x81", "x\u0410\u0407y\u0411\u0403"},
                      DecodeCase{"ThreeByteCharactersStay", "\u20ac \u2116 \u2014", "\u20ac \u2116 \u2014"}),
    [](const auto& info) { return info.param.name; });

// What a column counts of a text: its characters once escaped.
TEST(EscapedLength, CountsTheCharactersOfTheEscapedForm) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0}, {"Привет", 6}, {"\u20AC", 6}, {"a\\u", 8}, {"\U0001F600", 12}, {"§ ©", 3}, {"é", 6}, {"€ Ж", 8}};
  for (const auto& [text, length] : cases) EXPECT_EQ(EscapedLength(text), length) << text;
}

// A $ is accepted only as a leading prefix; anywhere else, as in 1$2, the whole text gives 0, as
// do empty and non-hex text.
TEST(HexToIntDef, ReadsHexOrGivesZero) {
  EXPECT_EQ(HexToIntDef("00E9"), 0xE9);
  EXPECT_EQ(HexToIntDef("$ff"), 0xFF);
  EXPECT_EQ(HexToIntDef("zz"), 0);
  EXPECT_EQ(HexToIntDef(""), 0);
  EXPECT_EQ(HexToIntDef("1$2"), 0);
}

}  // namespace
}  // namespace jvr::text
