// The text forms of package values, checked in the C locale and again under a German locale
// (decimal comma), which must change nothing.
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/FloatText.h"

namespace jvr::package {
namespace {

// Names a locale that SetUp installs for both the C library and the C++ global locale.
struct LocaleCase {
  const char* name;
};

class ValueForms : public ::testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    const char* name = GetParam().name;
    // A locale missing from the machine skips the case rather than failing it. Both the C and the
    // C++ global locales are switched, so formatting through either would see the decimal comma.
    if (!std::setlocale(LC_ALL, name)) GTEST_SKIP() << "locale " << name << " is not installed";
    std::locale::global(std::locale(name));
  }
  // Puts the C locale back in both places so later tests start unaffected.
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
  }
};

struct FloatCase {
  double value;
  const char* general;  // FloatToXml
  const char* shortForm;
};

// In the short form a leading zero is dropped (0.1 gives .1) and some values take the exponent
// form: 1000 gives 1E3 and 0.001 gives 1E-3, while 100 stays 100. For 1/3 the general form keeps
// 15 digits and the short form 9.
constexpr FloatCase kFloats[] = {
    {1234.5, "1234.5", "1234.5"},
    {0.1, "0.1", ".1"},
    {100, "100", "100"},
    {2.5, "2.5", "2.5"},
    {0.5, "0.5", ".5"},
    {0.01, "0.01", ".01"},
    {0.001, "0.001", "1E-3"},
    {1000, "1000", "1E3"},
    {12345000, "12345000", "1.2345E7"},
    {1.5, "1.5", "1.5"},
    {-2.25, "-2.25", "-2.25"},
    {-0.5, "-0.5", "-.5"},
    {-0.001, "-0.001", "-1E-3"},
    {0, "0", "0"},
    {1e20, "1E20", "1E20"},
    {1.5e-7, "1.5E-7", "1.5E-7"},
    {1.0 / 3, "0.333333333333333", ".333333333"},
    // Whole numbers keep every digit in the short form (RFID numbers, odometer readings).
    {3735928559.0, "3735928559", "3735928559"},
    {123456789012.0, "123456789012", "123456789012"},
    {987654321, "987654321", "987654321"},
    {1234567890, "1234567890", "1234567890"},
};

TEST_P(ValueForms, FloatsAreWrittenWithAPointInBothForms) {
  for (const auto& c : kFloats) {
    EXPECT_EQ(FloatToXml(c.value), c.general) << c.value;
    EXPECT_EQ(ShortFloatToXml(c.value), c.shortForm) << c.value;
  }
}

TEST_P(ValueForms, BothFloatFormsReadBackToTheValue) {
  for (const auto& c : kFloats) {
    // Both texts of 1/3 are rounded, so neither reads back to the exact double.
    if (c.value == 1.0 / 3) continue;  // rounded on the way out
    EXPECT_EQ(XmlToFloat(c.general), c.value) << c.general;
    EXPECT_EQ(XmlToFloat(c.shortForm), c.value) << c.shortForm;
  }
}

TEST_P(ValueForms, MalformedNumbersAreRefused) {
  // 1,5 is refused under the German locale too, so a decimal comma is never read as a point.
  for (const char* text : {"", "abc", "1,5", "1.5x", "--1", " "}) {
    EXPECT_FALSE(XmlToFloat(text).has_value()) << text;
  }
  // 2147483648 is one past the largest 32-bit int and is refused. The smallest int is written as
  // -2147483647 - 1 below because the literal 2147483648 does not fit in int.
  for (const char* text : {"", "1.5", "x", "2147483648", "1e3"}) {
    EXPECT_FALSE(XmlToInt(text).has_value()) << text;
  }
  EXPECT_EQ(XmlToInt("-1"), -1);
  EXPECT_EQ(XmlToInt("42"), 42);
  EXPECT_EQ(XmlToInt("-2147483648"), -2147483647 - 1);
}

TEST_P(ValueForms, DateTimesAreLocalWallClockWithTheLetterZ) {
  // The 250 ms are left out of the text, so the value read back has 0 ms. DateTime(0) is the base
  // day 1899-12-30 at midnight.
  const DateTime t = EncodeDateTime(2014, 9, 5, 10, 15, 30, 250);
  EXPECT_EQ(DateTimeToXml(t), "2014-09-05T10:15:30Z");
  EXPECT_EQ(DateToXml(t), "2014-09-05");
  const auto back = XmlToDateTime("2014-09-05T10:15:30Z");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(DecodeDateTime(*back), (DateTimeParts{2014, 9, 5, 10, 15, 30, 0}));
  EXPECT_EQ(DateTimeToXml(DateTime(0)), "1899-12-30T00:00:00Z");
}

TEST_P(ValueForms, DateTimesAreTheSameTextInEveryTimeZone) {
  // TZ is saved and put back afterwards. tzset follows each change so the C library rereads it,
  // and other tests stay in the original zone.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  for (const char* zone : {"UTC", "Europe/Moscow", "America/New_York", "Asia/Kolkata"}) {
    setenv("TZ", zone, 1);
    tzset();
    const auto v = XmlToDateTime("2014-09-05T10:15:30Z");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(DateTimeToXml(*v), "2014-09-05T10:15:30Z") << zone;
  }
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_P(ValueForms, ADateFieldReadsBackAsMidnightOfThatDay) {
  // A leap day written as a date only reads back equal to the encoded value, that is, midnight of
  // that day.
  const DateTime leap = EncodeDateTime(1980, 2, 29);
  EXPECT_EQ(DateToXml(leap), "1980-02-29");
  EXPECT_EQ(XmlToDateTime("1980-02-29"), leap);
}

TEST_P(ValueForms, DateTimeReadingFollowsCharacterPositions) {
  struct Case {
    const char* text;
    DateTimeParts parts;
  };
  // The text is read at fixed character positions. Trailing milliseconds are read, malformed
  // seconds give 0, a zone offset is ignored, and a text of 16 characters gives only its date.
  const Case cases[] = {
      {"2014-09-05T10:15:30.250Z", {2014, 9, 5, 10, 15, 30, 250}},
      {"2014-09-05T10:15:xxZ", {2014, 9, 5, 10, 15, 0, 0}},        // seconds malformed: 0
      {"2014-09-05T10:15:30+03:00", {2014, 9, 5, 10, 15, 30, 0}},  // no zone conversion
      {"2014-09-05 10:15", {2014, 9, 5, 0, 0, 0, 0}},              // 16 characters: the date only
      {"2014-09-05", {2014, 9, 5, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto v = XmlToDateTime(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(DecodeDateTime(*v), c.parts) << c.text;
  }
  // Month 13, 30 February, a date without dashes and a malformed hour are refused outright.
  for (const char* bad : {"", "2014-13-01", "2014-02-30", "20140905", "2014-09-05Txx:15:30Z"}) {
    EXPECT_FALSE(XmlToDateTime(bad).has_value()) << bad;
  }
}

TEST_P(ValueForms, DateTimeValueCountsDaysFromTheEndOf1899) {
  // Whole days count from 1899-12-30, so 1900-01-01 is day 2. The fraction is the time of day: .5
  // is noon and .75 is 18:00.
  EXPECT_EQ(EncodeDateTime(1899, 12, 30).days, 0);
  EXPECT_EQ(EncodeDateTime(1900, 1, 1).days, 2);
  EXPECT_EQ(EncodeDateTime(2000, 1, 1).days, 36526);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 12).days, 36526.5);
  EXPECT_EQ(DecodeDateTime(DateTime(36526.75)), (DateTimeParts{2000, 1, 1, 18, 0, 0, 0}));
}

// The cases are named C and German because gtest names allow only letters, digits and underscores,
// which de_DE.UTF-8 would break.
INSTANTIATE_TEST_SUITE_P(Locales, ValueForms, ::testing::Values(LocaleCase{"C"}, LocaleCase{"de_DE.UTF-8"}),
                         [](const auto& info) { return info.index == 0 ? std::string("C") : std::string("German"); });

}  // namespace
}  // namespace jvr::package
