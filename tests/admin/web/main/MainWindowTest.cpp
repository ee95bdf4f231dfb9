// The main window over the private web database: the services of this computer, the filters and
// marks behind the invitation list, the rights of each login (and the database's refusals behind
// them), the emitent choice of a regional administrator, the start-up checks.
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/ServiceHelpers.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/main/InvitationEntries.h"
#include "admin/web/main/TfrmSelectEmitent.h"
#include "platform/db/DbError.h"
#include "platform/svcctl/ProcessBackend.h"
#include "platform/text/Utf8.h"
#include "tests/admin/common/ClosingOverUnwritableSettings.h"
#include "tests/admin/web/PortalTestData.h"
#include "tests/admin/web/main/MainWindowFixture.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::WriteFile;

// Returns the stored param_val of the jvr_exchange_params row with this name, read over the owner
// connection. The tests compare it with what the window should have written to the database.
std::string Param(const std::string& name) {
  return OwnerValue("select param_val from jvr_exchange_params where param_name = :p", {{"p", name}});
}

// This is an upsert: a new name is inserted, and an existing name has its value overwritten. A
// case can therefore set a parameter whatever an earlier case or the seed data left there. ON
// CONFLICT (param_name) needs a unique constraint on that column.
void SetParam(const std::string& name, const std::string& value) {
  OwnerExecute(
      "insert into jvr_exchange_params (param_name, param_val) values (:n, :v) "
      "on conflict (param_name) do update set param_val = excluded.param_val",
      {{"n", name}, {"v", value}});
}

// The process backend over a folder of unit files in which the web services named are installed.
void UseInstalledServices(const std::filesystem::path& units, bool inInstalled, bool outInstalled) {
  // Emptying and recreating the folder drops the unit files of the previous case. Without it, a
  // later "none installed" case would still find an earlier case's services.
  std::filesystem::remove_all(units);
  std::filesystem::create_directories(units);
  // A service counts as installed when its unit file exists in the folder, and only the flags of
  // the current case decide which files are written.
  if (inInstalled)
    WriteFile(units / "JVRWebInSrvc.service", "[Service]\nExecStart=/opt/jvr/exchange/web/JVRWebInSrvc --home /tmp\n");
  if (outInstalled)
    WriteFile(units / "JVRWebOutSrvc.service",
              "[Service]\nExecStart=/opt/jvr/exchange/web/JVRWebOutSrvc --home /tmp\n");
  // Every later request for a service backend builds a ProcessBackend over this folder. The lambda
  // captures the path by value, so it stays valid after the reference argument goes out of scope.
  comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
}

// Lists the keys of the entries InvitationEntries builds from the window's client list, in that
// order. The cases can then compare the invitation recipients directly.
std::vector<std::string> InvitedKeys(const TfrmMain& window) {
  std::vector<std::string> keys;
  for (const InvitationClient& entry : InvitationEntries(window.Clients())) keys.push_back(entry.key);
  return keys;
}

TEST_F(WebMainWindowTest, TheServicesOfThisComputerDecideTheServiceMode) {
  // The computer names stored by the window are expected in ASCII upper case, so the expected name
  // is built the same way.
  const std::string here = text::AsciiUpper(comunits::GetLocalComputerName());
  // The "installed" column works as bits: web-in alone gives 1, web-out alone gives 2, both give
  // 3. The mode counts only installed services whose stored computer is empty or this one. For
  // example, web-in registered to OTHER-PC gives installed 1 but mode 0.
  struct Case {
    const char* name;
    bool inInstalled, outInstalled;
    const char *inStored, *outStored;
    int mode, installed;
    std::string inAfter, outAfter;
    // "/register", then "Зарегистрировать службы": the mode and the computers afterwards.
    int registeredMode;
    std::string inRegistered, outRegistered;
  };
  // An empty stored name is claimed by this computer at start-up: the first row goes from "" to
  // here, with mode 3. A name stored for another computer survives start-up and is only replaced
  // by registering. In the second row, web-in goes from OTHER-PC to here and the mode goes from 0
  // to 1.
  const Case cases[] = {
      {"both installed, none registered", true, true, "", "", 3, 3, here, here, 3, here, here},
      {"web-in here but registered elsewhere", true, false, "OTHER-PC", "", 0, 1, "OTHER-PC", "", 1, here, ""},
      {"web-out installed and registered here", false, true, "", here.c_str(), 2, 2, "", here, 2, "", here},
      {"none installed", false, false, "", "OTHER-PC", 0, 0, "", "OTHER-PC", 0, "", "OTHER-PC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseInstalledServices(dir_ / "units", c.inInstalled, c.outInstalled);
    SetParam("PC_SRV_NAME_WEB_IN", c.inStored);
    SetParam("PC_SRV_NAME_WEB_OUT", c.outStored);
    // With RegisterMode set, the window offers actRegisterServices, which is triggered once per
    // case below.
    dm_->RegisterMode = true;
    auto window = OpenWindow();
    ASSERT_FALSE(window->Terminated());
    EXPECT_EQ(window->ServiceMode, c.mode);
    EXPECT_EQ(window->InstalledServices, c.installed);
    // The exchange settings are reachable only when at least one service runs for this computer,
    // that is, when the mode is not 0.
    EXPECT_EQ(window->actExchangeSettings->isVisible(), c.mode != 0);
    EXPECT_EQ(Param("PC_SRV_NAME_WEB_IN"), c.inAfter);
    EXPECT_EQ(Param("PC_SRV_NAME_WEB_OUT"), c.outAfter);
    ASSERT_TRUE(window->actRegisterServices->isVisible());
    // Clearing the recorded messages makes the next Read return only what registering showed:
    // exactly one message naming this computer.
    script_.shown.clear();
    window->actRegisterServices->trigger();
    EXPECT_EQ(script_.Read(), (std::vector<std::string>{vrstrCompRegistered + " " + here}));
    EXPECT_EQ(window->ServiceMode, c.registeredMode);
    // After registering once, the action hides itself, so it can't be repeated in the same window.
    EXPECT_FALSE(window->actRegisterServices->isVisible());
    EXPECT_EQ(Param("PC_SRV_NAME_WEB_IN"), c.inRegistered);
    EXPECT_EQ(Param("PC_SRV_NAME_WEB_OUT"), c.outRegistered);
    window->close();
  }
}

// The cases run in order on one window. Each starts from the marks and the filter the previous
// case left, so reordering them changes every expected count and key.
TEST_F(WebMainWindowTest, TheInvitationListHoldsOnlyCheckedClientsUnderTheFilter) {
  struct Case {
    const char* what;
    // A null action means the case applies its filter choice instead: an index into the source
    // group and an index into the client-type group.
    QAction* TfrmMain::*action;  // or a filter choice
    ClientFilterChoice choice;
    int count;
    std::vector<std::string> invited;
  };
  const Case cases[] = {
      {"firms", nullptr, {2, 0}, 0, {}},
      {"all checked", &TfrmMain::acSelectAll, {}, 2, {"979101", "979103"}},
      {"centre's clients", nullptr, {0, 2}, 2, {"979101", "979102"}},
      {"inverted", &TfrmMain::acInvertSelection, {}, 0, {}},
      {"loyalty clients", nullptr, {1, 2}, 0, {}},
      {"inverted again", &TfrmMain::acInvertSelection, {}, 2, {"979103", "979104"}},
      {"private persons", nullptr, {2, 1}, 2, {"979102", "979104"}},
      {"none checked", &TfrmMain::acSelectNone, {}, 0, {}},
  };
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  // The window starts on the fixture's emitent, kEmitent, whose clients the filter cases rely on.
  EXPECT_EQ(window->CurrentEmitentId, kEmitent);
  // The emitent has loyalty clients: both sources are shown from the start, the bonus client never.
  EXPECT_EQ(window->FilterChoice().source, 2);
  EXPECT_EQ(ShownClients(window->Clients()), (std::vector<int>{979101, 979102, 979103, 979104}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Calls the QAction member through the pointer-to-member, so one loop covers select-all,
    // invert and select-none.
    if (c.action) {
      (window.get()->*c.action)->trigger();
    } else {
      // Clicking the radio items drives the filter as a user's click would. The source is set
      // before the client type.
      window->rgSrc->Item(c.choice.source)->click();
      window->rgClientsType->Item(c.choice.clientType)->click();
    }
    EXPECT_EQ(window->SelectedCount, c.count);
    EXPECT_EQ(InvitedKeys(*window), c.invited);
    // Invitations and the group edit need a checked client.
    EXPECT_EQ(window->acSendInvitations->isEnabled(), c.count != 0);
    EXPECT_EQ(window->acEditClientKind->isEnabled(), c.count != 0);
  }
  // A space on the grid checks the current client.
  window->rgSrc->Item(2)->click();
  window->rgClientsType->Item(2)->click();
  ASSERT_TRUE(window->Clients().Locate("WBC_ID", {979104}));
  window->grClients->setFocus();
  // The previous case cleared all marks, so after the space bar exactly one client, the current
  // one, is checked and invited.
  QTest::keyClick(window->grClients, Qt::Key_Space);
  EXPECT_EQ(window->SelectedCount, 1);
  EXPECT_EQ(InvitedKeys(*window), (std::vector<std::string>{"979104"}));
}

TEST_F(WebMainWindowTest, EachLoginSeesWhatItsRightsGive) {
  struct Case {
    const char* name;
    WebLogin login;
    const char* managerPassword;
    std::vector<std::string> hidden;
    bool programLanguages, webLanguages, allEmitents;
    std::vector<int> emitents;  // of the test emitents, in the emitent list
  };
  // These actions are checked for every login. A name in the case's hidden list must be invisible,
  // and every other name visible.
  const std::vector<std::string> rightsActions{"acEmitentSelect", "acHelp",          "acPOSes",    "acSchemesForWeb",
                                               "acSettings",      "acTermsForWeb",   "actManager", "acTrnTypeGroup",
                                               "acTrnTypes",      "acArchiveCoupons"};
  // Only the regional administrator is limited to his own emitents, which are two of the three
  // test emitents. The operator loses the program and web language menus as well.
  const Case cases[] = {
      {"administrator", WebLogin::Admin, "", {}, true, true, true, {9791, 9792, 9793}},
      {"operator",
       WebLogin::Operator,
       "",
       {"acSettings", "acEmitentSelect", "acPOSes", "acTrnTypes", "acHelp", "actManager"},
       false,
       false,
       true,
       {9791, 9792, 9793}},
      {"regional administrator",
       WebLogin::Manager,
       "Test-2026",
       {"acSettings", "acHelp", "acSchemesForWeb", "acTermsForWeb", "acTrnTypeGroup", "actManager", "acArchiveCoupons"},
       true,
       false,
       false,
       {9791, 9792}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = OpenWindow(c.login, c.managerPassword);
    ASSERT_FALSE(window->Terminated());
    for (const std::string& name : rightsActions) {
      const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), name) != c.hidden.end();
      auto* action = window->findChild<QAction*>(QString::fromStdString(name));
      // A missing action stops the case here instead of dereferencing a null pointer.
      ASSERT_NE(action, nullptr) << name;
      EXPECT_EQ(action->isVisible(), !hidden) << name;
    }
    EXPECT_EQ(window->miLanguageSelect->menuAction()->isVisible(), c.programLanguages);
    EXPECT_EQ(window->miWebLanguage->menuAction()->isVisible(), c.webLanguages);
    EXPECT_EQ(window->AllEmitents, c.allEmitents);
    std::vector<int> emitents;
    // Reads the emitent list the data module loaded for this login. Ids outside 9791..9793 are
    // ignored, so other emitents in the database don't change the result.
    const data::DataSet& list = *dm_->oqEmitentSelect;
    for (int row = 0; row < list.RecordCount(); ++row) {
      const int id = list.Value(row, list.FieldIndex("EMITENT_ID_WEB")).toInt();
      if (id >= 9791 && id <= 9793) emitents.push_back(id);
    }
    EXPECT_EQ(emitents, c.emitents);
    // The second status field names the user the data module reports as connected.
    EXPECT_EQ(window->StatusTexts()[1].toStdString(), rstrUser + ": " + dm_->ConnectedUser);
    window->close();
  }
}

// Each statement is run over a direct session as the given login, bypassing the window. The
// refusal must therefore come from the database's own grants, not from hidden actions.
TEST_F(WebMainWindowTest, TheDatabaseRefusesWhatTheWindowHides) {
  struct Case {
    const char* what;
    WebLogin login;
    const char* sql;
  };
  const Case cases[] = {
      {"operator: the portal's language", WebLogin::Operator, "select jvr_utils__change_current_lang(9)"},
      {"operator: the portal's settings", WebLogin::Operator,
       "select jvr_utils__set_jvr_configs('SHOW_REPORT_NAME', '1')"},
      {"operator: new points of an emitent", WebLogin::Operator, "select jvr_utils__set_pos_visible(9791, 1)"},
      {"operator: the discount", WebLogin::Operator, "select jvr_utils__set_emitent_hide_discont(9791, 0)"},
      {"operator: a manager's password", WebLogin::Operator, "select jvr_utils__set_manager_password(979101, 'x')"},
      {"manager: the portal's language", WebLogin::Manager, "select jvr_utils__change_current_lang(9)"},
      {"manager: the portal's settings", WebLogin::Manager,
       "select jvr_utils__set_jvr_configs('SHOW_REPORT_NAME', '1')"},
      {"manager: the transaction groups' flag", WebLogin::Manager,
       "select jvr_utils__set_jvr_configs('USE_TRNTYPE_GROUP', '1')"},
      {"manager: a manager's password", WebLogin::Manager, "select jvr_utils__set_manager_password(979101, 'x')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Session session(LoginParams(c.login));
    session.Connect();
    try {
      (void)session.Query(c.sql);
      // A statement that runs without error fails the case. A statement that is refused must carry
      // SQLSTATE 42501, the standard SQL code for insufficient privilege, rather than some other
      // database error.
      ADD_FAILURE() << "not refused";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.sqlState(), "42501") << e.what();
    }
  }
  // What the windows they see write is allowed: the computers of the services; the regional login
  // only once a manager has signed in.
  const char* const computer = "select jvr_utils__set_jvr_configs('PC_SRV_NAME_WEB_IN', 'SOME-PC')";
  // Both logins may write the computer names of the services, but the regional login only after a
  // manager has authenticated on the same session.
  for (WebLogin login : {WebLogin::Operator, WebLogin::Manager}) {
    db::Session session(LoginParams(login));
    session.Connect();
    if (login == WebLogin::Manager) {
      // Before any manager signs in, the same write must be refused.
      EXPECT_THROW((void)session.Query(computer), db::DbError) << "no manager signed in";
      // The authentication call must return 0 at index 1 of its result before the write below is
      // expected to succeed.
      ASSERT_EQ(session
                    .Call("JVR_UTILS.AUTHENTICATION_MANAGER",
                          {{"P_MANAGER_ID", std::int64_t{kManager}}, {"P_PASSWORD", "Test-2026"}})
                    .Result()
                    .AsInt(1),
                0);
    }
    EXPECT_NO_THROW((void)session.Query(computer));
  }
}

// The firms' report names follow the portal settings' flag as soon as the settings are applied,
// not only once another emitent is chosen.
TEST_F(WebMainWindowTest, TheClientsShowTheirReportNamesOnceThePortalSettingsAreApplied) {
  const KeptPortal kept;  // the settings' OK stores every parameter the window shows
  // The flag is off before the window opens, so the first read shows the client's own name.
  SetParam("SHOW_REPORT_NAME", "0");
  // Gives client 979101 a report name that differs from its own name.
  OwnerExecute("update jvr_web_client set name_for_report = 'Имя для отчетов' where client_web_id = 979101");
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  // Returns the name of 979101 as currently shown, or "(not shown)" when the client isn't in the
  // list. A missing row then fails the comparison instead of reading another row's name.
  const auto shownName = [&window] {
    data::DataSet& list = window->Clients();
    return list.Locate("WBC_ID", {QVariant(979101)}) ? list.FieldValue("WBC_NAME").toString().toStdString()
                                                     : std::string("(not shown)");
  };
  const std::string ownName = shownName();
  EXPECT_NE(ownName, "Имя для отчетов");

  // The flag is turned on and then off again, so the test checks both that the report name appears
  // and that the client's own name comes back.
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    // The step runs when the settings dialog opens modally: it sets the checkbox and then presses
    // OkBtn, which stores the parameters.
    script_.steps.push_back([shown](QDialog& dialog) {
      auto* flag = dialog.findChild<QCheckBox*>("chkShowReportName");
      EXPECT_NE(flag, nullptr);
      // The null guard lets a missing checkbox be reported by the EXPECT above while OK still
      // closes the dialog.
      if (flag) flag->setChecked(shown);
      return jvr::test::ModalScript::Click("OkBtn")(dialog);
    });
    window->Action("acSettings")->trigger();
    EXPECT_EQ(Param("SHOW_REPORT_NAME"), shown ? "1" : "0");
    // The list changes right after OK, without choosing another emitent.
    EXPECT_EQ(shownName(), shown ? "Имя для отчетов" : ownName);
  }
  window->close();
}

TEST_F(WebMainWindowTest, ARegionalAdministratorChoosesAmongHisEmitentsOnly) {
  // His last emitent was another manager's: the database gives him one of his own.
  dm_->SetLastSelectedEmitent(9793);
  auto window = OpenWindow(WebLogin::Manager, "Test-2026");
  ASSERT_FALSE(window->Terminated());
  EXPECT_EQ(window->CurrentEmitentId, 9791);
  EXPECT_EQ(ShownClients(window->Clients()), (std::vector<int>{979101, 979102, 979103, 979104}));

  std::vector<std::string> offered;
  // The step records the captions offered and checks that the current emitent is preselected. It
  // then moves to the last row and accepts, so the emitent in that row (9792) becomes the choice.
  script_.steps.push_back([&offered](QDialog& dialog) {
    auto& choice = dynamic_cast<TfrmSelectEmitent&>(dialog);
    const data::DataSet& list = *choice.grEmitents->GetDataSet();
    for (int row = 0; row < list.RecordCount(); ++row)
      offered.push_back(list.Value(row, list.FieldIndex("EMITENT_CAPTION_ANSI")).toString().toStdString());
    EXPECT_EQ(choice.SelectedEmitent(), 9791);
    // The list is held as const for reading, but moving the cursor changes it. The row under the
    // cursor is what acceptance takes.
    const_cast<data::DataSet&>(list).Last();
    return static_cast<int>(QDialog::Accepted);
  });
  window->btnSelectEmitent->click();
  // Each caption pairs the emitent's number with its branch, the 3 that the status bar shows for
  // 9791, followed by its name. Emitent 9793 is not offered.
  EXPECT_EQ(offered, (std::vector<std::string>{"[9791, 3] Тест-эмитент", "[9792, 0] Тест-эмитент «Второй»"}));
  EXPECT_EQ(window->CurrentEmitentId, 9792);
  // The choice is stored as the last selected emitent as well as made current.
  EXPECT_EQ(dm_->GetLastSelectedEmitent(), 9792);
  EXPECT_EQ(ShownClients(window->Clients()), (std::vector<int>{979201}));
  EXPECT_EQ(window->StatusTexts()[3].toStdString(), rstrEmitent + ": 9792");
  // The label shows the caption after three leading spaces.
  EXPECT_EQ(window->lbEmitent->text().toStdString(), "   [9792, 0] Тест-эмитент «Второй»");

  // Cancelled: nothing changes.
  script_.steps.push_back([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  // A rejected dialog leaves the current emitent at 9792.
  window->btnSelectEmitent->click();
  EXPECT_EQ(window->CurrentEmitentId, 9792);
}

// An emitent stored without a name is offered by its number and filial, not as an empty row.
TEST_F(WebMainWindowTest, TheChooserOffersAnEmitentWithoutANameByItsNumbers) {
  OwnerExecute("update jvr_emitent set emitent_name = null where emitent_id_web = 9792");
  auto window = OpenWindow(WebLogin::Manager, "Test-2026");
  ASSERT_FALSE(window->Terminated());
  std::vector<std::string> offered;
  script_.steps.push_back([&offered](QDialog& dialog) {
    const data::DataSet& list = *dynamic_cast<TfrmSelectEmitent&>(dialog).grEmitents->GetDataSet();
    for (int row = 0; row < list.RecordCount(); ++row)
      offered.push_back(list.DisplayText(row, list.FieldIndex("EMITENT_CAPTION_ANSI")).toStdString());
    return static_cast<int>(QDialog::Rejected);
  });
  window->btnSelectEmitent->click();
  EXPECT_EQ(offered, (std::vector<std::string>{"[9791, 3] Тест-эмитент", "[9792, 0] "}));
}

TEST_F(WebMainWindowTest, StartUpShowsTheVersionTheStatusAndTheSubscriptionsByTheirParameter) {
  struct Case {
    const char* typeBlockDescribe;  // nullptr: missing
    bool subscriptions;
  };
  // A missing, non-numeric or negative TYPE_BLOCK_DESCRIBE hides the subscriptions; 0 and 2 show
  // them.
  const Case cases[] = {{nullptr, false}, {"abc", false}, {"-1", false}, {"0", true}, {"2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeBlockDescribe ? c.typeBlockDescribe : "missing");
    if (c.typeBlockDescribe) {
      SetParam("TYPE_BLOCK_DESCRIBE", c.typeBlockDescribe);
    } else {
      OwnerExecute("delete from jvr_exchange_params where param_name = 'TYPE_BLOCK_DESCRIBE'");
    }
    script_.shown.clear();
    auto window = OpenWindow();
    ASSERT_FALSE(window->Terminated());
    // Start-up shows no message in any case, including the missing parameter.
    EXPECT_TRUE(script_.Read().empty());
    EXPECT_EQ(window->actShowDescribes->isVisible(), c.subscriptions);
    EXPECT_TRUE(
        window->windowTitle().startsWith(QString::fromStdString(rstrMainCaption + " (" + vrstrVersion + " 2.9.2.0")));
    const QStringList status = window->StatusTexts();
    // Exactly five status fields. Field 1 holds the user and is checked in the rights test; fields
    // 2 to 4 hold the scheme, the emitent and its branch.
    ASSERT_EQ(status.size(), 5);
    EXPECT_EQ(status[2].toStdString(), vrstrActiveSheme + ": " + dm_->ActiveScheme);
    EXPECT_EQ(status[3].toStdString(), rstrEmitent + ": 9791");
    EXPECT_EQ(status[4].toStdString(), rstrBranch + ": 3");
    window->close();
  }
}

TEST_F(WebMainWindowTest, TheDetailGridFollowsTheCurrentClient) {
  // Client 979101 gets an active login without journalising; client 979102 gets an inactive login
  // with journalising.
  OwnerExecute(
      "insert into jvr_web_login (wbl_id, client_web_id, card_holder_id, wbl_login, wbl_password_md5, "
      "wbl_temp_password, wbl_is_active, wbl_is_journalising, stateholder) values "
      "(979101, 979101, NULL, 'test-alfa', upper(md5('979101test-alfa')), 0, 1, 0, 0), "
      "(979102, 979102, NULL, 'test-beta', upper(md5('x')), 0, 0, 1, 0)");
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  // The detail panel starts hidden and is shown only through a detail toggle.
  EXPECT_FALSE(window->pnlDetail->isVisibleTo(window.get()));
  window->actShowLogins->trigger();
  ASSERT_TRUE(window->pnlDetail->isVisibleTo(window.get()));
  ASSERT_EQ(window->DetailDataSet(), dm_->qryLogins);
  // Locating a client re-reads qryLogins for it, so only that client's one login is listed.
  ASSERT_TRUE(window->Clients().Locate("WBC_ID", {979101}));
  data::DataSet& logins = *dm_->qryLogins;
  ASSERT_EQ(logins.RecordCount(), 1);
  EXPECT_EQ(logins.FieldValue("WBL_LOGIN_MD5").toString(), "test-alfa");
  EXPECT_EQ(logins.FieldValue("HOLDER_TEXT").toString().toStdString(), rstrClientAccess);
  // The flags are shown as Russian words for yes and no, not as 1 and 0.
  EXPECT_EQ(logins.FieldValue("IS_ACTIVE").toString(), "Да");
  EXPECT_EQ(logins.FieldValue("IS_JOURNALISING").toString(), "Нет");
  // The password the database can rebuild is never a column of the grid.
  EXPECT_FALSE(logins.FieldByName("DEFAULT_PASSWORD").visible);
  ASSERT_TRUE(window->Clients().Locate("WBC_ID", {979102}));
  EXPECT_EQ(logins.FieldValue("WBL_LOGIN_MD5").toString(), "test-beta");
  // Reading the list again (the navigator's refresh) reads the details again and drops the marks.
  OwnerExecute(
      "insert into jvr_web_login (wbl_id, client_web_id, card_holder_id, wbl_login, wbl_password_md5, "
      "wbl_temp_password, wbl_is_active, wbl_is_journalising, stateholder) values "
      "(979103, 979102, NULL, 'test-beta-2', upper(md5('y')), 0, 1, 1, 0)");
  // Select-all checks all four shown clients, which makes it visible that the refresh drops them.
  window->acSelectAll->trigger();
  EXPECT_EQ(window->SelectedCount, 4);
  // The refresh keeps 979102 current, re-reads its logins (now two, including the row inserted
  // above) and clears every mark.
  window->Clients().Refresh();
  EXPECT_EQ(window->Clients().FieldValue("WBC_ID").toInt(), 979102);
  EXPECT_EQ(logins.RecordCount(), 2);
  EXPECT_EQ(window->SelectedCount, 0);
  // The detail toggles are exclusive: showing the journal unchecks the logins toggle.
  window->actShowJournal->trigger();
  EXPECT_EQ(window->DetailDataSet(), dm_->qryJournal);
  EXPECT_FALSE(window->actShowLogins->isChecked());
  // Hiding the detail leaves the window without a detail dataset.
  window->actHideDetail->trigger();
  EXPECT_EQ(window->DetailDataSet(), nullptr);
  EXPECT_FALSE(window->pnlDetail->isVisibleTo(window.get()));
  // Removes the inserted logins, because they would otherwise stay in the database for later
  // tests.
  OwnerExecute("delete from jvr_web_login where wbl_id between 979101 and 979103");
}

TEST_F(WebMainWindowTest, ClosingOverASettingsFolderThatCannotBeWrittenTellsItOnceAndCloses) {
  // The setup lambda sets the data module's active scheme to the web test schema and the last
  // emitent to kEmitent before each window is opened.
  jvr::test::ExpectClosingOverAnUnwritableFolderTellsOnce<TdmMain, TfrmMain>(
      dir_ / "settings", "JVRAdmin.ini", dm_,
      [](TdmMain& dm) {
        dm.SetActiveScheme(jvr::test::TestDatabase(jvr::test::Side::Web).schema);
        dm.SetLastSelectedEmitent(kEmitent);
      },
      [this] { return OpenWindow(); }, script_);
}

// The detail toggles stand once, in the detail tool bar below the client list, which stays shown
// while the detail panel is hidden; the client pop-up menu offers them as well.
TEST_F(WebMainWindowTest, EachDetailToggleStandsInOneToolBarThatStaysShown) {
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  window->show();
  // Hidden, shown, then hidden again, so the test also checks that the tool bar stays after the
  // panel is hidden a second time.
  for (const int detail : {0, 1, 0}) {
    if (detail == 1) window->actShowLogins->trigger();
    if (detail == 0) window->actHideDetail->trigger();
    EXPECT_EQ(window->pnlDetail->isVisibleTo(window.get()), detail == 1);
    for (QAction* toggle : {window->actShowLogins, window->actShowJournal, window->actShowDescribes}) {
      std::vector<QString> bars;
      // associatedObjects lists every widget the action was added to. Only visible tool bars are
      // counted, and they must be exactly tbDetail.
      for (QObject* holder : toggle->associatedObjects()) {
        auto* bar = qobject_cast<QToolBar*>(holder);
        if (bar && bar->isVisibleTo(window.get())) bars.push_back(bar->objectName());
      }
      EXPECT_EQ(bars, std::vector<QString>{"tbDetail"}) << toggle->objectName().toStdString() << " " << detail;
      EXPECT_TRUE(window->pmClients->actions().contains(toggle));
    }
  }
  window->close();
}

// The widest e-mails of the demo data are shown whole at the width the screenshot tour shows the
// window (its size hint) and at every width up to a full-HD screen: a column with room its values
// do not need gives it up before an e-mail is cut.
TEST_F(WebMainWindowTest, NoEMailIsCutFromTheWindowsOwnWidthToAFullScreen) {
  auto window = OpenWithTheWidestEMails();
  ASSERT_FALSE(window->Terminated());
  // The check starts at the larger of the current width and the size hint.
  const int from = window->size().expandedTo(window->sizeHint()).width();
  comunits::DBGrid& grid = *window->grClients;
  const int email = window->Clients().FieldIndex("WBC_EMAIL");
  const int manager = window->Clients().FieldIndex("MANAGER_EMAIL");
  ASSERT_GE(email, 0);
  ASSERT_GE(manager, 0);
  // Steps of 40 px up to 1920, with the height fixed at 744.
  for (int width = from; width <= 1920; width += 40) {
    window->resize(width, 744);
    // Processing events applies the resize and the column layout before the cells are measured.
    QApplication::processEvents();
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
      for (const int column : {email, manager}) {
        const QModelIndex cell = grid.model()->index(row, column);
        // An empty elided text means the cell's value fits its column whole.
        EXPECT_TRUE(grid.ElidedCellText(cell).isEmpty())
            << width << " px: " << cell.data().toString().toStdString() << " in " << grid.columnWidth(column);
      }
    }
  }
  window->close();
}

// The window opens within its screen's available area (sized for a wide monitor, it shrinks on a
// small one, never below what its controls need, which an office monitor of 1366 by 768 holds),
// and at that least width its grid shows every client's name and e-mail whole and scrolls sideways
// instead.
TEST_F(WebMainWindowTest, TheWindowOpensWithinItsScreenAndScrollsRatherThanCutAName) {
  auto window = OpenWithTheWidestEMails();
  ASSERT_FALSE(window->Terminated());
  QApplication::processEvents();
  // The least size must fit a 1366 by 768 screen, with 40 px left for a title bar.
  const QSize least = window->minimumSizeHint();
  EXPECT_LE(least.width(), 1366);
  EXPECT_LE(least.height(), 768 - 40) << "room for a title bar";
  const QSize room = window->screen()->availableGeometry().size();
  // The window width is 1180 capped by the screen, but never below the least width. Example: with
  // 1366 available and a least width of 1100, the width is max(min(1180, 1366), 1100) = 1180. With
  // 1024 available it is max(1024, 1100) = 1100.
  EXPECT_EQ(window->width(), std::max(std::min(1180, room.width()), least.width()));
  EXPECT_EQ(window->height(), std::max(std::min(720, room.height()), least.height()));
  window->resize(least);
  QApplication::processEvents();
  comunits::DBGrid& grid = *window->grClients;
  const data::DataSet& list = window->Clients();
  int shown = 0;
  for (const char* field : {"WBC_NAME_ANSI", "WBC_EMAIL", "MANAGER_EMAIL"}) {
    const int column = list.FieldIndex(field);
    ASSERT_GE(column, 0) << field;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
      const QModelIndex cell = grid.model()->index(row, column);
      // Counts the non-empty cells, so the check can't pass on an empty grid.
      if (!cell.data().toString().isEmpty()) ++shown;
      EXPECT_TRUE(grid.ElidedCellText(cell).isEmpty()) << cell.data().toString().toStdString();
    }
  }
  EXPECT_GT(shown, 0);
  // At the least width the columns exceed the view, so the grid must scroll sideways instead of
  // cutting a value.
  EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0) << "the grid scrolls sideways";
  window->close();
}

}  // namespace
}  // namespace jvr::webadmin::test
