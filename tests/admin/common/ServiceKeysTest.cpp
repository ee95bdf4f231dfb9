/*
 * Tests the service key helpers: reading a web public key file into upper-case hex, and
 * generating, exporting and writing the YD import's exchange key in a key store under a temporary
 * folder. Each test builds its own store or files, so no test depends on another's state. Refusals
 * are checked by the exact KeyError text that the helpers raise with the test texts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "admin/common/config/ServiceKeys.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/crypto/RsaKey.h"
#include "tests/admin/common/ConfigTexts.h"
#include "tests/admin/common/Sides.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon {
namespace {

namespace fs = std::filesystem;
using cryptoapi::KeyStore;
using jvr::test::TempDir;

// The YD import's container.
const std::string kImportKeyContainer = KeyContainerName(test::kYdSide);

// A refused key file: the case's name, which is also its file name under the test folder, and the
// bytes written to it.
struct KeyFileCase {
  const char* name;
  std::string bytes;
};

TEST(WebKeyImport, OnlyAWholePublicKeyBlobIsTakenAndItsHexIsUpperCase) {
  TempDir dir;
  const auto key = cryptoapi::RsaKey::Generate(512);
  const std::string blob = key.PublicKeyBlob();
  // The generated key's public blob is 84 bytes here, so its hex below must be 168 characters, two
  // per byte.
  ASSERT_EQ(blob.size(), 84u);
  const fs::path good = dir / "web.key";
  jvr::test::WriteFile(good, blob);
  const std::string hex = ReadPublicKeyFileHex(good, test::kKeyTexts);
  EXPECT_EQ(hex.size(), 168u);
  // Every character must be an upper-case hex digit; a lower-case letter would be found here.
  EXPECT_EQ(hex.substr(0, 16), "0602000000A40000");
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);

  // The signature blob and the private-type blob each differ from the good blob in a single byte,
  // so their refusal rests on that byte alone.
  std::string signature = blob;
  signature[5] = '\x24';  // CALG_RSA_SIGN
  std::string privateBlob = blob;
  privateBlob[0] = '\x07';
  // Every case must fail with the same message naming its file: empty, one byte short (83), one
  // byte long (85), the good blob written as hex text, a changed type byte, or 10000 bytes.
  const KeyFileCase refused[] = {
      {"empty", ""},
      {"cut", blob.substr(0, 83)},
      {"longer", blob + "x"},
      {"hex text", hex},
      {"signature key", signature},
      {"private blob type", privateBlob},
      {"large", std::string(10000, '\x06')},
  };
  for (const auto& c : refused) {
    const fs::path file = dir / c.name;
    jvr::test::WriteFile(file, c.bytes);
    try {
      (void)ReadPublicKeyFileHex(file, test::kKeyTexts);
      ADD_FAILURE() << c.name << " was taken";
    } catch (const KeyError& e) {
      EXPECT_EQ(std::string(e.what()), "Файл " + file.string() + " не содержит открытого ключа (PUBLICKEYBLOB)")
          << c.name;
    }
  }
  // A file that does not exist fails with a different message; only its start is compared, because
  // rfind at 0 tests for a prefix and the reason that follows is not fixed here.
  try {
    (void)ReadPublicKeyFileHex(dir / "missing", test::kKeyTexts);
    ADD_FAILURE() << "a missing file was taken";
  } catch (const KeyError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Не удалось прочитать файл ключа " + (dir / "missing").string(), 0), 0u)
        << e.what();
  }
}

TEST(ImportKey, IsMadeAgainOnRequestAndExportedAgainAsItIs) {
  TempDir dir;
  crypto::TEnDeCrypt crypt{KeyStore(dir / "keys")};
  // A fresh store has no key in the container, and exporting then fails with the store's own
  // no-key error carried inside the message.
  EXPECT_FALSE(HasExchangeKey(crypt, kImportKeyContainer));
  try {
    (void)ExportExchangeKey(crypt, kImportKeyContainer, test::kKeyTexts);
    ADD_FAILURE() << "a missing key was exported";
  } catch (const KeyError& e) {
    EXPECT_STREQ(e.what(), "Не удалось выгрузить ключ: Error CryptGetUserKey: NTE_NO_KEY");
  }
  // A second object on the same store folder sees what the first left, which is nothing here, so
  // the key generated next comes from an empty container.
  crypto::TEnDeCrypt admin{KeyStore(dir / "keys")};
  const std::string first = GenerateExchangeKey(admin, kImportKeyContainer, test::kKeyTexts);
  EXPECT_TRUE(HasExchangeKey(admin, kImportKeyContainer));
  EXPECT_EQ(ExportExchangeKey(admin, kImportKeyContainer, test::kKeyTexts), first);
  // Generating again replaces the key and does not keep it: the new export differs from the first
  // and equals the second result.
  const std::string second = GenerateExchangeKey(admin, kImportKeyContainer, test::kKeyTexts);
  EXPECT_NE(second, first);
  EXPECT_EQ(ExportExchangeKey(admin, kImportKeyContainer, test::kKeyTexts), second);
  // The key file holds exactly the exported bytes, with nothing added.
  WriteKeyFile(dir / "yd.key", second, test::kKeyTexts);
  EXPECT_EQ(jvr::test::ReadFile(dir / "yd.key"), second);
}

TEST(ImportKey, AFailedGenerationIsReportedAndWritesNothing) {
  TempDir dir;
  // The store's place is taken by a file: no container can be made.
  jvr::test::WriteFile(dir / "keys", "not a folder");
  // The store path is a file, so acquiring a context fails, and the start of the error names that
  // call.
  crypto::TEnDeCrypt crypt{KeyStore(dir / "keys")};
  try {
    (void)GenerateExchangeKey(crypt, kImportKeyContainer, test::kKeyTexts);
    ADD_FAILURE() << "generation reported success";
  } catch (const KeyError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Не удалось сгенерировать ключ: Error CryptAcquireContext: ", 0), 0u)
        << e.what();
  }
  // The failed generation must leave the file in the store's place unchanged.
  EXPECT_EQ(jvr::test::ReadFile(dir / "keys"), "not a folder");

  // A key file that cannot be replaced leaves no half-written file beside it.
  crypto::TEnDeCrypt good{KeyStore(dir / "store")};
  (void)GenerateExchangeKey(good, kImportKeyContainer, test::kKeyTexts);
  const fs::path container = dir / "store" / kImportKeyContainer;
  fs::remove(container / "exchange.pem");
  // A non-empty folder now stands where the key file is written, so replacing it fails.
  fs::create_directories(container / "exchange.pem" / "inside");
  crypto::TEnDeCrypt failing{KeyStore(dir / "store")};
  EXPECT_THROW((void)GenerateExchangeKey(failing, kImportKeyContainer, test::kKeyTexts), KeyError);
  // Listing the container after the failure shows whether a temporary file was left beside the
  // key; only the blocking folder may remain.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(container)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"exchange.pem"});
}

}  // namespace
}  // namespace jvr::admincommon
