/*
 * Tests the emitent key path end to end against real key stores. The first case makes an import
 * key through the keys dialog, which writes the key to a file. It then seals a package with that
 * file's bytes in hex and checks that the web import decrypts it, lists the emitent and moves the
 * sealed file into Back. The second case builds a shared key store owned by root and a group with
 * the setgid bit set. Switching between real accounts, it checks that a key regenerated by a
 * second administrator replaces the first for the services' user.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <QCheckBox>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/config/ServiceKeys.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/config/TfrmCryptDataSettings.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "tests/admin/common/ConfigTexts.h"
#include "tests/admin/common/TestAccounts.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/exchange/webin/WebInFixture.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {
namespace {

namespace fs = std::filesystem;
using cryptoapi::KeyStore;
using webin::test::kEmitent;

// Writes each byte as two uppercase hex digits, so bytes 0x0A 0xFF become "0AFF"; the raw key file
// is passed to EncryptFileForEmitent in this form.
std::string Hex(std::string_view bytes) {
  std::string hex;
  for (unsigned char c : bytes) hex += fmt::format("{:02X}", c);
  return hex;
}

class WebKeysEndToEnd : public webin::test::WebInFixture {
 protected:
  // Clears the file answerer before the base teardown, so the lambda that captures this test's
  // locals is not kept after them.
  void TearDown() override {
    comunits::SetFileAnswerer({});
    WebInFixture::TearDown();
  }
};

// The emitent's import key made in the keys dialog is handed to the YD side as a file; a package
// sealed for it arrives and the web import opens it with the emitent's container.
TEST_F(WebKeysEndToEnd, AKeyMadeInTheDialogSealsAPackageThatTheWebImportOpens) {
  const int id = RegisterEmitent(kEmitent, false);
  db::Session admin(LoginParams(WebLogin::Admin));
  admin.Connect();
  auto form = comunits::MakeForm<TfrmCryptDataSettings>(nullptr, &admin, false, false, "", id, 1);
  form->findChild<QCheckBox*>("chkUseImportCrypt")->setChecked(true);
  const fs::path keyFile = dir / "for-yd.key";
  // Every save dialog the form opens is answered with keyFile; an open dialog gets an empty path.
  comunits::SetFileAnswerer([&](const QString&, const QString&, const QString&, bool save) {
    return save ? QString::fromStdString(keyFile.string()) : QString();
  });
  // The script is alive across GenerateNewKey and accept, so any modal dialog they raise goes
  // through it, and its unexpected count must stay zero.
  jvr::test::ModalScript script;
  form->GenerateNewKey();
  form->accept();
  ASSERT_EQ(form->result(), int(QDialog::Accepted));
  EXPECT_EQ(script.unexpected, 0);
  // Only the permission bits are compared: the key file handed to the other side must be exactly
  // 0644.
  EXPECT_EQ(fs::status(keyFile).permissions() & fs::perms::all, fs::perms(0644));

  // The YD side seals the package with the key file it was given.
  fs::create_directories(dir / "plain");
  const fs::path plain = MakePackage({}, dir / "plain");
  const fs::path sealed = importFolder / plain.filename().replace_extension(".dat");
  std::string error;
  ASSERT_TRUE(crypto::EncryptFileForEmitent(plain, sealed, Hex(jvr::test::ReadFile(keyFile)), error, "JVR_YD_EXPORT"))
      << error;
  // Backdates the sealed file's modification time by ten seconds before it is queued and
  // processed.
  fs::last_write_time(sealed, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  QueueAndProcess(sealed);
  EXPECT_TRUE(JournalHas("File was decrypted")) << JournalText();
  EXPECT_EQ(Count(fmt::format("SELECT count(*) c FROM jvr_web_emitent_list WHERE emitent_id_owner = {}", kEmitent)), 2);
  // After processing, the sealed file's name must be the only entry in the import folder's Back
  // subfolder.
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{sealed.filename().string()});
}

// The key store as installed (2770 root:<shared group>): one administrator makes an emitent's key,
// another replaces it, and the services' user opens packages sealed for the key in force.
TEST(WebKeyStoreUsers, TheEmitentsContainerWrittenByOneUserIsReadByAnother) {
  using admincommon::test::EnsureAccount;
  using admincommon::test::RunAs;
  const auto admin = EnsureAccount("jvrtestadm", "jvrtest");
  const auto admin2 = EnsureAccount("jvrtestadm2", "jvrtest");
  const auto service = EnsureAccount("jvrtestsrv", "jvrtest");
  // EnsureAccount yields nothing when it cannot make an account, and the test skips unless all
  // three exist.
  if (!admin || !admin2 || !service) GTEST_SKIP() << "needs root to make the users of the test";
  jvr::test::TempDir dir{"jvr-webconfig-users"};
  // Mode 0755 lets the other accounts pass through the temporary directory to reach keys and out.
  fs::permissions(dir.path(), fs::perms(0755));
  const fs::path store = dir / "keys";
  fs::create_directory(store);
  ASSERT_EQ(::chown(store.c_str(), 0, admin->group), 0);
  // Mode 02770 gives owner and group full access and others none, and the setgid bit makes new
  // entries inherit the first administrator's group.
  ASSERT_EQ(::chmod(store.c_str(), 02770), 0);
  const fs::path out = dir / "out";
  fs::create_directory(out);
  // The out directory is world-writable so each account run through RunAs can write key files and
  // opened packages there.
  fs::permissions(out, fs::perms(0777));
  const std::string container = admincommon::KeyContainerName(kWebSide, 4711);
  ASSERT_EQ(container, "JVR_WEB_4711");

  // Runs as the given account, makes a new exchange key in the shared store's container, and
  // writes the exported key to out/file.
  const auto generate = [&](const admincommon::test::TestAccount& who, const std::string& file) {
    return RunAs(who, [&] {
      crypto::TEnDeCrypt crypt{KeyStore(store)};
      admincommon::WriteKeyFile(out / file,
                                admincommon::GenerateExchangeKey(crypt, container, admincommon::test::kKeyTexts),
                                admincommon::test::kKeyTexts);
      return 0;
    });
  };
  const fs::path package = dir / "package.zip";
  jvr::test::WriteFile(package, "package data \xC0\xC1");
  // Seals the package from a separate store under dir/yd using the key in blobFile. It then
  // decrypts it as the services' account from the shared store, returning 0 only if decryption
  // succeeds and the content matches.
  const auto opens = [&](const std::string& blobFile) {
    const fs::path sealed = out / (blobFile + ".dat");
    std::string error;
    EXPECT_TRUE(crypto::EncryptFileForEmitent(KeyStore(dir / "yd"), package, sealed,
                                              Hex(jvr::test::ReadFile(out / blobFile)), error, "JVR_YD_EXPORT"))
        << error;
    // Delivered to the services' user.
    fs::permissions(sealed, fs::perms(0644));
    return RunAs(*service, [&] {
      std::string failure;
      const fs::path opened = out / (blobFile + ".opened");
      return crypto::DecryptPackageFile(KeyStore(store), sealed, opened, container, failure) &&
                     jvr::test::ReadFile(opened) == "package data \xC0\xC1"
                 ? 0
                 : 1;
    });
  };
  ASSERT_EQ(generate(*admin, "first.key"), 0);
  EXPECT_EQ(opens("first.key"), 0);
  ASSERT_EQ(generate(*admin2, "second.key"), 0);
  EXPECT_NE(jvr::test::ReadFile(out / "second.key"), jvr::test::ReadFile(out / "first.key"));
  EXPECT_EQ(opens("second.key"), 0);
  // Once the second key is made, a package sealed for the first key no longer opens from the
  // container.
  EXPECT_EQ(opens("first.key"), 1);
}

}  // namespace
}  // namespace jvr::webadmin::test
