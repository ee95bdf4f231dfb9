/*
 * Known-answer tests for the MD5 wrapper, KeyedDigest, and the repeating-key XOR scrambler with
 * its hex form. Digests are compared as lower-case hex text. Scrambled hex is written in upper
 * case and read in either case, and stored text that is not hex throws ScrambledValueError.
 */
#include <gtest/gtest.h>

#include <string>

#include "exchange/common/crypto/Md5.h"
#include "exchange/common/crypto/XorScramble.h"
#include "platform/settings/SiteSettings.h"

namespace jvr {
namespace {

struct Md5Case {
  const char* text;
  const char* digest;
};

class Md5Rfc1321 : public ::testing::TestWithParam<Md5Case> {};

TEST_P(Md5Rfc1321, GivesTheDigestOfTheTestSuite) {
  // The digest from MD5String is turned to hex before it is compared with the listed one.
  EXPECT_EQ(crypto::MD5DigestToHex(crypto::MD5String(GetParam().text)), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    TestSuite, Md5Rfc1321,
    ::testing::Values(Md5Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Md5Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
                      Md5Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      Md5Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      Md5Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      Md5Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                              "d174ab98d277d9f5a5611c2c9f419d9f"},
                      Md5Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                              "57edf4a22be3c955ac49da2e2107b67a"}));

TEST(Md5, DigestsEveryByteIncludingZeroBytes) {
  // Built with an explicit length so the zero byte stays in the string; a C string would end at
  // it.
  const std::string withZero("a\0b", 3);
  EXPECT_NE(crypto::MD5DigestToHex(crypto::MD5String(withZero)), crypto::MD5DigestToHex(crypto::MD5String("ab")));
  EXPECT_EQ(crypto::MD5DigestToHex(crypto::MD5String(withZero)).size(), 32u);
}

TEST(KeyedDigest, IsTheMd5OfTheTextFollowedByTheKey) {
  EXPECT_EQ(crypto::KeyedDigest("abc", "defghijklmnopqrstuvwxyz"),
            crypto::MD5DigestToHex(crypto::MD5String("abcdefghijklmnopqrstuvwxyz")));
  EXPECT_EQ(crypto::KeyedDigest("message ", "digest"), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_NE(crypto::KeyedDigest("digest", "message "), crypto::KeyedDigest("message ", "digest"));
}

TEST(XorScrambleStr, XorsEveryByteWithTheRepeatedKey) {
  const std::string key = "ABC";
  EXPECT_EQ(crypto::XorScrambleStr("ABCABCA", key), std::string(7, '\0'));
  // Worked: 0x01 ^ 'A' (0x41) = 0x40 '@', 0x02 ^ 'B' = 0x40 and 0x03 ^ 'C' = 0x40. The fourth byte
  // meets 'A' again as the key repeats: 0x04 ^ 0x41 = 0x45 'E'.
  EXPECT_EQ(crypto::XorScrambleStr(std::string("\x01\x02\x03\x04", 4), key), std::string("@@@E"));
}

TEST(XorScrambleStr, ScramblingTwiceGivesTheTextBack) {
  // XOR with the same key undoes itself. The texts are empty, shorter and longer than the key, the
  // key itself, the key plus its first five characters, and zero and high bytes.
  const std::string key(site::site_defaults::kScramblerKey);
  const std::string texts[] = {"",
                               "smtp-user",
                               "a password much longer than the eighteen characters of the key",
                               key,
                               key + key.substr(0, 5),
                               std::string("\0\xFF\x80 \xC0\xE9", 6)};
  for (const std::string& text : texts) {
    const std::string scrambled = crypto::XorScrambleStr(text, key);
    EXPECT_EQ(scrambled.size(), text.size());
    EXPECT_EQ(crypto::XorScrambleStr(scrambled, key), text);
  }
  // Each byte XORed with itself gives zero.
  EXPECT_EQ(crypto::XorScrambleStr(key, key), std::string(key.size(), '\0'));
}

TEST(ScrambledHex, IsUpperCaseHexOfTheScrambledBytesAndReadsEitherCase) {
  const std::string key = "K";  // 'K' = 0x4B
  // 'K' ^ 'K' = 0x00 and 0x0B ^ 0x4B = 0x40, giving "0040".
  EXPECT_EQ(crypto::ScrambleToHex("K\x0b", key), "0040");
  EXPECT_EQ(crypto::UnscrambleHex("0040", key), "K\x0b");
  const std::string stored = crypto::ScrambleToHex("mail-login@example.com", key);
  // Only upper-case hex digits appear in the stored form.
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  std::string lower = stored;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(crypto::UnscrambleHex(lower, key), "mail-login@example.com");
}

TEST(ScrambledHex, RefusesAStoredValueThatIsNotHex) {
  // Odd lengths ("0", "ABC"), non-hex letters ("zz") and a space ("00 1") must each throw;
  // reaching ADD_FAILURE means the call returned instead.
  for (const char* stored : {"0", "ABC", "zz", "00 1"}) {
    try {
      (void)crypto::UnscrambleHex(stored, "K");
      ADD_FAILURE() << stored;
    } catch (const crypto::ScrambledValueError& e) {
      EXPECT_STREQ(e.what(), "Scrambled value is not hexadecimal text");
    }
  }
}

}  // namespace
}  // namespace jvr
