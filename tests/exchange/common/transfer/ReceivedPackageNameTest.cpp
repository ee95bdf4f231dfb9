/*
 * Checks ParseReceivedPackageName against a table of names: readable names must give the expected
 * issuer and filial, and unreadable ones must throw PackageNameError with an exact message.
 * ParseTimestamp is also checked on its own for the 17-digit creation time.
 */
#include <gtest/gtest.h>

#include "exchange/common/transfer/ReceivedPackageName.h"

namespace jvr {
namespace {

struct NameCase {
  const char* name;
  std::string file;
  // Only compared when error is nullptr.
  long emitent;
  int filial;
  const char* error;  // nullptr when the name reads
};

class ReceivedPackageNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReceivedPackageNameTest, ReadsTheNameByItsPattern) {
  const auto& c = GetParam();
  if (!c.error) {
    // Every case is read with the prefix "JVRYDExport_"; the OtherDirection case fails because its
    // name starts with a different prefix.
    const transfer::ReceivedPackageName n = transfer::ParseReceivedPackageName(c.file, "JVRYDExport_");
    EXPECT_EQ(n.emitent, c.emitent);
    EXPECT_EQ(n.filial, c.filial);
    return;
  }
  try {
    (void)transfer::ParseReceivedPackageName(c.file, "JVRYDExport_");
    FAIL() << "read " << c.file;
  } catch (const transfer::PackageNameError& e) {
    // The message repeats the whole file name in quotes, followed by the case's own reason.
    EXPECT_EQ(std::string(e.what()), "Package file name \"" + c.file + "\" cannot be read: " + c.error);
  }
}

// The digit run before the second "_" ends with a two-digit filial, and the digits before it are
// the issuer. For example, "1234501" gives issuer 12345 and filial 1, "12345607" gives 123456 and
// 7, and "0000102" gives 1 and 2. The date 20140231 fails because February has no 31st. An extra
// digit after the 17-digit time is still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceivedPackageNameTest,
    ::testing::Values(NameCase{"Usual", "JVRYDExport_1234501_20140905101530123.zip", 12345, 1, nullptr},
                      NameCase{"Encrypted", "JVRYDExport_0000102_20140905101530123.dat", 1, 2, nullptr},
                      NameCase{"IssuerAbove99999", "JVRYDExport_12345607_20140905101530123.zip", 123456, 7, nullptr},
                      NameCase{"CounterOfAUniqueName", "JVRYDExport_1234501_201409051015301232.zip", 12345, 1, nullptr},
                      NameCase{"TimeTooShort", "JVRYDExport_1234501_201409051015.zip", 0, 0,
                               "the creation time is not 17 digits"},
                      NameCase{"ImpossibleDate", "JVRYDExport_1234501_20140231101530123.zip", 0, 0,
                               "Invalid argument to date encode: 20140231101530123"},
                      NameCase{"NoUnderscore", "JVRYDExport_123450120140905101530123.zip", 0, 0,
                               "no \"_\" after the issuer and filial"},
                      NameCase{"LettersInTheIssuer", "JVRYDExport_12a4501_20140905101530123.zip", 0, 0,
                               "the issuer and filial are not a run of 3 to 11 digits"},
                      NameCase{"OtherExtension", "JVRYDExport_1234501_20140905101530123.txt", 0, 0,
                               "the extension is neither .zip nor .dat"},
                      NameCase{"OtherDirection", "JVRWebExport_1234501_20140905101530123.zip", 0, 0,
                               "it does not begin with JVRYDExport_"}),
    [](const auto& info) { return info.param.name; });

TEST(ParseTimestamp, NeedsExactlySeventeenDigits) {
  // DecodeDateTime splits the parsed value back into its parts: 20140905101530123 becomes
  // 2014-09-05 10:15:30.123.
  const auto parts = package::DecodeDateTime(transfer::ParseTimestamp("20140905101530123"));
  EXPECT_EQ(parts, (package::DateTimeParts{2014, 9, 5, 10, 15, 30, 123}));
  // Sixteen digits are one too few and are refused.
  EXPECT_THROW((void)transfer::ParseTimestamp("2014090510153012"), transfer::PackageNameError);
  try {
    (void)transfer::ParseTimestamp("2014090510153012.");
    FAIL();
  } catch (const transfer::PackageNameError& e) {
    // The string has 17 characters, but its last three, "12.", are read as the millisecond number
    // and are not an integer.
    EXPECT_STREQ(e.what(), "'12.' is not a valid integer value");
  }
}

}  // namespace
}  // namespace jvr
