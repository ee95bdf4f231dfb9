/*
 * Checks the passphrase-based string encryption and its encodings. EncryptConfigString and
 * DecryptConfigString must reproduce known answers from strings.tsv byte for byte and decrypt them
 * back. TEnDeCrypt's EncryptString and DecryptString must round-trip under every base64/hex flag
 * pair with the default phrase. Damaged cipher text must give NTE_BAD_DATA. The hex and base64
 * helpers are pinned down, including the CRLF after each 64 characters and at the end of base64
 * text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "tests/exchange/common/crypto/CryptoFixtures.h"

namespace jvr {
namespace {

// One fixture row: the passphrase as raw bytes, the plain text, and the expected cipher text in
// upper-case hex.
struct KnownString {
  std::string passPhrase;  // Windows-1251 bytes
  std::string plain;
  std::string cipherHex;
};

// Reads strings.tsv rows of passphrase hex, plain text and cipher hex separated by tabs. The
// header line is skipped, a trailing CR from CRLF files is dropped, and blank lines are ignored.
std::vector<KnownString> LoadKnownStrings() {
  std::vector<KnownString> rows;
  std::istringstream in(test::ReadFixture("strings.tsv"));
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto tab1 = line.find('\t');
    // The second tab is searched only after the first, so the plain text sits between them.
    const auto tab2 = line.find('\t', tab1 + 1);
    // For example, the line "4142\tx\tFF" has tab1 = 4 and tab2 = 6, so the plain text is
    // substr(5, 1) = "x" and the passphrase bytes are "AB".
    rows.push_back(
        {crypto::HexStrToBin(line.substr(0, tab1)), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
  }
  return rows;
}

// The passphrase is printed as hex because it may hold bytes that do not print.
void PrintTo(const KnownString& row, std::ostream* out) {
  *out << crypto::BinToHexStr(row.passPhrase) << " " << row.plain;
}

class KnownAnswerStrings : public ::testing::TestWithParam<KnownString> {};

// The third argument turns base64 off and the last turns hex on, matching the later calls. Exact
// equality with the stored hex shows the encryption is deterministic for a given phrase and text.
TEST_P(KnownAnswerStrings, EncryptToTheBytesTheCryptoApiWroteAndDecryptBack) {
  const KnownString& row = GetParam();
  std::string result;
  std::string error;
  EXPECT_TRUE(crypto::EncryptConfigString(row.plain, row.passPhrase, false, result, error, true));
  EXPECT_EQ(error, "");
  EXPECT_EQ(result, row.cipherHex);
  EXPECT_TRUE(crypto::DecryptConfigString(row.cipherHex, row.passPhrase, false, result, error, true));
  EXPECT_EQ(error, "");
  EXPECT_EQ(result, row.plain);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KnownAnswerStrings, ::testing::ValuesIn(LoadKnownStrings()));

// Each bool comparison adds 0 or 1, so every count must be at least one for all three phrases to
// be covered.
TEST(StringEncryption, TheFixturesCoverEveryPassPhrase) {
  int web = 0, yd = 0, fallback = 0;
  for (const KnownString& row : LoadKnownStrings()) {
    web += row.passPhrase == "TRuw\xC6H\xEC\xFEk2";
    yd += row.passPhrase == "K\xC6o\xE1\xDERwmt8";
    fallback += row.passPhrase == "BoltSwiftLadder";
  }
  EXPECT_GT(web, 0);
  EXPECT_GT(yd, 0);
  EXPECT_GT(fallback, 0);
}

// The explicit length 14 keeps the embedded NUL and the "end" after it; the four high bytes check
// that non-ASCII text survives. The store folder does not exist, and none of these calls needs it.
TEST(StringEncryption, RoundTripsWithEveryCombinationOfTheFlags) {
  const std::string text("Login \xC8\xE2\xE0\xED\0end", 14);
  for (bool base64 : {false, true}) {
    for (bool hex : {false, true}) {
      crypto::TEnDeCrypt crypt{cryptoapi::KeyStore("/nonexistent")};
      std::string stored, back;
      EXPECT_TRUE(crypt.EncryptString(text, base64, stored, hex));
      EXPECT_TRUE(crypt.DecryptString(stored, base64, back, hex));
      EXPECT_EQ(back, text) << base64 << hex;
      EXPECT_EQ(crypt.ErrorText(), "");
      // With both flags on, the stored text is still plain upper-case hex; only base64 without hex
      // ends in CRLF.
      if (hex) {
        EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
      }
      if (base64 && !hex) {
        EXPECT_EQ(stored.substr(stored.size() - 2), "\r\n");
      }
    }
  }
}

// The default phrase must give the same cipher text as passing it explicitly.
TEST(StringEncryption, TheDefaultPassPhraseIsBoltSwiftLadder) {
  crypto::TEnDeCrypt crypt{cryptoapi::KeyStore("/nonexistent")};
  EXPECT_EQ(crypt.PassPhrase(), "BoltSwiftLadder");
  std::string a, b, error;
  EXPECT_TRUE(crypt.EncryptString("scott", false, a, true));
  EXPECT_TRUE(crypto::EncryptConfigString("scott", "BoltSwiftLadder", false, b, error, true));
  EXPECT_EQ(a, b);
}

// Reading hex accepts lower-case digits, although writing always produces upper case.
TEST(StringEncryption, DecodingAcceptsLowerCaseHex) {
  const KnownString row = LoadKnownStrings().front();
  std::string lower = row.cipherHex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string result, error;
  EXPECT_TRUE(crypto::DecryptConfigString(lower, row.passPhrase, false, result, error, true));
  EXPECT_EQ(result, row.plain);
}

// Either outcome is accepted: a wrong phrase may be rejected with NTE_BAD_DATA and an empty
// result, or it may decrypt to different bytes.
TEST(StringEncryption, AnotherPassPhraseFailsOrGivesOtherBytes) {
  std::string stored, result, error;
  ASSERT_TRUE(crypto::EncryptConfigString("jvr_web_exchange", "first phrase", false, stored, error, true));
  const bool decrypted = crypto::DecryptConfigString(stored, "second phrase", false, result, error, true);
  if (decrypted) {
    EXPECT_NE(result, "jvr_web_exchange");
  } else {
    EXPECT_EQ(error, "Error CryptDecrypt: NTE_BAD_DATA");
    EXPECT_EQ(result, "");
  }
}

// Empty input, non-hex digits and the two hex strings of 7 and 9 bytes are all refused. So is text
// that is not base64 when base64 is on.
TEST(StringEncryption, DamagedCipherTextGivesABadDataEntry) {
  for (const char* stored : {"", "6B469E6A9FC6A9", "ZZ", "6B469E6A9FC6A9F6AA"}) {
    std::string result, error;
    EXPECT_FALSE(crypto::DecryptConfigString(stored, "x", false, result, error, true)) << stored;
    EXPECT_EQ(error, "Error CryptDecrypt: NTE_BAD_DATA") << stored;
  }
  std::string result, error;
  EXPECT_FALSE(crypto::DecryptConfigString("not base64!", "x", true, result, error, false));
  EXPECT_EQ(error, "Error CryptDecrypt: NTE_BAD_DATA");
}

// Output hex is upper case, and input hex may be any case.
TEST(Encoding, HexIsUpperCaseAndReadsPairsOfEitherCase) {
  EXPECT_EQ(crypto::BinToHexStr(std::string("\x00\x7F\xAB\xFF", 4)), "007FABFF");
  EXPECT_EQ(crypto::HexStrToBin("007fAbFF"), std::string("\x00\x7F\xAB\xFF", 4));
  EXPECT_EQ(crypto::HexStrToBin("41424"), "AB");  // an odd last digit is ignored
  EXPECT_EQ(crypto::HexStrToBin(""), "");
}

// 48 bytes make exactly 64 base64 characters plus CRLF, 66 in all. A 49th byte starts a second
// line, "eA==" plus CRLF. Decoding skips CRLF inside the text, returns nullopt on a character
// outside the alphabet, and empty input gives empty output.
TEST(Encoding, Base64HasTheLineBreaksOfCryptBinaryToString) {
  EXPECT_EQ(crypto::BinaryToBase64("abc"), "YWJj\r\n");
  EXPECT_EQ(crypto::BinaryToBase64("ab"), "YWI=\r\n");
  EXPECT_EQ(crypto::BinaryToBase64(""), "");
  const std::string text = crypto::BinaryToBase64(std::string(48, 'x'));  // exactly one full line
  EXPECT_EQ(text.size(), 66u);
  EXPECT_EQ(text.substr(64), "\r\n");
  const std::string two = crypto::BinaryToBase64(std::string(49, 'x'));
  EXPECT_EQ(two.substr(64, 2), "\r\n");
  EXPECT_EQ(two.substr(66), "eA==\r\n");
  EXPECT_EQ(crypto::Base64ToBinary(two), std::string(49, 'x'));
  EXPECT_EQ(crypto::Base64ToBinary("YW\r\nJj"), "abc");
  EXPECT_EQ(crypto::Base64ToBinary("YW*j"), std::nullopt);
}

}  // namespace
}  // namespace jvr
