/*
 * Tests the signed mail subject and the attachment name filter. A subject is a direction prefix,
 * zero-padded issuer and filial numbers, a hex tag of sending time plus a random part, and a keyed
 * digest over all of these. The tests build subjects with a fixed time and random part, then alter
 * one piece at a time and check that verifying with the given prefix and key rejects the result.
 * Attachment names are checked against the package naming pattern of a direction.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "exchange/common/crypto/Md5.h"
#include "exchange/common/mail/AttachmentSaver.h"
#include "exchange/common/mail/SignedSubject.h"

namespace jvr::test {
namespace {

constexpr std::string_view kKey = "TestKey123";

// A fixed sending time keeps the tag predictable. As std::tm requires, tm_year counts from 1900
// and tm_mon from 0.
std::tm SendingTime() {
  std::tm t{};
  t.tm_year = 2014 - 1900;
  t.tm_mon = 8;
  t.tm_mday = 1;
  t.tm_hour = 12;
  t.tm_min = 0;
  t.tm_sec = 5;
  return t;
}

TEST(SignedSubjectTest, HasTheDocumentedLayout) {
  const std::string subject = mail::MakeSignedSubject("YDExport", 1, 2, kKey, SendingTime(), "ab!c(");
  // "20140901120005ab!c(" as lower-case hexadecimal
  const std::string tag = "32303134303930313132303030356162216328";
  // The prefix, then issuer 1 padded to four digits and filial 2 padded to two, then the tag.
  const std::string signedPart = "YDExport000102" + tag;
  EXPECT_EQ(subject, signedPart + crypto::KeyedDigest(signedPart, kKey));
  // After the 8-character prefix: 6 digits, a 38-character tag (19 bytes in hex) and a
  // 32-character digest make 76.
  EXPECT_EQ(subject.size(), 8u + 76u);
}

struct SubjectCase {
  std::string name;
  // Receives the generated subject and returns the altered one that gets verified.
  std::string (*change)(std::string subject);
  std::string checkedPrefix;
  bool accepted;
};

std::string Unchanged(std::string s) { return s; }
// Turns '0' into '1' and any other character into '0', so the subject keeps its length and differs
// only at pos.
std::string FlipAt(std::string s, size_t pos) {
  s[pos] = s[pos] == '0' ? '1' : '0';
  return s;
}
// Upper-cases only the last 32 characters, the hex digest. The UpperCaseTag case expects this to
// verify, so the digest is compared without regard to case.
std::string Upper(std::string s) {
  for (size_t i = s.size() - 32; i < s.size(); ++i)
    s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
  return s;
}

class SubjectCheckTest : public ::testing::TestWithParam<SubjectCase> {};

TEST_P(SubjectCheckTest, AcceptsOnlyTheRightTagForTheDirection) {
  const SubjectCase& c = GetParam();
  // The random part is fixed as "abcde", so altered positions always land on known characters.
  const std::string subject = c.change(mail::MakeSignedSubject("YDExport", 1, 1, kKey, SendingTime(), "abcde"));
  EXPECT_EQ(mail::SubjectSignatureValid(subject, c.checkedPrefix, kKey), c.accepted) << subject;
}

// After the 8-character prefix, offset 3 is the last issuer digit, offset 5 the last filial digit
// and offset 6 + 10 a character inside the tag. SignedPartCutShort keeps 20 characters plus the
// 32-character digest, so the digest no longer covers what precedes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubjectCheckTest,
    ::testing::Values(
        SubjectCase{"RightTag", Unchanged, "YDExport", true},
        SubjectCase{"ForeignDirection", Unchanged, "WebExport", false},
        SubjectCase{"PrefixAltered",
                    [](std::string s) {
                      // Only the subject is altered; checkedPrefix stays "YDExport", so the prefix
                      // check itself must reject it.
                      s[0] = 'X';
                      return s;
                    },
                    "YDExport", false},
        SubjectCase{"IssuerAltered", [](std::string s) { return FlipAt(s, 8 + 3); }, "YDExport", false},
        SubjectCase{"FilialAltered", [](std::string s) { return FlipAt(s, 8 + 5); }, "YDExport", false},
        SubjectCase{"RandomTagAltered", [](std::string s) { return FlipAt(s, 8 + 6 + 10); }, "YDExport", false},
        SubjectCase{"DigestAltered",
                    [](std::string s) {
                      // Replaces the last digest character with a different hex digit.
                      s.back() = s.back() == 'a' ? 'b' : 'a';
                      return s;
                    },
                    "YDExport", false},
        SubjectCase{"UpperCaseTag", Upper, "YDExport", true},
        SubjectCase{"TooShort", [](std::string s) { return s.substr(0, s.size() - 1); }, "YDExport", false},
        SubjectCase{"SignedPartCutShort", [](std::string s) { return s.substr(0, 20) + s.substr(s.size() - 32); },
                    "YDExport", false},
        SubjectCase{"Empty", [](std::string) { return std::string(); }, "YDExport", false}),
    [](const auto& info) { return info.param.name; });

// Issuer 12345 takes five digits and filial 123 takes three, two more than the padded widths, so
// the length grows by 2. The subject must still verify with the right key and fail with another.
TEST(SignedSubjectTest, WideIssuerAndFilialNumbersStillVerify) {
  const std::string subject = mail::MakeSignedSubject("WebExport", 12345, 123, kKey, SendingTime(), "abcde");
  EXPECT_EQ(subject.substr(0, 17), "WebExport12345123");
  EXPECT_EQ(subject.size(), 9u + 76u + 2u);
  EXPECT_TRUE(mail::SubjectSignatureValid(subject, "WebExport", kKey));
  EXPECT_FALSE(mail::SubjectSignatureValid(subject, "WebExport", "OtherKey12"));
}

// Called without a time or random part. Two calls within the same second must still give different
// subjects, so something besides the time has to vary.
TEST(SignedSubjectTest, TwoSubjectsOfOneSecondDiffer) {
  const std::string a = mail::MakeSignedSubject("YDExport", 1, 1, kKey);
  const std::string b = mail::MakeSignedSubject("YDExport", 1, 1, kKey);
  EXPECT_NE(a, b);
  EXPECT_TRUE(mail::SubjectSignatureValid(a, "YDExport", kKey));
}

struct NameCase {
  std::string name;
  std::string prefix;
  bool allowed;
};

class AttachmentNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AttachmentNameTest, AllowsOnlyBarePackageNamesOfTheDirection) {
  EXPECT_EQ(mail::AttachmentNameAllowed(GetParam().name, GetParam().prefix), GetParam().allowed) << GetParam().name;
}

// By these cases, an issuer field of 7 or 8 digits passes and 6 fails, and a time field of 17 or
// 18 digits passes and 16 fails. .zip and .dat pass, while another extension, any path part, "..",
// an empty name or another direction's prefix fails.
INSTANTIATE_TEST_SUITE_P(Names, AttachmentNameTest,
                         ::testing::Values(NameCase{"JVRYDExport_0000101_20140901120000123.zip", "YDExport", true},
                                           NameCase{"JVRYDExport_0000101_20140901120000123.dat", "YDExport", true},
                                           NameCase{"JVRYDExport_0000101_201409011200001231.zip", "YDExport", true},
                                           NameCase{"JVRYDExport_12345678_20140901120000123.zip", "YDExport", true},
                                           NameCase{"JVRWebExport_0000101_20140901120000123.zip", "WebExport", true},
                                           NameCase{"JVRWebExport_0000101_20140901120000123.zip", "YDExport", false},
                                           NameCase{"../JVRYDExport_0000101_20140901120000123.zip", "YDExport", false},
                                           NameCase{"sub/JVRYDExport_0000101_20140901120000123.zip", "YDExport", false},
                                           NameCase{"JVRYDExport_0000101_20140901120000123.zip/x", "YDExport", false},
                                           NameCase{"JVRYDExport_0000101_20140901120000123.exe", "YDExport", false},
                                           NameCase{"JVRYDExport_0000101_2014090112000012.zip", "YDExport", false},
                                           NameCase{"JVRYDExport_000010_20140901120000123.zip", "YDExport", false},
                                           NameCase{"..", "YDExport", false}, NameCase{"", "YDExport", false}));

}  // namespace
}  // namespace jvr::test
