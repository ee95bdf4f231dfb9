/*
 * Checks the envelope format end to end. An envelope is a 4-byte little-endian blob length, a
 * SIMPLEBLOB holding an RSA-wrapped RC4 session key, a 4-byte salt length and its salt, then the
 * RC4 stream over the plain bytes. The fixture builds a key store in a temporary folder and loads
 * key_a's private key into one container in SetUp, so every TEST_F can open envelopes made for
 * key_a.pub through Decrypt. Fixture envelopes must decrypt to their plain files, and one test
 * takes a fresh envelope apart by hand. Wrong containers, damaged keys and truncated or
 * out-of-range length fields must each give their exact error text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/crypto/Ciphers.h"
#include "platform/crypto/RsaKey.h"
#include "platform/crypto/SimpleBlob.h"
#include "tests/exchange/common/crypto/CryptoFixtures.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;
using cryptoapi::KeyStore;
using cryptoapi::RsaKey;
using test::ReadFile;
using test::ReadFixture;
using test::TempDir;
using test::WriteFile;

// SetUp fills this container, and Decrypt reads it unless a test names another one; the failure
// tests use other names so they miss key_a.
constexpr const char* kContainer = "HYP_VT_SSTQJL";

// Encodes a value as the 4 little-endian bytes the envelope's length fields use. For example,
// Le32(76) gives 4C 00 00 00, and Le32(-1) gives FF FF FF FF, because the cast to uint32 keeps the
// two's-complement bits.
std::string Le32(std::int32_t value) {
  std::string out;
  // Byte i is taken from bits 8*i upward, so the lowest byte is written first.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
  return out;
}

// A key store whose container holds the private key of key_a.
class EnvelopeTest : public ::testing::Test {
 protected:
  // Declared before store because members are built in declaration order, and store's folder is
  // made from dir.
  TempDir dir;
  // The container folders live under dir/keys, which is what the missing-container test checks.
  KeyStore store{dir / "keys"};

  // Every test in this fixture starts with kContainer holding key_a's private key, read from the
  // key_a.priv fixture.
  void SetUp() override {
    store.CreateContainer(kContainer);
    store.StoreExchangeKey(kContainer, RsaKey::FromPrivateKeyBlob(ReadFixture("key_a.priv")));
  }

  // Each call makes a new TEnDeCrypt over the shared store, so the error it reads belongs to this
  // decryption alone. The plain bytes are returned, and the error text goes out through the
  // reference.
  std::string Decrypt(std::string_view envelope, std::string& error, std::string_view container = kContainer) {
    crypto::TEnDeCrypt crypt(store);
    std::string plain = crypt.DecryptStream(envelope, container);
    // The error text lives in crypt, so it must be copied out before crypt is destroyed at the end
    // of the call.
    error = crypt.ErrorText();
    return plain;
  }
};

// Pairs an envelope fixture under env/ with the plain file under plain/ it must decrypt to; the
// names differ only for base_p497.
struct KnownEnvelope {
  const char* envelope;
  const char* plain;
};

class KnownEnvelopes : public EnvelopeTest, public ::testing::WithParamInterface<KnownEnvelope> {};

TEST_P(KnownEnvelopes, DecryptToThePlainFileWithTheLoadedPrivateKey) {
  std::string error;
  // The fixture path is CryptoApiFixtures()/env/<name>.dat.
  const fs::path source = test::CryptoApiFixtures() / "env" / (std::string(GetParam().envelope) + ".dat");
  EXPECT_TRUE(crypto::DecryptPackageFile(store, source, dir / "out.zip", kContainer, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadFile(dir / "out.zip"), ReadFixture("plain/" + std::string(GetParam().plain) + ".bin"));
}

// base_p497 was written by the base provider: a 40-bit key with 11 bytes of salt.
INSTANTIATE_TEST_SUITE_P(Fixtures, KnownEnvelopes,
                         ::testing::Values(KnownEnvelope{"empty", "empty"}, KnownEnvelope{"one", "one"},
                                           KnownEnvelope{"p495", "p495"}, KnownEnvelope{"p496", "p496"},
                                           KnownEnvelope{"p497", "p497"}, KnownEnvelope{"p100k", "p100k"},
                                           KnownEnvelope{"base_p497", "p497"}),
                         [](const auto& info) { return std::string(info.param.envelope); });

// 84 bytes is a 20-byte header plus a 64-byte modulus for 512 bits. Importing the private blob
// must export exactly this public blob, and re-importing the public blob must give it back
// unchanged.
TEST(KeyBlobs, ThePrivateKeyOfKeyAExportsThePublicBlobOfKeyA) {
  const std::string publicBlob = ReadFixture("key_a.pub");
  ASSERT_EQ(publicBlob.size(), 84u);
  EXPECT_EQ(RsaKey::FromPrivateKeyBlob(ReadFixture("key_a.priv")).PublicKeyBlob(), publicBlob);
  EXPECT_EQ(RsaKey::FromPublicKeyBlob(publicBlob).PublicKeyBlob(), publicBlob);
}

// Builds an envelope with our code, then opens it in two ways: by hand with the raw RSA and RC4
// primitives, and through DecryptStream.
TEST_F(EnvelopeTest, OurEnvelopeHasTheCryptoApiLayoutAndDecryptsBack) {
  const std::string plain = ReadFixture("plain/p497.bin");
  // The sender has its own store; encrypting names the container JVR_YD_EXPORT, which the next
  // lines show is made as a folder.
  crypto::TEnDeCrypt sender{KeyStore(dir / "sender-keys")};
  const std::string envelope = sender.EncryptStream(plain, ReadFixture("key_a.pub"), "JVR_YD_EXPORT");
  ASSERT_EQ(sender.ErrorText(), "");
  EXPECT_TRUE(fs::is_directory(dir / "sender-keys" / "JVR_YD_EXPORT"));

  // The total is a 4-byte blob length, a 76-byte blob (12-byte header plus 64-byte wrapped key), a
  // 4-byte salt length and no salt bytes, then exactly one cipher byte per plain byte.
  ASSERT_EQ(envelope.size(), 4 + 76 + 4 + plain.size());
  EXPECT_EQ(envelope.substr(0, 4), Le32(76));
  // SIMPLEBLOB: type 1, version 2, CALG_RC4, then CALG_RSA_KEYX of the exchange key.
  EXPECT_EQ(envelope.substr(4, 12), std::string("\x01\x02\x00\x00\x01\x68\x00\x00\x00\xA4\x00\x00", 12));
  EXPECT_EQ(envelope.substr(80, 4), Le32(0));  // no salt with a 128-bit key
  // The blob's last 64 bytes are the PKCS#1 v1.5 block of a 16-byte key, byte-reversed; the rest of
  // the file is that key's RC4 stream over the plain bytes.
  const RsaKey keyA = RsaKey::FromPrivateKeyBlob(ReadFixture("key_a.priv"));
  // Envelope bytes 16 to 79 are the blob after its 12-byte header. CryptoAPI stores the RSA block
  // least significant byte first, so it is reversed before the RSA decryption.
  std::string block = envelope.substr(16, 64);
  std::reverse(block.begin(), block.end());
  const std::string padded = keyA.DecryptPkcs1(block);
  // 16 bytes is the 128-bit RC4 key, which is why the salt length is zero.
  ASSERT_EQ(padded.size(), 16u);
  // The library's SIMPLEBLOB reader must agree with the hand-made path above.
  EXPECT_EQ(cryptoapi::OpenSimpleBlob(keyA, envelope.substr(4, 76)), padded);
  std::string expected = plain;
  // RC4 only XORs a keystream, so running the same key over a copy of the plain bytes must
  // reproduce the payload.
  cryptoapi::Rc4Stream(padded).Apply(expected.data(), expected.size());
  EXPECT_EQ(envelope.substr(84), expected);

  std::string error;
  // This round trip through key_a's stored private key closes the test.
  EXPECT_EQ(Decrypt(envelope, error), plain);
  EXPECT_EQ(error, "");
}

// With no plain bytes, only the 84 bytes of length, blob and salt length remain, and decrypting
// them gives an empty string with no error.
TEST_F(EnvelopeTest, AnEmptyFileGivesHeaderAndSaltOnly) {
  crypto::TEnDeCrypt sender{KeyStore(dir / "sender-keys")};
  const std::string envelope = sender.EncryptStream("", ReadFixture("key_a.pub"), "JVR_YD_EXPORT");
  EXPECT_EQ(envelope.size(), 84u);
  std::string error;
  EXPECT_EQ(Decrypt(envelope, error), "");
  EXPECT_EQ(error, "");
}

// The receiver's public key goes in as a hex string made by BinToHexStr. The sender uses its own
// store and container, and the fixture's store opens the result.
TEST_F(EnvelopeTest, FileRoutinesEncryptForTheHexKeyAndDecryptBack) {
  WriteFile(dir / "a.zip", "zip bytes");
  std::string error;
  ASSERT_TRUE(crypto::EncryptFileForEmitent(KeyStore(dir / "sender"), dir / "a.zip", dir / "a.dat",
                                            crypto::BinToHexStr(ReadFixture("key_a.pub")), error, "KQZ_MAR_LIX_1"));
  EXPECT_EQ(error, "");
  ASSERT_TRUE(crypto::DecryptPackageFile(store, dir / "a.dat", dir / "b.zip", kContainer, error));
  EXPECT_EQ(ReadFile(dir / "b.zip"), "zip bytes");
}

// A fresh 1024-bit receiver key wraps to a 128-byte block instead of 64. Export refuses it with
// ERROR_MORE_DATA, and the envelope stays empty.
TEST_F(EnvelopeTest, AReceiverKeyAboveTheExportBufferIsRefused) {
  crypto::TEnDeCrypt sender{KeyStore(dir / "sender-keys")};
  const std::string envelope = sender.EncryptStream("x", RsaKey::Generate(1024).PublicKeyBlob(), "JVR_YD_EXPORT");
  EXPECT_EQ(sender.ErrorText(), "Error CryptExportKey: ERROR_MORE_DATA");
  EXPECT_EQ(envelope, "");
}

// Decryption does not create an unknown container, unlike HasExchangeKey in the key store tests.
// It fails with NTE_BAD_KEYSET and writes no output file.
TEST_F(EnvelopeTest, AMissingContainerIsAnErrorAndIsNotCreated) {
  std::string error;
  WriteFile(dir / "a.dat", ReadFixture("env/one.dat"));
  EXPECT_FALSE(crypto::DecryptPackageFile(store, dir / "a.dat", dir / "a.zip", "JVR_WEB_7", error));
  EXPECT_EQ(error, "Error CryptAcquireContext: NTE_BAD_KEYSET");
  EXPECT_FALSE(fs::exists(dir / "keys" / "JVR_WEB_7"));
  EXPECT_FALSE(fs::exists(dir / "a.zip"));
}

// The container exists but holds no key, so the failure is reported at CryptGetUserKey rather than
// at acquiring the container.
TEST_F(EnvelopeTest, AContainerWithoutKeyGivesNoKey) {
  store.CreateContainer("JVR_WEB_7");
  std::string error;
  EXPECT_EQ(Decrypt(ReadFixture("env/one.dat"), error, "JVR_WEB_7"), "");
  EXPECT_EQ(error, "Error CryptGetUserKey: NTE_NO_KEY");
}

// A different private key cannot unwrap the session key of an envelope made for key_a, so the
// import step reports NTE_BAD_DATA.
TEST_F(EnvelopeTest, AnotherContainersKeyGivesBadData) {
  crypto::TEnDeCrypt admin(store);
  ASSERT_FALSE(admin.GenerateExchangeKey("JVR_WEB_7").empty());
  std::string error;
  EXPECT_EQ(Decrypt(ReadFixture("env/p100k.dat"), error, "JVR_WEB_7"), "");
  EXPECT_EQ(error, "Error CryptImportKey: NTE_BAD_DATA");
}

TEST_F(EnvelopeTest, ADamagedSessionKeyGivesBadData) {
  std::string envelope = ReadFixture("env/one.dat");
  // Byte 40 lies inside the wrapped key (envelope bytes 16 to 79). XOR with 0x55 flips four of its
  // bits, so the session key no longer unwraps.
  envelope[40] = static_cast<char>(envelope[40] ^ 0x55);
  std::string error;
  EXPECT_EQ(Decrypt(envelope, error), "");
  EXPECT_EQ(error, "Error CryptImportKey: NTE_BAD_DATA");
}

// Each case has a name for the test title, a function that damages a good envelope, and the exact
// error text expected.
struct MalformedCase {
  const char* what;
  std::string (*make)(const std::string& good);
  const char* error;
};

// These overloads make gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.what; }
void PrintTo(const KnownEnvelope& c, std::ostream* out) { *out << c.envelope; }

class MalformedEnvelopes : public EnvelopeTest, public ::testing::WithParamInterface<MalformedCase> {};

// Every case starts from env/p495.dat. Decryption must return nothing at all, not a partial
// result, along with the case's error text.
TEST_P(MalformedEnvelopes, GiveAnErrorEntryAndNoData) {
  std::string error;
  EXPECT_EQ(Decrypt(GetParam().make(ReadFixture("env/p495.dat")), error), "");
  EXPECT_EQ(error, GetParam().error);
}

// The cut points fall inside each header field: 0 and 3 bytes in the blob length (bytes 0 to 3),
// 50 in the blob (4 to 79), and 82 in the salt length (80 to 83). Blob lengths of 12, -76 and 2061
// and salt lengths of -1 and 513 are out of range, while 512 passes the range check and then runs
// out after three salt bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedEnvelopes,
    ::testing::Values(MalformedCase{"Empty", [](const std::string&) { return std::string(); },
                                    "Error CryptImportKey: NTE_BAD_DATA (the file ends inside the envelope header)"},
                      MalformedCase{"EndsInsideTheBlobLength", [](const std::string& g) { return g.substr(0, 3); },
                                    "Error CryptImportKey: NTE_BAD_DATA (the file ends inside the envelope header)"},
                      MalformedCase{"EndsInsideTheBlob", [](const std::string& g) { return g.substr(0, 50); },
                                    "Error CryptImportKey: NTE_BAD_DATA (the file ends inside the envelope header)"},
                      MalformedCase{"EndsInsideTheSaltLength", [](const std::string& g) { return g.substr(0, 82); },
                                    "Error CryptImportKey: NTE_BAD_DATA (the file ends inside the envelope header)"},
                      MalformedCase{"BlobLengthTwelve", [](const std::string& g) { return Le32(12) + g.substr(4); },
                                    "Error CryptImportKey: NTE_BAD_DATA (session key length 12 out of range)"},
                      MalformedCase{"BlobLengthNegative", [](const std::string& g) { return Le32(-76) + g.substr(4); },
                                    "Error CryptImportKey: NTE_BAD_DATA (session key length -76 out of range)"},
                      MalformedCase{"BlobLengthTooLarge", [](const std::string& g) { return Le32(2061) + g.substr(4); },
                                    "Error CryptImportKey: NTE_BAD_DATA (session key length 2061 out of range)"},
                      MalformedCase{"SaltLengthNegative",
                                    [](const std::string& g) { return g.substr(0, 80) + Le32(-1) + g.substr(84); },
                                    "Error CryptSetKeyParam: NTE_BAD_DATA (salt length -1 out of range)"},
                      MalformedCase{"SaltLengthTooLarge",
                                    [](const std::string& g) { return g.substr(0, 80) + Le32(513) + g.substr(84); },
                                    "Error CryptSetKeyParam: NTE_BAD_DATA (salt length 513 out of range)"},
                      MalformedCase{"EndsInsideTheSalt",
                                    [](const std::string& g) { return g.substr(0, 80) + Le32(512) + "abc"; },
                                    "Error CryptSetKeyParam: NTE_BAD_DATA (the file ends inside the envelope header)"}),
    [](const auto& info) { return std::string(info.param.what); });

// A source that cannot be opened is reported as the quoted path and the system message, in both
// directions. The encrypt step leaves no output file behind.
TEST(EnvelopeFiles, AnUnreadableSourceIsReportedInTheErrorText) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(crypto::EncryptFileForEmitent(KeyStore(dir / "keys"), dir / "missing.zip", dir / "a.dat",
                                             crypto::BinToHexStr(ReadFixture("key_a.pub")), error, "JVR_YD_EXPORT"));
  EXPECT_EQ(error, "Cannot open file \"" + (dir / "missing.zip").string() + "\". No such file or directory");
  EXPECT_FALSE(fs::exists(dir / "a.dat"));
  EXPECT_FALSE(
      crypto::DecryptPackageFile(KeyStore(dir / "keys"), dir / "missing.dat", dir / "a.zip", kContainer, error));
  EXPECT_EQ(error, "Cannot open file \"" + (dir / "missing.dat").string() + "\". No such file or directory");
}

// "0602" decodes to just two bytes, the start of a public-key blob header, so the key import fails
// and no envelope file is written.
TEST(EnvelopeFiles, ABadPublicKeyGivesAnImportEntryAndNoFile) {
  TempDir dir;
  WriteFile(dir / "a.zip", "data");
  std::string error;
  EXPECT_FALSE(crypto::EncryptFileForEmitent(KeyStore(dir / "keys"), dir / "a.zip", dir / "a.dat", "0602", error,
                                             "JVR_YD_EXPORT"));
  EXPECT_EQ(error, "Error CryptImportKey: NTE_BAD_DATA");
  EXPECT_FALSE(fs::exists(dir / "a.dat"));
}

}  // namespace
}  // namespace jvr
