/*
 * Checks the file-based key store behind TEnDeCrypt. Containers are folders under the store
 * folder, made by CreateContainer or as a side effect of HasExchangeKey, and named only by bare
 * folder names. Exchange keys are 512-bit RSA pairs: the private part goes to exchange.pem in the
 * container, and the public part is exported as an 84-byte blob. Failures appear in ErrorText as
 * "Error <call>: <code name>", with names from ErrorCodeName, and the store folder can come from
 * the settings file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/crypto/CryptoApiError.h"
#include "tests/testutils/ScopedSettingsFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;
using cryptoapi::KeyStore;
using test::TempDir;

// Returns the permission bits together with the setuid, setgid and sticky bits; the 07777 mask
// drops the file-type bits. If stat fails, the expectation fails and the zeroed struct gives 0.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// 02770 is setgid plus read, write and search for owner and group and nothing for others, on both
// the store and the container. A second CreateContainer with the same name fails with NTE_EXISTS.
TEST(KeyContainers, AreFoldersMadeOnRequest) {
  TempDir dir;
  crypto::TEnDeCrypt crypt{KeyStore(dir / "keys")};
  EXPECT_FALSE(crypt.ContainerExists("JVR_WEB_1"));
  EXPECT_TRUE(crypt.CreateContainer("JVR_WEB_1"));
  EXPECT_TRUE(crypt.ContainerExists("JVR_WEB_1"));
  EXPECT_TRUE(fs::is_directory(dir / "keys" / "JVR_WEB_1"));
  EXPECT_EQ(ModeOf(dir / "keys"), 02770u);
  EXPECT_EQ(ModeOf(dir / "keys" / "JVR_WEB_1"), 02770u);
  EXPECT_EQ(crypt.ErrorText(), "");
  EXPECT_FALSE(crypt.CreateContainer("JVR_WEB_1"));
  EXPECT_EQ(crypt.ErrorText(), "Error CryptAcquireContext: NTE_EXISTS");
}

// Empty names, dot names and names with a slash are refused before anything is created, so
// "../outside" never appears beside the store. A new crypt for each name keeps one name's error
// text out of the next check.
TEST(KeyContainers, ANameThatIsNotABareFolderNameIsRefused) {
  TempDir dir;
  for (const char* name : {"", ".", "..", "../outside", "a/b"}) {
    crypto::TEnDeCrypt crypt{KeyStore(dir / "keys")};
    EXPECT_FALSE(crypt.HasExchangeKey(name)) << name;
    EXPECT_EQ(crypt.ErrorText(), "Error CryptAcquireContext: NTE_BAD_KEYSET_PARAM") << name;
  }
  EXPECT_FALSE(fs::exists(dir / "outside"));
}

// Generation returns the public blob and leaves the private key in the container with mode 0640:
// owner read-write, group read-only.
TEST(ExchangeKeys, GenerationGivesA512BitPublicKeyBlobAndAPrivateFileOfMode0640) {
  TempDir dir;
  crypto::TEnDeCrypt crypt{KeyStore(dir / "keys")};
  const std::string blob = crypt.GenerateExchangeKey("HYP_VT_SSTQJL");
  ASSERT_EQ(crypt.ErrorText(), "");
  ASSERT_EQ(blob.size(), 84u);
  // BLOBHEADER (PUBLICKEYBLOB, version 2, CALG_RSA_KEYX), "RSA1", 512 bits, exponent 65537.
  EXPECT_EQ(blob.substr(0, 20),
            std::string("\x06\x02\x00\x00\x00\xA4\x00\x00RSA1\x00\x02\x00\x00\x01\x00\x01\x00", 20));
  const fs::path keyFile = dir / "keys" / "HYP_VT_SSTQJL" / "exchange.pem";
  EXPECT_EQ(ModeOf(keyFile), 0640u);
  EXPECT_EQ(crypt.ExportPublicKeyBlob("HYP_VT_SSTQJL"), blob);
  EXPECT_TRUE(crypt.HasExchangeKey("HYP_VT_SSTQJL"));

  // A new pair replaces the earlier one.
  const std::string second = crypt.GenerateExchangeKey("HYP_VT_SSTQJL");
  // Generating again makes a new pair, and the export then returns the new public blob.
  EXPECT_NE(second, blob);
  EXPECT_EQ(crypt.ExportPublicKeyBlob("HYP_VT_SSTQJL"), second);
  EXPECT_EQ(crypt.ErrorText(), "");
}

// The receiver is a new object on the same folder as the admin, so the private key must come from
// the file on disk, not from memory.
TEST(ExchangeKeys, AnEnvelopeForAGeneratedKeyOpensWithItsContainer) {
  TempDir dir;
  crypto::TEnDeCrypt admin{KeyStore(dir / "keys")};
  const std::string publicBlob = admin.GenerateExchangeKey("JVR_WEB_5");
  crypto::TEnDeCrypt sender{KeyStore(dir / "sender")};
  const std::string envelope = sender.EncryptStream("package bytes", publicBlob, "JVR_YD_EXPORT");
  crypto::TEnDeCrypt receiver{KeyStore(dir / "keys")};
  EXPECT_EQ(receiver.DecryptStream(envelope, "JVR_WEB_5"), "package bytes");
  // Joining the two error texts checks that both are empty in a single expectation.
  EXPECT_EQ(sender.ErrorText() + receiver.ErrorText(), "");
}

// Asking about an unknown name creates its container folder and answers false, with no error text.
TEST(ExchangeKeys, HasExchangeKeyOnANewNameMakesTheContainerAndAnswersFalse) {
  TempDir dir;
  crypto::TEnDeCrypt crypt{KeyStore(dir / "keys")};
  EXPECT_FALSE(crypt.HasExchangeKey("JVR_WEB_9"));
  EXPECT_EQ(crypt.ErrorText(), "");
  EXPECT_TRUE(fs::is_directory(dir / "keys" / "JVR_WEB_9"));
}

// With no container at all, export still reports NTE_NO_KEY.
TEST(ExchangeKeys, ExportingFromAContainerWithoutKeyGivesNoKey) {
  TempDir dir;
  crypto::TEnDeCrypt crypt{KeyStore(dir / "keys")};
  EXPECT_EQ(crypt.ExportPublicKeyBlob("JVR_WEB_9"), "");
  EXPECT_EQ(crypt.ErrorText(), "Error CryptGetUserKey: NTE_NO_KEY");
}

// The store path runs through a regular file, so it cannot be created. Only the prefix is checked,
// because the detail in parentheses varies.
TEST(ExchangeKeys, HasExchangeKeyAnswersFalseWhenTheStoreCannotBeMade) {
  TempDir dir;
  test::WriteFile(dir / "file", "not a folder");
  crypto::TEnDeCrypt crypt{KeyStore(dir / "file" / "keys")};
  EXPECT_FALSE(crypt.HasExchangeKey("JVR_WEB_9"));
  // rfind starting at position 0 matches only at the start, so it acts as a prefix test.
  EXPECT_EQ(crypt.ErrorText().rfind("Error CryptAcquireContext: NTE_FAIL (", 0), 0u) << crypt.ErrorText();
}

// ScopedSettingsFile points the settings at this jvr.ini for its lifetime. A default-built
// TEnDeCrypt then takes its store folder from KeyStore in [KEYS].
TEST(ExchangeKeys, TheStoreFolderIsASiteSetting) {
  TempDir dir;
  test::WriteFile(dir / "jvr.ini", "[KEYS]\nKeyStore=" + (dir / "store").string() + "\n");
  test::ScopedSettingsFile settings(dir / "jvr.ini");
  crypto::TEnDeCrypt crypt;
  EXPECT_EQ(crypt.keyStore().folder(), dir / "store");
  EXPECT_TRUE(crypt.CreateContainer("JVR_YD_EXPORT"));
  EXPECT_TRUE(fs::is_directory(dir / "store" / "JVR_YD_EXPORT"));
}

struct CodeCase {
  std::uint32_t code;
  const char* name;
};

// Each listed code must map to its constant name, and codes not listed, including 0, give "unknown
// error". The static member TEnDeCrypt::ErrorCodeName is checked too.
TEST(ErrorCodeName, NamesTheWindowsConstantsAndNothingElse) {
  const CodeCase cases[] = {{6, "ERROR_INVALID_HANDLE"},    {234, "ERROR_MORE_DATA"},
                            {259, "ERROR_NO_MORE_ITEMS"},   {0x80090005, "NTE_BAD_DATA"},
                            {0x8009000D, "NTE_NO_KEY"},     {0x8009000F, "NTE_EXISTS"},
                            {0x80090016, "NTE_BAD_KEYSET"}, {0x8009001F, "NTE_BAD_KEYSET_PARAM"},
                            {0x80090020, "NTE_FAIL"},       {0x80090007, "unknown error"},
                            {0, "unknown error"},           {5, "unknown error"}};
  // The code is streamed into the failure message so a failing row can be identified.
  for (const CodeCase& c : cases) EXPECT_EQ(crypto::ErrorCodeName(c.code), c.name) << c.code;
  EXPECT_EQ(crypto::TEnDeCrypt::ErrorCodeName(cryptoapi::NTE_BAD_SIGNATURE), "NTE_BAD_SIGNATURE");
}

}  // namespace
}  // namespace jvr
