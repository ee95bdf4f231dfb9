/*
 * Tests the YD exchange configuration dialog against the live YD test database. SetUp gives each
 * test a fresh temporary directory whose settings file points the key store into it. It then
 * connects the data module as the administration login and builds the form over that session.
 * Tests drive the dialog through SetParams and GetParams, keyboard and button clicks, and a
 * ModalScript whose steps answer, in order, the modal dialogs the form opens. The stored
 * ExportPublicKey parameter is cleared before the form is made and again in TearDown, so an
 * imported web key never carries over into another test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <cstdlib>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/common/config/ServiceKeys.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminSide.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/config/TfmConfig.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/crypto/RsaKey.h"
#include "platform/db/Session.h"
#include "tests/admin/common/ChosenLanguage.h"
#include "tests/admin/common/ConfigDialogCases.h"
#include "tests/admin/common/ConfigTexts.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydadmin {
namespace {

namespace fs = std::filesystem;
using jvr::test::ModalScript;
using jvr::test::TempDir;

// An unset variable gives an empty string, so a missing login name or password reaches Connect as
// empty text rather than a null pointer.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The dialog over the YD test database, connected as the administration login, with a key store
// of its own.
class ConfigDialogTest : public ::testing::Test {
 protected:
  // Each test's own directory holds jvr.ini, the key store, the data module's ini and any key
  // files a test writes.
  TempDir dir{"jvr-fmconfig"};
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TfmConfig> form;

  // The settings file and JVR_SETTINGS are put in place before the data module and form are built,
  // so anything they read from settings already sees this test's key store.
  void SetUp() override {
    jvr::test::WriteFile(dir / "jvr.ini", "[KEYS]\nKeyStore=" + (dir / "keys").string() + "\n");
    ::setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);
    const auto t = jvr::test::TestDatabase(jvr::test::Side::YD);
    dm = std::make_unique<TdmMain>(dir / "JVRYDAdmin.ini");
    dm->ActiveScheme = t.schema;
    dm->Connect(db::ConnectParams::ForHost(t.host, t.port, t.dbname, Env("JVR_YD_ADMIN_USER"),
                                           Env("JVR_YD_ADMIN_PASSWORD"), t.schema));
    // Starts every test with no web key stored; TheWebKeyIsStoredOnlyWhenItIsAPublicKeyBlob relies
    // on this to see "ключ не импортирован" at first.
    dm->SetParam("ExportPublicKey", "");
    form =
        comunits::MakeForm<TfmConfig>(nullptr, QString::fromStdString(t.schema), &dm->Session(),
                                      admincommon::ProgramConnection{dm->GetOraHome(), dm->GetServerName(), t.schema},
                                      dm->Params(), dm->SourceEditable);
  }
  // The form goes first, while the session it was given still exists. The key is reset only on a
  // live connection, so a failed Connect in SetUp is not followed by a second failure here.
  void TearDown() override {
    form.reset();
    if (dm && dm->Connected()) dm->SetParam("ExportPublicKey", "");
    ::unsetenv("JVR_SETTINGS");
  }
};

// Mode 1 adds the import page, mode 2 adds export and schedule, and mode 3 adds all three. General
// settings, mail, services and security appear in every mode.
TEST_F(ConfigDialogTest, TheSideBarFollowsTheServiceMode) {
  struct Case {
    int mode;
    QStringList captions;
  };
  const Case cases[] = {
      {1, {"Общие настройки", "Импорт", "Эл. почта", "Службы", "Безопасность"}},
      {2, {"Общие настройки", "Экспорт", "Расписание", "Эл. почта", "Службы", "Безопасность"}},
      {3, {"Общие настройки", "Импорт", "Экспорт", "Расписание", "Эл. почта", "Службы", "Безопасность"}},
  };
  for (const auto& c : cases) {
    form->SetServiceMode(c.mode);
    EXPECT_EQ(form->SideBarCaptions(), c.captions) << c.mode;
  }
}

// Each page's labels end at one right edge, as wide as the widest label shown there: the HTTP
// group of the import page, kept but never shown, does not widen that page's label column.
TEST_F(ConfigDialogTest, EachPageSizesItsLabelColumnByItsShownRowsAlone) {
  // Mode 3 shows all seven pages; show and processEvents let the layouts settle before size hints
  // and visibility are read.
  form->SetServiceMode(3);
  form->show();
  QApplication::processEvents();
  bool hiddenWider = false;
  for (const char* name : {"tsCommon", "tsImport", "tsExport", "tsSchedule", "tsMail", "tsServices", "tsSecurity"}) {
    auto* page = form->findChild<QWidget*>(name);
    ASSERT_NE(page, nullptr) << name;
    int widestShown = 0;
    int widestHidden = 0;
    std::vector<QWidget*> shown;
    for (auto* layout : page->findChildren<QFormLayout*>()) {
      for (int row = 0; row < layout->rowCount(); ++row) {
        QLayoutItem* item = layout->itemAt(row, QFormLayout::LabelRole);
        // Form rows without a label widget, such as spanning rows, have no label column to
        // measure.
        if (item == nullptr || item->widget() == nullptr) continue;
        QWidget* label = item->widget();
        // Visibility is judged relative to the page, so labels on pages not currently raised still
        // count as shown, while rows hidden inside the page do not.
        if (label->isVisibleTo(page)) {
          widestShown = std::max(widestShown, label->sizeHint().width());
          shown.push_back(label);
        } else {
          widestHidden = std::max(widestHidden, label->sizeHint().width());
        }
      }
    }
    // Equal minimum widths on every shown label are what line their right edges up.
    for (QWidget* label : shown) EXPECT_EQ(label->minimumWidth(), widestShown) << name;
    hiddenWider = hiddenWider || widestHidden > widestShown;
  }
  // Without at least one hidden label wider than the shown ones, sizing by shown rows could not be
  // told apart from sizing by every row.
  EXPECT_TRUE(hiddenWider) << "a hidden row with a wider label, as the import page's HTTP port";
  form->hide();
}

TEST_F(ConfigDialogTest, ControlsGiveBackWhatTheyWereGivenUnderTheMappingRules) {
  struct Case {
    int source, clientType, period;
    std::string prices;
    int sourceBack, clientTypeBack, periodBack;
    std::string pricesBack;
  };
  // Position 6 of the price schemes is cleared on the way back: "11110111" returns "11110011" and
  // "10101110" returns "10101010". Out-of-range inputs come back as other values: source 7 gives
  // 1, client type 9 gives 0, period 4 gives 1, and the malformed "0x2" gives "01110011".
  const Case cases[] = {
      {1, 1, 1, "11110111", 1, 1, 1, "11110011"},
      {2, 2, 6, "00001000", 2, 2, 6, "00001000"},
      {0, 0, 3, "10101110", 0, 0, 3, "10101010"},
      {7, 9, 4, "0x2", 1, 0, 1, "01110011"},
  };
  for (const auto& c : cases) {
    TExchConfigParams p;
    p.SOURCE_DATA = c.source;
    p.CLIENT_TYPE_EXPORT = c.clientType;
    p.EXPORT_PERIOD = c.period;
    p.TYPE_PRICE_SCHEMES = c.prices;
    // The key and the password are plain text fields and must come back unchanged whatever the
    // combo mappings do.
    p.ExportPublicKey = "0602";
    p.SMTPPass = "пароль";
    p.Schedule.ScheduleType = 1;
    // The stored list has an unpadded duplicate, an impossible hour and garbage, and no trailing
    // separator. Only 08:00 and 20:00 survive, sorted and each followed by ';'.
    p.Schedule.TimeList = "8:00;08:00;25:00;x;20:00";
    p.Schedule.Interval = 30;
    p.Schedule.RepeatEveryTimeHMS = 2;
    p.ExportDQV = 1;
    p.TypeChange = 1;
    form->SetParams(p);
    TExchConfigParams back;
    form->GetParams(back);
    EXPECT_EQ(back.SOURCE_DATA, c.sourceBack) << c.prices;
    EXPECT_EQ(back.CLIENT_TYPE_EXPORT, c.clientTypeBack) << c.prices;
    EXPECT_EQ(back.EXPORT_PERIOD, c.periodBack) << c.prices;
    EXPECT_EQ(back.TYPE_PRICE_SCHEMES, c.pricesBack) << c.prices;
    EXPECT_EQ(back.ExportPublicKey, "0602");
    EXPECT_EQ(back.SMTPPass, "пароль");
    EXPECT_EQ(back.Schedule.TimeList, "08:00;20:00;");
    EXPECT_EQ(back.Schedule.ScheduleType, 1);
    EXPECT_EQ(back.Schedule.Interval, 24);  // at most 24 hours
    EXPECT_EQ(back.ExportDQV, 1);
    EXPECT_EQ(back.TypeChange, 1);
  }
}

TEST_F(ConfigDialogTest, EveryParameterGoesThroughTheDialogAsItCame) {
  // Every member away from its default and within its field's range; position 6 of the price
  // schemes belongs to no list.
  constexpr jvr::test::ShownParam kYdParams[] = {
      {"TypeChange", "1"},
      {"FolderYDInSrvc", "/var/log/jvr/yd-in"},
      {"FolderOut", "/var/log/jvr/yd-out"},
      {"FolderExport", "/var/lib/jvr/Экспорт"},
      {"FolderSharingYDIn", "/srv/jvr/Входящие"},
      {"CFolderYDImport", "/var/lib/jvr/Импорт"},
      {"CIntervalYDInSrvc", "45"},
      {"Pop3EnableYDIn", "1"},
      {"FolderSharing", "/srv/jvr/Обмен"},
      {"YDExtendedLogs", "1"},
      {"TimeOutInterval", "30"},
      {"TimeOutCount", "7"},
      {"HTTPYDServerPort", "8090"},
      {"SOURCE_DATA", "2"},
      {"CLIENT_TYPE_EXPORT", "1"},
      {"TYPE_PRICE_SCHEMES", "01011001"},
      {"EXPORT_PERIOD", "6"},
      {"EXPORT_NEW_CLIENT", "0"},
      {"EnableImportEncrypt", "1"},
      {"EnableExportEncrypt", "1"},
      {"ExportPublicKey", "0602"},
      {"ExportDQV", "1"},
      {"SAVE_TO_BACKUP", "1"},
      {"IsAutoStart", "1"},
      {"ScheduleType", "1"},
      {"TimeList", "08:00;20:00;"},
      {"Interval", "90"},
      {"RepeatEveryTimeHMS", "1"},
  };
  // The connection fields are set before the shown parameters are merged in. The YD list and the
  // shared mail list are laid over the ExchangeParams() description to give the values sent
  // through the dialog.
  TExchConfigParams p;
  p.OraHome = dm->GetOraHome();
  p.ServerName = "127.0.0.1:5432/jvr_yd";
  p.Shema = "KELMARIX5";
  p = jvr::test::WithShownParams(p, ExchangeParams(), {kYdParams, jvr::test::kMailParamsAwayFromDefaults});
  jvr::test::ExpectEveryParameterThroughTheDialog(*form, ExchangeParams(), p);
}

TEST_F(ConfigDialogTest, TimesAreAddedAndDeletedFromTheKeyboard) {
  form->SetServiceMode(3);
  TExchConfigParams p;
  p.Schedule.ScheduleType = 1;
  // Stored out of order; the table shows the times sorted, so 12:30 lands between them at row 1.
  p.Schedule.TimeList = "20:00;08:00;";
  form->SetParams(p);
  form->show();
  form->ShowPage(TfmConfig::kSchedule);
  auto* table = form->findChild<QTableWidget*>("tbTimes");
  ASSERT_NE(table, nullptr);
  table->setFocus();
  // Each step must be queued before the key press that opens its dialog; the first step sets 12:30
  // in the add-time dialog and accepts it.
  ModalScript script;
  script.steps.push_back([](QDialog& d) {
    d.findChild<QTimeEdit*>()->setTime(QTime(12, 30));
    return int(QDialog::Accepted);
  });
  QTest::keyClick(table, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(form->GetTimeList(), "08:00;12:30;20:00;");
  EXPECT_EQ(table->currentRow(), 1);
  EXPECT_EQ(table->item(2, 0)->text(), "3");
  script.steps.push_back(ModalScript::Click("Button1"));  // OK of "Удалить?"
  // Ctrl+Delete removes the current row, 12:30, once the confirmation is answered with OK.
  QTest::keyClick(table, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(form->GetTimeList(), "08:00;20:00;");
  EXPECT_EQ(table->item(1, 0)->text(), "2");
  // seen records the object names of the dialogs the script answered, in order.
  EXPECT_EQ(script.seen, (std::vector<std::string>{"dlgAddTime", "MessageDlgLang"}));
}

TEST_F(ConfigDialogTest, OkIsRefusedWithoutTimesOrWithoutTheWebKey) {
  form->SetServiceMode(3);
  struct Case {
    int scheduleType;
    bool encrypt;
    std::string key;
    const char* message;  // nothing: the dialog closes
  };
  // A schedule of type 1 with no times is refused, as is export encryption with no key. With a
  // key, or with encryption off, the dialog closes.
  const Case cases[] = {
      {1, false, "", "Расписание не может быть пустым!"},
      {0, true, "", "Необходимо импортировать ключ для шифрования данных"},
      {0, true, "0602", nullptr},
      {0, false, "", nullptr},
  };
  for (const auto& c : cases) {
    TExchConfigParams p;
    p.Schedule.ScheduleType = c.scheduleType;
    p.EnableExportEncrypt = c.encrypt;
    p.ExportPublicKey = c.key;
    form->SetParams(p);
    // The result is reset for every case, so an earlier accepted case cannot make a refused one
    // look accepted.
    form->setResult(0);
    ModalScript script;
    std::string shown;
    // Any message box is recorded and answered with 1. When accept() raises none, shown stays
    // empty.
    script.steps.push_back([&](QDialog& d) {
      shown = ModalScript::MessageText(d).toStdString();
      return 1;
    });
    form->accept();
    EXPECT_EQ(shown, c.message ? c.message : "");
    EXPECT_EQ(form->result(), c.message ? 0 : int(QDialog::Accepted));
  }
}

// The mail passwords are never read: their fields stay empty and say whether one is stored, as the
// database answers the administration login.
TEST_F(ConfigDialogTest, ThePasswordFieldsSayWhetherAPasswordIsStored) {
  // The owner session reads and writes the raw parameter rows around the administration login used
  // by the form.
  const auto owner = jvr::test::OpenTestSession(jvr::test::Side::YD);
  const auto value = [&](const char* name) {
    const db::RowSet rows =
        owner->Query("select param_value from jvr_exchange_params where param_name = :n", {{"n", std::string(name)}});
    // A parameter with no row reads as an empty string, and is written back as such at the end.
    return rows.RowCount() > 0 ? rows[0][0].AsString() : std::string();
  };
  // The stored passwords are saved for restoring. The checks use EXPECT rather than ASSERT so the
  // restore at the end still runs after a failure.
  const std::string smtp = value("SMTPPass");
  const std::string pop3 = value("POP3Pass");
  (void)owner->Execute("select jvr_export_out_pack__set_jvr_param('SMTPPass', 'A1B2')");
  (void)owner->Execute("select jvr_export_out_pack__set_jvr_param('POP3Pass', '')");
  form->SetServiceMode(3);
  form->SetParams(LoadExchangeSettings(*dm));
  // Whether a secret is stored is taken from the data module's params, read through the
  // administration login, and not from the values given to SetParams.
  form->ShowStoredSecrets(dm->Params());
  const auto* smtpPass = form->findChild<QLineEdit*>("edSMTPPass");
  const auto* pop3Pass = form->findChild<QLineEdit*>("edPOP3Pass");
  EXPECT_EQ(smtpPass->text(), "");
  EXPECT_EQ(smtpPass->placeholderText().toStdString(), rstrSecretSet);
  EXPECT_EQ(pop3Pass->text(), "");
  EXPECT_EQ(pop3Pass->placeholderText().toStdString(), rstrSecretNotSet);
  (void)owner->Execute("select jvr_export_out_pack__set_jvr_param('SMTPPass', :v)", {{"v", smtp}});
  (void)owner->Execute("select jvr_export_out_pack__set_jvr_param('POP3Pass', :v)", {{"v", pop3}});
}

TEST_F(ConfigDialogTest, TheWebKeyIsStoredOnlyWhenItIsAPublicKeyBlob) {
  form->SetServiceMode(3);
  TExchConfigParams p;
  p.EnableExportEncrypt = true;
  form->SetParams(p);
  EXPECT_EQ(form->KeyStatus(), "ключ не импортирован");
  // The bad file holds the first 80 bytes of a real blob, so the check has to reject a truncated
  // key and not only foreign text.
  const std::string blob = cryptoapi::RsaKey::Generate(512).PublicKeyBlob();
  jvr::test::WriteFile(dir / "bad.key", blob.substr(0, 80));
  jvr::test::WriteFile(dir / "web.key", blob);
  std::string file;
  // The answerer stands in for the file dialog and returns whatever path `file` holds at that
  // moment, so each click imports the file chosen just before it.
  comunits::SetFileAnswerer(
      [&](const QString&, const QString&, const QString&, bool) { return QString::fromStdString(file); });
  ModalScript script;
  std::string shown;
  script.steps.push_back([&](QDialog& d) {
    shown = ModalScript::MessageText(d).toStdString();
    return 1;
  });
  file = (dir / "bad.key").string();
  form->findChild<QPushButton*>("btImportKey")->click();
  // The rejected file is named in the message, and neither the stored parameter nor the status
  // changes.
  EXPECT_EQ(shown, "Файл " + file + " не содержит открытого ключа (PUBLICKEYBLOB)");
  EXPECT_EQ(dm->GetParam("ExportPublicKey"), "");
  EXPECT_EQ(form->KeyStatus(), "ключ не импортирован");
  file = (dir / "web.key").string();
  form->findChild<QPushButton*>("btImportKey")->click();
  // The stored parameter is the imported blob as text, 168 characters long for this 512-bit key;
  // GetParams then hands back that same value.
  EXPECT_EQ(dm->GetParam("ExportPublicKey").size(), 168u);
  EXPECT_EQ(form->KeyStatus(), "ключ импортирован");
  TExchConfigParams back;
  form->GetParams(back);
  EXPECT_EQ(back.ExportPublicKey, dm->GetParam("ExportPublicKey"));
  // Removes the answerer, whose lambda refers to this test's locals, before they go out of scope.
  comunits::SetFileAnswerer({});
}

TEST_F(ConfigDialogTest, ANewImportKeyReplacesTheOldOneOnlyWhenConfirmed) {
  form->SetServiceMode(3);
  TExchConfigParams p;
  p.EnableImportEncrypt = true;
  form->SetParams(p);
  std::vector<std::string> saved;
  // Open dialogs are cancelled. Each save dialog gets a new path, key0, key1 and so on, numbered
  // by how many keys were saved before it.
  comunits::SetFileAnswerer([&](const QString&, const QString&, const QString&, bool save) {
    if (!save) return QString();
    saved.push_back((dir / ("key" + std::to_string(saved.size()))).string());
    return QString::fromStdString(saved.back());
  });
  ModalScript script;
  // With no import key yet, generating asks no question and saves the exported key to key0.
  form->GenerateNewKey();  // no key yet: no question
  ASSERT_TRUE(form->HasImportKey());
  ASSERT_EQ(saved.size(), 1u);
  const std::string first = jvr::test::ReadFile(saved[0]);
  EXPECT_EQ(first.size(), 84u);
  // Button7 answers No: no new file is saved, and the key container still exports the first key.
  script.steps.push_back(ModalScript::Click("Button7"));  // No
  form->GenerateNewKey();
  EXPECT_EQ(saved.size(), 1u);
  crypto::TEnDeCrypt crypt;
  EXPECT_EQ(admincommon::ExportExchangeKey(crypt, admincommon::KeyContainerName(kYdSide), admincommon::test::kKeyTexts),
            first);
  // Button6 answers Yes: the new key is saved to key1 and differs from the first. The container
  // now exports it.
  script.steps.push_back(ModalScript::Click("Button6"));  // Yes
  form->GenerateNewKey();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_NE(jvr::test::ReadFile(saved[1]), first);
  EXPECT_EQ(admincommon::ExportExchangeKey(crypt, admincommon::KeyContainerName(kYdSide), admincommon::test::kKeyTexts),
            jvr::test::ReadFile(saved[1]));
  // unexpected counts modal dialogs that no queued step met; zero shows the first generation asked
  // nothing.
  EXPECT_EQ(script.unexpected, 0);
  comunits::SetFileAnswerer({});
}

// The keys' question and failures are the program's words: in English once English is chosen.
TEST_F(ConfigDialogTest, TheKeysQuestionAndFailuresFollowTheLanguageChosen) {
  // A vocabulary file for language id 9 with only the two words under test; ChosenLanguage
  // installs it for this test.
  jvr::test::WriteFile(dir / "JVRYDAdmin_English.ini",
                       "[TITLE]\nrstrLangName=English\nrstrLangId=9\n[WORDS]\n"
                       "vrstrReplaceImportKey=\"Replace the import key?\"\n"
                       "vrstrNoPublicKeyInFile=\"The file %s holds no public key\"\n");
  const admincommon::test::ChosenLanguage english(InstallYDAdminVocabulary, "JVRYDAdmin", dir.path(), 9);
  form->SetServiceMode(3);
  TExchConfigParams p;
  p.EnableImportEncrypt = true;
  p.EnableExportEncrypt = true;
  form->SetParams(p);
  jvr::test::WriteFile(dir / "bad.key", "not a key");
  // Save dialogs are cancelled and open dialogs return bad.key, which holds no key.
  comunits::SetFileAnswerer([&](const QString&, const QString&, const QString&, bool save) {
    return save ? QString() : QString::fromStdString((dir / "bad.key").string());
  });
  ModalScript script;
  std::vector<std::string> shown;
  // With no steps queued, every modal dialog goes to otherwise, which records its text and answers
  // 0.
  script.otherwise = [&](QDialog& d) {
    shown.push_back(ModalScript::MessageText(d).toStdString());
    return 0;
  };
  form->GenerateNewKey();  // no key yet: no question
  // With a key now present, this call asks whether to replace it, and the answer 0 is recorded
  // first.
  form->GenerateNewKey();
  form->findChild<QPushButton*>("btImportKey")->click();
  comunits::SetFileAnswerer({});
  // The %s of the English text is replaced by the chosen file's path.
  EXPECT_EQ(shown, (std::vector<std::string>{"Replace the import key?",
                                             "The file " + (dir / "bad.key").string() + " holds no public key"}));
}

}  // namespace
}  // namespace jvr::ydadmin
