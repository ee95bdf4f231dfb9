/*
 * Checks, with real system accounts switched in through RunAs, who can use an exchange key kept in
 * a group-shared key store. The store is a setgid 02770 folder owned by root and the
 * administrator's group. Two accounts in that group make and then replace the import key, a third
 * reads it, and an account in another group is refused. The generate lambda exports each new key
 * to the world-writable out folder. The opens lambda encrypts to such an exported key from a
 * separate store, then decrypts as the given account.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "admin/common/config/ServiceKeys.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "tests/admin/common/ConfigTexts.h"
#include "tests/admin/common/Sides.h"
#include "tests/admin/common/TestAccounts.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon {
namespace {

namespace fs = std::filesystem;
using cryptoapi::KeyStore;
using jvr::test::TempDir;

// The YD import's container.
const std::string kImportKeyContainer = KeyContainerName(test::kYdSide);

// A failing stat records a test failure rather than aborting, and returns the zeroed struct, so
// the mode and owner checks that follow fail too.
struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// The key store as installed: 2770 root:<shared group>. Two administrators' desktop users make and
// replace the import key; the services' user reads it; a user outside the group does not.
TEST(SharedKeyStore, TheServicesUserReadsTheKeyThatAnAdministratorMade) {
  const auto admin = test::EnsureAccount("jvrtestadm", "jvrtest");
  const auto admin2 = test::EnsureAccount("jvrtestadm2", "jvrtest");
  const auto service = test::EnsureAccount("jvrtestsrv", "jvrtest");
  const auto outsider = test::EnsureAccount("jvrtestout", "jvrtestother");
  if (!admin || !admin2 || !service || !outsider) GTEST_SKIP() << "needs root to make the users of the test";

  TempDir dir;
  // Lets the other accounts reach keys and out inside the temporary folder.
  fs::permissions(dir.path(), fs::perms(0755));
  const fs::path store = dir / "keys";
  fs::create_directory(store);
  ASSERT_EQ(::chown(store.c_str(), 0, admin->group), 0);
  // The setgid bit makes entries created inside take the store's group, whichever account creates
  // them; others get no access.
  ASSERT_EQ(::chmod(store.c_str(), 02770), 0);
  const fs::path out = dir / "out";
  fs::create_directory(out);
  // Every account under RunAs writes its exported key here.
  fs::permissions(out, fs::perms(0777));

  const auto generate = [&](const test::TestAccount& who, const std::string& file) {
    return test::RunAs(who, [&] {
      crypto::TEnDeCrypt crypt{KeyStore(store)};
      WriteKeyFile(out / file, GenerateExchangeKey(crypt, kImportKeyContainer, test::kKeyTexts), test::kKeyTexts);
      return 0;
    });
  };
  const std::string plain = "package data \xC0\xC1";
  const auto opens = [&](const test::TestAccount& who, const std::string& blobFile) {
    // Built by the test's own user outside the shared store, so only the decryption runs as the
    // given account.
    crypto::TEnDeCrypt sender{KeyStore(dir / "sender")};
    const std::string envelope = sender.EncryptStream(plain, jvr::test::ReadFile(out / blobFile), "JVR_WEB");
    EXPECT_EQ(sender.ErrorText(), "");
    return test::RunAs(who, [&] {
      crypto::TEnDeCrypt crypt{KeyStore(store)};
      // A failed decryption and a wrong plaintext both give 1, so the outsider's 1 does not say
      // which happened.
      return crypt.DecryptStream(envelope, kImportKeyContainer) == plain && crypt.ErrorText().empty() ? 0 : 1;
    });
  };

  ASSERT_EQ(generate(*admin, "first.key"), 0);
  const fs::path container = store / kImportKeyContainer;
  const fs::path keyFile = container / std::string(KeyStore::kExchangeKeyFile);
  // The container inherits the store's group and setgid mode but belongs to the administrator who
  // made it.
  EXPECT_EQ(StatOf(container).st_mode & 07777, 02770u);
  EXPECT_EQ(StatOf(container).st_gid, admin->group);
  EXPECT_EQ(StatOf(container).st_uid, admin->uid);
  EXPECT_EQ(StatOf(keyFile).st_mode & 07777, 0640u);
  EXPECT_EQ(StatOf(keyFile).st_gid, admin->group);
  EXPECT_EQ(opens(*service, "first.key"), 0);
  EXPECT_EQ(opens(*outsider, "first.key"), 1);

  // Another administrator replaces the key in the container the first one made.
  ASSERT_EQ(generate(*admin2, "second.key"), 0);
  EXPECT_NE(jvr::test::ReadFile(out / "second.key"), jvr::test::ReadFile(out / "first.key"));
  // The owner turning to admin2 shows the key file was written anew by the second administrator,
  // while its group stays the store's.
  EXPECT_EQ(StatOf(keyFile).st_uid, admin2->uid);
  EXPECT_EQ(StatOf(keyFile).st_gid, admin->group);
  EXPECT_EQ(StatOf(keyFile).st_mode & 07777, 0640u);
  EXPECT_EQ(opens(*service, "second.key"), 0);
  // An envelope made for the replaced key no longer opens.
  EXPECT_EQ(opens(*service, "first.key"), 1);
  // The services' user exports it again too (it reads the key, it does not write).
  EXPECT_EQ(test::RunAs(*service,
                        [&] {
                          crypto::TEnDeCrypt crypt{KeyStore(store)};
                          return ExportExchangeKey(crypt, kImportKeyContainer, test::kKeyTexts) ==
                                         jvr::test::ReadFile(out / "second.key")
                                     ? 0
                                     : 1;
                        }),
            0);
}

}  // namespace
}  // namespace jvr::admincommon
