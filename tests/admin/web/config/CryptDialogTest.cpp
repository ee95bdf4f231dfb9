/*
 * Tests of the encryption dialog for one emitent of the web administration. Each test gets its own
 * temporary key store, the three test emitents and a connected administration session. File
 * dialogs are answered by a hook that takes prepared paths from `files` in order and records each
 * caption in `asked`. Message boxes are scripted through ModalScript, whose Read returns the texts
 * shown. The tests cover the groups each mode shows, the refused save, importing and storing a
 * public key blob, replacing a generated key only after confirmation, and a generation that fails.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/config/ServiceKeys.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/config/TfrmCryptDataSettings.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/crypto/RsaKey.h"
#include "tests/admin/common/ConfigTexts.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/admin/web/config/ConfigTestData.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {
namespace {

namespace fs = std::filesystem;
using jvr::test::ModalScript;
using jvr::test::TempDir;

// Upper-case hex with two digits per byte; for example, bytes 0x06 0x02 give "0602". The stored
// key is compared in this form.
std::string Hex(std::string_view bytes) {
  std::string hex;
  for (unsigned char c : bytes) hex += fmt::format("{:02X}", c);
  return hex;
}

// The keys dialog of one of the tests' emitents over the web test database as the administration
// login, with a key store of its own; file dialogs answered from `files`.
class WebKeysDialog : public ::testing::Test {
 protected:
  // Member order matters: dir is built before keys uses it and is destroyed after it, and the
  // emitent rows exist before any dialog is opened.
  TempDir dir{"jvr-webconfig-keys"};
  OwnKeyStore keys{dir};
  ConfigTestEmitents emitents;
  db::Session session{LoginParams(WebLogin::Admin)};
  std::vector<std::string> files;  // the answers, in order; "" cancels
  std::vector<QString> asked;      // the captions of the file dialogs

  void SetUp() override {
    session.Connect();
    // Answers are taken from the front. Once the list is empty, an empty QString is returned,
    // which counts as a cancel. The caption is recorded for every call, including cancelled ones.
    comunits::SetFileAnswerer([this](const QString& caption, const QString&, const QString&, bool) {
      asked.push_back(caption);
      if (files.empty()) return QString();
      const std::string next = files.front();
      files.erase(files.begin());
      return QString::fromStdString(next);
    });
  }
  // Removes the hook, so the lambda that captures this cannot run after the fixture is gone.
  void TearDown() override { comunits::SetFileAnswerer({}); }

  [[nodiscard]] std::unique_ptr<TfrmCryptDataSettings> Open(bool import, bool exportCrypt, const std::string& key,
                                                            int mode = 3) {
    // The dialog always opens for kFirstEmitent. import, exportCrypt and key are the emitent's
    // starting values. mode 3 shows both groups.
    return comunits::MakeForm<TfrmCryptDataSettings>(nullptr, &session, import, exportCrypt, key, kFirstEmitent, mode);
  }
  template <class W>
  static W* Find(QWidget& form, const char* name) {
    auto* widget = form.findChild<W*>(name);
    // Uses EXPECT, not ASSERT, so the missing name is reported and the lookup still returns,
    // possibly null.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
};

TEST_F(WebKeysDialog, TheModeShowsItsGroupsAndTheKeyTextSaysWhetherAKeyIsStored) {
  struct Case {
    int mode;
    std::string key;
    bool import, exportGroup;
    QString keyText;
  };
  // Mode 1 shows only the import group, mode 2 only the export group and mode 3 both. Any
  // non-empty key, such as "0602", gives the imported text.
  const Case cases[] = {
      {1, "", true, false, "ключ не импортирован"},
      {2, "0602", false, true, "ключ импортирован"},
      {3, "0602", true, true, "ключ импортирован"},
  };
  int bothHeight = 0;
  for (const auto& c : cases) {
    auto form = Open(false, false, c.key, c.mode);
    form->show();
    EXPECT_EQ(Find<QGroupBox>(*form, "gbImportSecurity")->isVisible(), c.import) << c.mode;
    EXPECT_EQ(Find<QGroupBox>(*form, "gbExportSecurity")->isVisible(), c.exportGroup) << c.mode;
    EXPECT_EQ(form->KeyStatus(), c.keyText) << c.mode;
    EXPECT_EQ(form->windowTitle(), "Шифрование");
    if (c.mode == 3) bothHeight = form->height();
  }
  // Mode 1 hides the export group, so its preferred height must be below that of mode 3.
  auto lower = Open(false, false, "", 1);
  EXPECT_LT(lower->sizeHint().height(), Open(false, false, "", 3)->sizeHint().height());
  EXPECT_GT(bothHeight, 0);
}

TEST_F(WebKeysDialog, SaveIsRefusedWithoutTheOtherSidesKeyAndCancelOrTheCloseBoxStoreNothing) {
  auto form = Open(false, true, "");
  // The dialog starts with export encryption on and no key, which is the one case CryptSaveRefusal
  // refuses.
  Find<QCheckBox>(*form, "chkUseImportCrypt")->setChecked(true);
  {
    ModalScript script;
    // Every message box is answered with 1 and its text is recorded for Read.
    script.otherwise = [](QDialog&) { return 1; };
    // The refused accept shows the message, leaves result at 0 and writes nothing to the row.
    form->accept();
    EXPECT_EQ(script.Read(), std::vector<std::string>{"Необходимо импортировать ключ для шифрования данных"});
  }
  EXPECT_EQ(form->result(), 0) << "the dialog stays open";
  EXPECT_EQ(ConfigTestEmitents::Stored(kFirstEmitent), "0/0/");
  form->reject();
  EXPECT_EQ(ConfigTestEmitents::Stored(kFirstEmitent), "0/0/");
  // Unchecking and then closing through the close event must not save either.
  form = Open(true, false, "");
  Find<QCheckBox>(*form, "chkUseImportCrypt")->setChecked(false);
  form->show();
  form->close();
  EXPECT_EQ(ConfigTestEmitents::Stored(kFirstEmitent), "0/0/");
}

TEST_F(WebKeysDialog, AnImportedKeyMustBeAPublicKeyBlobAndSaveStoresItWithTheFlags) {
  const std::string blob = cryptoapi::RsaKey::Generate(512).PublicKeyBlob();
  // cut.key holds only the first 80 bytes of a real blob and empty.key holds nothing; both must be
  // rejected with the file's path in the message.
  jvr::test::WriteFile(dir / "cut.key", blob.substr(0, 80));
  jvr::test::WriteFile(dir / "empty.key", "");
  jvr::test::WriteFile(dir / "yd.key", blob);
  auto form = Open(false, true, "");
  ModalScript script;
  script.otherwise = [](QDialog&) { return 1; };
  files = {(dir / "cut.key").string(), (dir / "empty.key").string()};
  // The two clicks use the two prepared paths in order.
  for (int i = 0; i < 2; ++i) Find<QPushButton>(*form, "btnImportKey")->click();
  EXPECT_EQ(script.Read(),
            (std::vector<std::string>{
                "Файл " + (dir / "cut.key").string() + " не содержит открытого ключа (PUBLICKEYBLOB)",
                "Файл " + (dir / "empty.key").string() + " не содержит открытого ключа (PUBLICKEYBLOB)"}));
  EXPECT_EQ(form->KeyStatus(), "ключ не импортирован");
  EXPECT_EQ(asked.front(), "Выберите файл с данными ключа");

  // A key imported and then cancelled is not stored.
  files = {(dir / "yd.key").string()};
  // A valid import is held only by the dialog until accept, so the reject below leaves the row as
  // it was.
  Find<QPushButton>(*form, "btnImportKey")->click();
  EXPECT_EQ(form->KeyStatus(), "ключ импортирован");
  form->reject();
  EXPECT_EQ(ConfigTestEmitents::Stored(kFirstEmitent), "0/0/");

  form = Open(false, true, "");
  files = {(dir / "yd.key").string()};
  Find<QPushButton>(*form, "btnImportKey")->click();
  form->accept();
  EXPECT_EQ(form->result(), int(QDialog::Accepted));
  // The import flag is 0, the export flag is 1, and the key is stored as the blob's upper-case
  // hex.
  EXPECT_EQ(ConfigTestEmitents::Stored(kFirstEmitent), "0/1/" + Hex(blob));
}

TEST_F(WebKeysDialog, ANewKeyReplacesTheOldOneOnlyWhenConfirmedAndACancelledFileKeepsIt) {
  auto form = Open(true, false, "");
  EXPECT_FALSE(form->KeyExists());
  EXPECT_FALSE(Find<QPushButton>(*form, "btnExportKey")->isEnabled());
  // The container name is "JVR_WEB_" followed by the emitent's web id.
  EXPECT_EQ(form->Container(), "JVR_WEB_78101");
  ModalScript script;
  files = {""};  // the file dialog cancelled: the key stays made
  // Generation creates the key in the container and then asks for a file to save it to. Cancelling
  // that file dialog does not undo the key.
  form->GenerateNewKey();
  EXPECT_TRUE(form->KeyExists());
  EXPECT_TRUE(Find<QPushButton>(*form, "btnExportKey")->isEnabled());
  crypto::TEnDeCrypt crypt;
  // The container's key is exported now so that later steps can show whether it changed.
  const std::string first = admincommon::ExportExchangeKey(crypt, "JVR_WEB_78101", admincommon::test::kKeyTexts);
  EXPECT_EQ(asked, std::vector<QString>{"Выберите файл для сохранения ключа"});

  script.steps.push_back(ModalScript::Click("Button7"));  // No
  // With a key present, generation first asks for confirmation. Answering No keeps the key and
  // opens no file dialog, so asked stays at one entry.
  form->GenerateNewKey();
  EXPECT_EQ(admincommon::ExportExchangeKey(crypt, "JVR_WEB_78101", admincommon::test::kKeyTexts), first);
  EXPECT_EQ(asked.size(), 1u);

  script.steps.push_back(ModalScript::Click("Button6"));  // Yes
  files = {(dir / "web.key").string()};
  // Answering Yes replaces the key and writes it to the chosen file. That file must equal what the
  // container now exports.
  form->GenerateNewKey();
  const std::string second = jvr::test::ReadFile(dir / "web.key");
  EXPECT_NE(second, first);
  EXPECT_EQ(admincommon::ExportExchangeKey(crypt, "JVR_WEB_78101", admincommon::test::kKeyTexts), second);
  files = {(dir / "again.key").string()};
  // The export button writes the same key again to a second file.
  Find<QPushButton>(*form, "btnExportKey")->click();
  EXPECT_EQ(jvr::test::ReadFile(dir / "again.key"), second);
  // unexpected counts message boxes that no script step answered.
  EXPECT_EQ(script.unexpected, 0);
  // The other emitent's container is untouched.
  EXPECT_FALSE(admincommon::HasExchangeKey(crypt, "JVR_WEB_78103"));
}

TEST_F(WebKeysDialog, AFailedGenerationIsShownAndWritesNoFile) {
  // A key store that cannot be a folder.
  TempDir other{"jvr-webconfig-badstore"};
  OwnKeyStore broken{other};
  // Replacing the store folder with a plain file makes acquiring the key container fail.
  fs::remove_all(broken.path());
  jvr::test::WriteFile(broken.path(), "not a folder");
  auto form = Open(true, false, "");
  ModalScript script;
  script.otherwise = [](QDialog&) { return 1; };
  files = {(dir / "never.key").string()};
  Find<QPushButton>(*form, "btnGenerateNewKey")->click();
  // Exactly one message is shown. No file dialog follows, and the dialog still has no key.
  ASSERT_EQ(script.Read().size(), 1u);
  EXPECT_EQ(script.Read()[0], "Не удалось сгенерировать ключ: Error CryptAcquireContext: NTE_FAIL (" +
                                  broken.path().string() + ": Not a directory)");
  EXPECT_TRUE(asked.empty()) << "no file is asked for";
  EXPECT_FALSE(fs::exists(dir / "never.key"));
  EXPECT_FALSE(form->KeyExists());
  EXPECT_FALSE(Find<QPushButton>(*form, "btnExportKey")->isEnabled());
}

}  // namespace
}  // namespace jvr::webadmin::test
