/*
 * Tests the web configuration dialog on its own, with no service running. The fixture connects an
 * administration session and builds the dialog with a fixed connection and a process backend over
 * an empty units folder. OnSave counts each save and stores the parameters in the database. The
 * cases cover how the service mode shapes the side bar and the mail groups, how parameters
 * round-trip through SetParams and GetParams, and the enabling rules. They also cover folder
 * choices made through a scripted file answerer, default folders taken from a unit's home, and the
 * language of refusals. Stored-value warnings, mail password placeholders, the schema check for
 * connection files and the emitent key editor complete the set. ShowThroughTheDoor opens the
 * dialog through ShowExchangeSettings over a data module.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/config/ConfigWindows.h"
#include "admin/web/config/TfmConfig.h"
#include "admin/web/config/TfrmCryptDataSettings.h"
#include "exchange/common/crypto/XorScramble.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/admin/common/ChosenLanguage.h"
#include "tests/admin/common/ConfigDialogCases.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/admin/web/WebConfigParams.h"
#include "tests/admin/web/config/ConfigTestData.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {
namespace {

namespace fs = std::filesystem;
using comunits::Q;
using jvr::test::ModalScript;
using jvr::test::TempDir;

// oraHome 1 is what GetParams gives back as OraHomeWeb, whatever value SetParams received.
const ProgramConnection kConnection{.oraHome = 1, .server = "127.0.0.1:5432/jvr_web", .schema = "JVR"};

// The dialog over the web test database as the administration login; no web service is installed
// (the process backend over an empty folder of units); a key store of its own.
class WebConfigDialog : public ::testing::Test {
 protected:
  TempDir dir{"jvr-webconfig-dialog"};
  OwnKeyStore keys{dir};
  KeptParams kept;
  ConfigTestEmitents emitents;
  db::Session session{LoginParams(WebLogin::Admin)};
  // Reset first in TearDown, so the dialog is destroyed while the backend factory and file
  // answerer it may use are still set.
  std::unique_ptr<TfmConfig> form;
  int saves = 0;

  void SetUp() override {
    fs::create_directories(dir / "units");
    const fs::path units = dir / "units";
    comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
    session.Connect();
    form = comunits::MakeForm<TfmConfig>(nullptr, "JVR", &session, kConnection);
    // Saving both counts and stores, so tests can check how many saves happened and what reached
    // the parameters table.
    form->OnSave = [this](const TExchConfigParams& params) {
      ++saves;
      SaveExchangeSettings(session, ConfigParams(session), params);
    };
  }
  void TearDown() override {
    form.reset();
    comunits::SetSvcBackendFactory({});
    comunits::SetFileAnswerer({});
  }

  // The dialog through its door, over a data module connected as the administration login (it
  // shows its schema and its [CONNECTION] home); true when saved.
  bool ShowThroughTheDoor() {
    // The data module keeps its settings in an ini file in the temporary folder and uses the test
    // schema, so the dialog opens with values from the database, not from the fixture's form.
    TdmMain dm(dir / "JVRAdmin.ini");
    dm.ActiveScheme = TestSchema();
    dm.Connect(LoginParams(WebLogin::Admin));
    return ShowExchangeSettings(nullptr, dm, 3, true);
  }

  // A missing widget is reported by name through EXPECT_NE, and the returned pointer is then null.
  template <class W>
  W* Find(const char* name) {
    auto* widget = form->findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
};

TEST_F(WebConfigDialog, TheSideBarAndTheServiceGroupsFollowTheServiceMode) {
  struct Case {
    int mode;
    QStringList captions;
    bool pop3, smtp;
  };
  const QString common = Q(vrstrCommonSettings), mail = Q(rstrEMail);
  // The Import page appears in modes 1 and 3 and the Export page in modes 2 and 3. The POP3 group
  // follows import and the SMTP group follows export.
  const Case cases[] = {
      {1, {common, "Импорт", mail, "Службы", "Безопасность"}, true, false},
      {2, {common, "Экспорт", mail, "Службы", "Безопасность"}, false, true},
      {3, {common, "Импорт", "Экспорт", mail, "Службы", "Безопасность"}, true, true},
  };
  form->show();
  for (const auto& c : cases) {
    form->SetServiceMode(c.mode);
    EXPECT_EQ(form->SideBarCaptions(), c.captions) << c.mode;
    EXPECT_EQ(!Find<QGroupBox>("gbPop3")->isHidden(), c.pop3) << c.mode;
    EXPECT_EQ(!Find<QGroupBox>("gbSmtp")->isHidden(), c.smtp) << c.mode;
  }
  EXPECT_EQ(Find<QGroupBox>("gbSmtp")->title(), "  Отправка пакетов (SMTP)  ");
}

TEST_F(WebConfigDialog, ControlsGiveBackWhatTheyWereGivenAndPassTheFieldsWithoutControlsThrough) {
  struct Case {
    int generateLogin, cardGrNum, passwordIsLogin, timeOutCount;
    bool saveToBackup;
    int generateBack, cardGrNumBack, passwordBack, timeOutCountBack;
  };
  // The third case passes values outside the controls' ranges: 2 comes back as 0 from each check
  // and radio, and 15 retries come back as the limit, 10. Fields without controls, such as
  // UrgentRepeatTime, come back unchanged. OraHomeWeb comes back as the connection's 1, and the
  // schema "  JVR " comes back trimmed to "JVR".
  const Case cases[] = {
      {1, 1, 1, 3, true, 1, 1, 1, 3},
      {0, 0, 0, 10, false, 0, 0, 0, 10},
      {2, 5, 2, 15, false, 0, 0, 0, 10},  // "2" is off; at most 10 retries
  };
  for (const auto& c : cases) {
    TExchConfigParams p;
    p.GenerateLogin = c.generateLogin;
    p.CardGrNumToLogin = c.cardGrNum;
    p.PasswordIsLogin = c.passwordIsLogin;
    p.TimeOutCountWeb = c.timeOutCount;
    p.SAVE_TO_BACKUP = c.saveToBackup;
    p.UrgentRepeatTime = 17;
    p.UrgentRepeatTimeHMS = 2;
    p.TypeChange = 1;
    p.SMTPGet = "legacy@example.org";
    p.SMTPPass = "пароль";
    p.OraHomeWeb = 4;  // the combo shows the program's own home
    p.ShemaWeb = "  JVR ";
    form->SetParams(p);
    TExchConfigParams back;
    form->GetParams(back);
    EXPECT_EQ(back.GenerateLogin, c.generateBack) << c.generateLogin;
    EXPECT_EQ(back.CardGrNumToLogin, c.cardGrNumBack) << c.cardGrNum;
    EXPECT_EQ(back.PasswordIsLogin, c.passwordBack) << c.passwordIsLogin;
    EXPECT_EQ(back.TimeOutCountWeb, c.timeOutCountBack) << c.timeOutCount;
    EXPECT_EQ(back.SAVE_TO_BACKUP, c.saveToBackup);
    EXPECT_EQ(back.UrgentRepeatTime, 17);
    EXPECT_EQ(back.UrgentRepeatTimeHMS, 2);
    EXPECT_EQ(back.TypeChange, 1);
    EXPECT_EQ(back.SMTPGet, "legacy@example.org");
    EXPECT_EQ(back.SMTPPass, "пароль");
    EXPECT_EQ(back.OraHomeWeb, 1);
    EXPECT_EQ(back.ShemaWeb, "JVR");
  }
}

TEST_F(WebConfigDialog, EveryParameterGoesThroughTheDialogAsItCame) {
  // Every member away from its default and within its field's range.
  constexpr jvr::test::ShownParam kWebParams[] = {
      {"OraHomeWeb", "1"},  // the program's own home
      {"ServerNameWeb", "127.0.0.1:5432/jvr_web"},
      {"ShemaWeb", "JVR"},
      {"IntervalWeb", "17"},
      {"IntervalWebInSrvc", "120"},
      {"TimeOutIntervalWeb", "30"},
      {"TimeOutCountWeb", "7"},
      {"GenerateLogin", "0"},
      {"CardGrNumToLogin", "1"},
      {"TypeChange", "1"},
      {"GenerateLoginForFirm", "0"},
      {"CardGrNumToLoginFirm", "1"},
      {"CheckTrnExists", "1"},
      {"Pop3Enable", "1"},
      {"FolderOutWeb", "/var/log/jvr/web-out"},
      {"FolderWebExport", "/var/lib/jvr/Экспорт"},
      {"FolderWebImport", "/var/lib/jvr/Импорт"},
      {"FolderWebInSrvc", "/var/log/jvr/web-in"},
      {"FolderSharing", "/srv/jvr/Обмен"},
      {"WebExtendedLogs", "1"},
      {"PasswordIsLogin", "1"},
      {"UrgentRepeatTime", "15"},
      {"UrgentRepeatTimeHMS", "2"},
      {"CheckEmailThreadSeparate", "0"},
      {"SAVE_TO_BACKUP", "1"},
  };
  // The listed values are applied over the defaults together with the shared mail values; the
  // helper then checks each parameter's trip through the dialog.
  const TExchConfigParams p = jvr::test::WithShownParams(TExchConfigParams{}, ExchangeParams(),
                                                         {kWebParams, jvr::test::kMailParamsAwayFromDefaults});
  // The home must equal the connection's, because that is the only home GetParams returns.
  ASSERT_EQ(p.OraHomeWeb, kConnection.oraHome);
  jvr::test::ExpectEveryParameterThroughTheDialog(*form, ExchangeParams(), p);
}

TEST_F(WebConfigDialog, TheEnablingRulesFollowTheChecksAndTheChoices) {
  struct Case {
    bool generate;
    int byCard;
    bool firm, pop3, auth;
    bool radios, passwordIsLogin, checkTrn, separate, login;
  };
  // The table shows these rules: the generation radios follow GenerateLogin, the firm radios
  // follow GenerateLoginForFirm, and PasswordIsLogin needs generation and card numbering together.
  // CheckTrnExists needs either kind of generation, the separate mail thread and its interval
  // follow Pop3Enable, and the SMTP login fields follow authentication. For example, in the third
  // row no generation but firm generation gives checkTrn true and passwordIsLogin false.
  const Case cases[] = {
      {true, 1, false, true, true, true, true, true, true, true},
      {true, 0, false, false, false, true, false, true, false, false},
      {false, 1, true, false, true, false, false, true, false, true},
      {false, 1, false, true, false, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    TExchConfigParams p;
    p.GenerateLogin = c.generate ? 1 : 0;
    p.CardGrNumToLogin = c.byCard;
    p.GenerateLoginForFirm = c.firm ? 1 : 0;
    p.Pop3Enable = c.pop3 ? 1 : 0;
    p.SMTPUseAuthentication = c.auth ? 1 : 0;
    form->SetParams(p);
    EXPECT_EQ(Find<QWidget>("rgParamsOfGeneration")->isEnabled(), c.radios);
    EXPECT_EQ(Find<QWidget>("rgParamsOfGenerationFirm")->isEnabled(), c.firm);
    EXPECT_EQ(Find<QCheckBox>("chkPasswordIsLogin")->isEnabled(), c.passwordIsLogin);
    EXPECT_EQ(Find<QCheckBox>("chkCheckTrnExists")->isEnabled(), c.checkTrn);
    EXPECT_EQ(Find<QCheckBox>("chkCheckEmailThreadSeparate")->isEnabled(), c.separate);
    EXPECT_EQ(Find<QSpinBox>("zfkedIntervalWebInSrvc")->isEnabled(), c.separate);
    EXPECT_EQ(Find<QLineEdit>("edSMTPLogin")->isEnabled(), c.login);
    EXPECT_EQ(Find<QLineEdit>("edSMTPPass")->isEnabled(), c.login);
  }
  // Receiving by mail switched off switches the separate thread off too.
  TExchConfigParams p;
  p.Pop3Enable = 1;
  p.CheckEmailThreadSeparate = true;
  form->SetParams(p);
  // Unchecking by hand after SetParams tests the rule on a user's change, not only on loading.
  Find<QCheckBox>("chkPop3Enable")->setChecked(false);
  EXPECT_FALSE(Find<QCheckBox>("chkCheckEmailThreadSeparate")->isChecked());
}

TEST_F(WebConfigDialog, SaveStoresTheParametersOnceAndCloses) {
  form->SetServiceMode(3);
  TExchConfigParams p;
  p.IntervalWeb = 42;
  p.SAVE_TO_BACKUP = true;
  form->SetParams(p);
  // A single accept saves once; a true SAVE_TO_BACKUP is stored as the text "1".
  form->accept();
  EXPECT_EQ(form->result(), int(QDialog::Accepted));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(ConfigParams(session).get("IntervalWeb"), "42");
  EXPECT_EQ(ConfigParams(session).get("SAVE_TO_BACKUP"), "1");
}

TEST_F(WebConfigDialog, AChosenFolderIsRefusedWhenItCannotBeWrittenOrIsTheOtherWorkFolder) {
  // No service is installed: relative folders lie in the current folder.
  const fs::path before = fs::current_path();
  // The current folder is changed so the relative folders "Import" and "Sharing" resolve inside
  // the temporary folder; it is restored afterwards.
  fs::current_path(dir.path());
  fs::create_directories(dir / "Sharing");
  fs::create_directories(dir / "Import2");
  TExchConfigParams p;
  p.FolderWebImport = "Import";
  p.FolderSharing = "Sharing";
  form->SetParams(p);
  struct Case {
    const char* button;
    fs::path chosen;
    std::string message;  // empty: taken
    const char* edit;
    std::string text;
  };
  // The order matters. A missing folder is refused, and the sharing folder is refused as the
  // import folder. Import2 is then accepted and shown as an absolute path. After that, Import2 is
  // refused as the sharing folder, because it has now become the work folder.
  const Case cases[] = {
      {"bbtnedFolderImport", dir / "missing", "Выбранный каталог не доступен для записи!", "edFolderImport", "Import"},
      {"bbtnedFolderImport", dir / "Sharing", "Каталог обмена не может совпадать с рабочим каталогом", "edFolderImport",
       "Import"},
      {"bbtnedFolderImport", dir / "Import2", "", "edFolderImport", (dir / "Import2").string()},
      {"bbtnedSharingFolder", dir / "Import2", "Каталог обмена не может совпадать с рабочим каталогом",
       "edSharingFolder", "Sharing"},
  };
  for (const auto& c : cases) {
    // The file answerer returns the case's folder instead of opening a folder dialog.
    comunits::SetFileAnswerer(
        [&](const QString&, const QString&, const QString&, bool) { return QString::fromStdString(c.chosen); });
    ModalScript script;
    Find<QToolButton>(c.button)->click();
    EXPECT_EQ(script.Read(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.chosen;
    EXPECT_EQ(Find<QLineEdit>(c.edit)->text().toStdString(), c.text) << c.chosen;
  }
  fs::current_path(before);
  // Writability is checked by a probe that must leave no entry behind in the accepted folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Import2"), fs::directory_iterator()), 0)
      << "the check leaves nothing behind";
}

TEST_F(WebConfigDialog, ADefaultFolderLiesInTheServicesHomeAndIsMade) {
  // Only the import service gets a unit, with home dir/in; the export service stays uninstalled.
  jvr::test::WriteFile(
      dir / "units" / "JVRWebInSrvc.service",
      "[Unit]\nDescription=JVRWebInSrvc\n\n[Service]\nType=notify\nExecStart=/opt/jvr/JVRWebInSrvc --home " +
          (dir / "in").string() + "\n");
  form->SetServiceMode(3);
  form->SetParams(TExchConfigParams{});
  ModalScript script;
  script.otherwise = [](QDialog&) { return 1; };
  Find<QToolButton>("bdefedFolderImport")->click();
  Find<QToolButton>("bdefedFolderInSrvcLog")->click();
  Find<QToolButton>("bdefedFolderOut")->click();
  // The import default becomes home/Import and is created, while the import log default is the
  // home itself. The export default is refused with a message naming the service, and its edit
  // stays empty.
  EXPECT_EQ(script.Read(), std::vector<std::string>{"Служба не установлена: srvJVRWebOutSrvc"});
  EXPECT_EQ(Find<QLineEdit>("edFolderImport")->text().toStdString(), (dir / "in" / "Import").string());
  EXPECT_TRUE(fs::is_directory(dir / "in" / "Import"));
  EXPECT_EQ(Find<QLineEdit>("edFolderInSrvcLog")->text().toStdString(), (dir / "in").string());
  EXPECT_EQ(Find<QLineEdit>("edFolderOut")->text().toStdString(), "");
}

// The refusal is the program's word: in English once English is chosen.
TEST_F(WebConfigDialog, ADefaultFolderOfAServiceNotInstalledIsRefusedInTheLanguageChosen) {
  jvr::test::WriteFile(dir / "JVRAdmin_English.ini",
                       "[TITLE]\nrstrLangName=English\nrstrLangId=9\n[WORDS]\n"
                       "vrstrServiceNotInstalled=\"The service is not installed: %s\"\n");
  // The id 9 matches rstrLangId in the vocabulary file just written, so the %s text from that file
  // is used, with the service name filled in.
  const admincommon::test::ChosenLanguage english(InstallWebAdminVocabulary, "JVRAdmin", dir.path(), 9);
  form->SetServiceMode(3);
  form->SetParams(TExchConfigParams{});
  ModalScript script;
  script.otherwise = [](QDialog&) { return 1; };
  Find<QToolButton>("bdefedFolderOut")->click();
  EXPECT_EQ(script.Read(), std::vector<std::string>{"The service is not installed: srvJVRWebOutSrvc"});
}

TEST_F(WebConfigDialog, TheEntryWarnsOfBadStoredValuesAndSaveStoresWhatTheDialogShows) {
  // The fixture's form is dropped and the parameters table emptied, so the only dialog is the one
  // opened through the door and the only stored value is the bad one.
  form.reset();
  OwnerExecute("delete from jvr_exchange_params");
  ConfigParams(session).set("IntervalWeb", "5 min");
  ModalScript script;
  // The first step answers the warning about the stored value. The second sets the interval on the
  // configuration dialog and accepts it, which makes the door report a save.
  script.steps.push_back([](QDialog&) { return 1; });
  script.steps.push_back([](QDialog& d) {
    d.findChild<QSpinBox*>("edtIntervalWeb")->setValue(15);
    d.accept();
    return d.result();
  });
  EXPECT_TRUE(ShowThroughTheDoor());
  EXPECT_EQ(script.Read(),
            (std::vector<std::string>{"Parameter IntervalWeb holds \"5 min\", which is not a whole number: 5 is used",
                                      "fmConfig"}));
  EXPECT_EQ(ConfigParams(session).get("IntervalWeb"), "15");
  // Save stores what the dialog showed, which includes the data module's schema and the
  // connection's home, even though neither was stored before.
  EXPECT_EQ(ConfigParams(session).get("ShemaWeb"), TestSchema());
  EXPECT_EQ(ConfigParams(session).get("OraHomeWeb"), "1");
}

// The mail passwords are never read: their fields open empty and say whether one is stored, and
// that a new server or port forgets it; a password entered is written, an empty field keeps the
// stored one.
TEST_F(WebConfigDialog, ThePasswordFieldsSayWhetherAPasswordIsStoredAndOnlyANewOneIsWritten) {
  form.reset();
  OwnerExecute("delete from jvr_exchange_params");
  // Only the scrambled SMTP password is stored, so the SMTP field should say a password is set and
  // the POP3 field that none is.
  const std::string old = crypto::ScrambleToHex("старый");
  ConfigParams(session).set("SMTPServer", "smtp.example.ru");
  ConfigParams(session).set("SMTPPort", "25");
  ConfigParams(session).set("SMTPPass", old);
  ModalScript script;
  script.steps.push_back([](QDialog& d) {
    auto* smtp = d.findChild<QLineEdit*>("edSMTPPass");
    auto* pop3 = d.findChild<QLineEdit*>("edPOP3Pass");
    auto* server = d.findChild<QLineEdit*>("edSMTPServer");
    EXPECT_EQ(smtp->text(), "");
    EXPECT_EQ(smtp->placeholderText(), Q(vrstrSecretSet));
    EXPECT_EQ(pop3->text(), "");
    EXPECT_EQ(pop3->placeholderText(), Q(vrstrSecretNotSet));
    server->setText("smtp.elsewhere.ru");
    EXPECT_EQ(smtp->placeholderText(), Q(vrstrSecretMoved));
    // A server name differing only by surrounding spaces counts as the stored server, so the
    // placeholder returns to the "set" wording.
    server->setText(" smtp.example.ru ");
    EXPECT_EQ(smtp->placeholderText(), Q(vrstrSecretSet));
    pop3->setText("новый");
    d.accept();
    return d.result();
  });
  EXPECT_TRUE(ShowThroughTheDoor());
  // The SMTP field was left empty, so the stored value is still the old one; the POP3 field had a
  // value, so it is stored scrambled.
  EXPECT_EQ(OwnerValue("select param_val from jvr_exchange_params where param_name = 'SMTPPass'"), old);
  EXPECT_EQ(OwnerValue("select param_val from jvr_exchange_params where param_name = 'POP3Pass'"),
            crypto::ScrambleToHex("новый"));
}

TEST_F(WebConfigDialog, AConnectionFileNeedsASchemaAndStoresNothingWithoutOne) {
  form->SetServiceMode(3);
  form->OfferConnectionFile(true);
  TExchConfigParams p;
  // A schema of only spaces counts as missing, so the click stops at the message without saving.
  p.ShemaWeb = "   ";
  form->SetParams(p);
  ModalScript script;
  script.otherwise = [](QDialog&) { return 1; };
  Find<QPushButton>("btnGenerateConnectionFile")->click();
  EXPECT_EQ(script.Read(), std::vector<std::string>{"Не указана схема подключения"});
  EXPECT_EQ(saves, 0);
}

TEST_F(WebConfigDialog, TheSecurityPageOpensTheKeysOfTheCurrentEmitentAndKeepsItCurrent) {
  form->SetServiceMode(3);
  form->RefreshEmitents();
  EXPECT_TRUE(form->actEditEmitentKeys->isEnabled());
  auto* grid = Find<QTableWidget>("grdEmitents");
  int row = -1;
  // The row is found by the emitent's id, not assumed from the order of the grid.
  for (std::size_t i = 0; i < form->Emitents().size(); ++i) {
    if (form->Emitents()[i].emitentIdWeb == kSecondEmitent) row = static_cast<int>(i);
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(grid->item(row, 0)->text(), "[7811, 0] Second őmitent");
  grid->setCurrentCell(row, 0);
  ModalScript script;
  script.steps.push_back([](QDialog& d) {
    d.findChild<QCheckBox*>("chkUseImportCrypt")->setChecked(true);
    d.accept();
    return d.result();
  });
  form->actEditEmitentKeys->trigger();
  // Triggering the action opens exactly one dialog, the key settings for the current row.
  EXPECT_EQ(script.seen, std::vector<std::string>{"frmCryptDataSettings"});
  EXPECT_EQ(ConfigTestEmitents::Stored(kSecondEmitent), "1/0/");
  // After the keys are stored the grid still shows the same emitent as current, and that emitent's
  // entry shows import encryption turned on.
  EXPECT_EQ(grid->currentRow(), row);
  EXPECT_TRUE(form->Emitents()[static_cast<std::size_t>(row)].useImportCrypt);
}

}  // namespace
}  // namespace jvr::webadmin::test
