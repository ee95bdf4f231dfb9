// The main window's connection actions: reconnecting (as another login, with its rights), changing
// the schema, and what ends the program.
#include <QAction>
#include <QMenu>

#include "ComUnits/LangUtils.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/SchemeIni.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"
#include "tests/admin/web/main/MainWindowFixture.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webadmin::test {
namespace {

// The window is made without the fixture's connect callback, over a session connected beforehand.
// It shows no dialog, keeps that session and starts on 9791, the emitent SetUp recorded as last
// selected.
TEST_F(WebMainWindowTest, TheProgramsConnectionIsTheWindowsWithoutAnotherLogin) {
  // These are the same two steps OpenWindow's callback takes, done here before the window exists.
  dm_->ActiveScheme = dm_->GetActiveScheme();
  dm_->Connect(LoginParams(WebLogin::Admin));
  const db::Session* session = &dm_->Session();
  auto window = comunits::MakeForm<TfrmMain>(nullptr, *dm_);
  window->show();
  ASSERT_FALSE(window->Terminated());
  // No modal dialog was shown while the window opened.
  EXPECT_TRUE(script_.seen.empty());
  EXPECT_EQ(&dm_->Session(), session);
  EXPECT_EQ(window->CurrentEmitentId, kEmitent);
  window->close();
}

TEST_F(WebMainWindowTest, ReconnectingAsAnotherLoginAppliesItsRightsAndEmitents) {
  // The administrator starts on 9793, an emitent that is not the regional administrator's.
  dm_->SetLastSelectedEmitent(9793);
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  EXPECT_EQ(window->CurrentEmitentId, 9793);
  const db::Session* first = &dm_->Session();

  // Cancelled at the question: nothing happens.
  answer_ = comunits::mrCancel;
  // With mrCancel as the answer to the reconnect question, the manager login and password below
  // are never used.
  login_ = WebLogin::Manager;
  managerPassword_ = "Test-2026";
  window->actReconnect->trigger();
  EXPECT_EQ(&dm_->Session(), first);
  EXPECT_EQ(dm_->ConnectedUser, "JVR_USER");

  struct Case {
    const char* name;
    WebLogin login;
    const char* password;
    std::string user;
    bool allEmitents;
    bool settingsVisible;
    int emitent;
    std::vector<int> clients;
  };
  // The cases run on one window. The manager's last emitent, 9793, is not one of his, so he gets
  // 9791. The administrator who follows stays on 9791. 979105 is absent from both lists.
  const Case cases[] = {
      // The manager's last emitent was none of his: he gets his first one.
      {"regional administrator",
       WebLogin::Manager,
       "Test-2026",
       "WGE_SFEHXQN",
       false,
       false,
       9791,
       {979101, 979102, 979103, 979104}},
      {"administrator again", WebLogin::Admin, "", "JVR_USER", true, true, 9791, {979101, 979102, 979103, 979104}},
  };
  // From here on, the reconnect question is accepted.
  answer_ = comunits::mrOk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialogs recorded earlier are cleared, so Read returns only this reconnection's question.
    script_.shown.clear();
    login_ = c.login;
    managerPassword_ = c.password;
    window->actReconnect->trigger();
    ASSERT_FALSE(window->Terminated());
    EXPECT_EQ(script_.Read(), (std::vector<std::string>{rstrDoRelogin}));
    EXPECT_EQ(dm_->ConnectedUser, c.user);
    EXPECT_EQ(window->AllEmitents, c.allEmitents);
    EXPECT_EQ(window->Action("acSettings")->isVisible(), c.settingsVisible);
    EXPECT_EQ(window->CurrentEmitentId, c.emitent);
    EXPECT_EQ(ShownClients(window->Clients()), c.clients);
    EXPECT_EQ(window->StatusTexts()[1].toStdString(), rstrUser + ": " + c.user);
  }

  // A login that fails ends the program.
  login_ = WebLogin::Manager;
  // With the wrong password the manager check fails and the callback returns false. The window
  // then ends with exit code 1.
  managerPassword_ = "wrong";
  window->actReconnect->trigger();
  EXPECT_TRUE(window->Terminated());
  EXPECT_EQ(window->ExitCode(), 1);
}

TEST_F(WebMainWindowTest, ChangingTheSchemaKeepsWhatTheChooserWroteAndFallsBackOnFailure) {
  const std::string schema = jvr::test::TestDatabase(jvr::test::Side::Web).schema;
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  const db::Session* session = &dm_->Session();

  // A schema added, the active one kept: no reconnection, the added schema stays in the file.
  script_.steps.push_back([&](QDialog& dialog) {
    auto& chooser = dynamic_cast<comunits::TfrmShemaForm&>(dialog);
    // The added schema is not made active, so no reconnection follows.
    chooser.AddScheme("EXTRA_SCHEME", false);
    return 0;
  });
  window->actChangeScheme->trigger();
  dm_->SaveLanguageId();
  EXPECT_EQ(&dm_->Session(), session);
  // The settings file is read afresh to see what the chooser wrote.
  EXPECT_TRUE(text::IniFile(dm_->IniFileName()).ValueExists("SCHEMES", "EXTRA_SCHEME"));
  EXPECT_FALSE(window->Terminated());

  // Another schema that cannot be used: the program ends and the schema before stays active.
  script_.steps.push_back([&](QDialog& dialog) {
    auto& chooser = dynamic_cast<comunits::TfrmShemaForm&>(dialog);
    chooser.AddScheme("no_such_scheme", false);
    // Making the unusable schema active forces a reconnection that fails.
    chooser.SetActiveScheme("no_such_scheme");
    return 0;
  });
  window->actChangeScheme->trigger();
  EXPECT_TRUE(window->Terminated());
  text::IniFile after(dm_->IniFileName());
  // After the failure, the file names the test schema as active again, and both added schemas
  // remain listed.
  EXPECT_EQ(comunits::ActiveSchemeIn(after), schema);
  EXPECT_TRUE(after.ValueExists("SCHEMES", "no_such_scheme"));
  EXPECT_TRUE(after.ValueExists("SCHEMES", "EXTRA_SCHEME"));
}

TEST_F(WebMainWindowTest, ABrokenDatabaseObjectEndsTheProgramWithTheSchemasErrorText) {
  // The operator loses his right on the routine of an emitent's clients for the test.
  OwnerExecute("revoke execute on function jvr_rows__v_jvr_web_clients__wbc_emitent_id(integer) from jvr_operator");
  // The destructor gives the right back even when an ASSERT ends the test early.
  struct Regrant {
    ~Regrant() {
      OwnerExecute("grant execute on function jvr_rows__v_jvr_web_clients__wbc_emitent_id(integer) to jvr_operator");
    }
  } regrant;
  // The operator's window needs the revoked function to read the client list, so the window ends
  // while it opens.
  auto window = OpenWindow(WebLogin::Operator);
  EXPECT_TRUE(window->Terminated());
  EXPECT_EQ(window->ExitCode(), 1);
  ASSERT_EQ(script_.shown.size(), 1u);
  const std::string text = script_.shown[0].text.toStdString();
  // The message starts with the not-found text filled with the active schema and "\n\r". The
  // detail that follows names the function.
  const std::string head = comunits::FillText(vrstrDBObjectNotFound, {dm_->ActiveScheme}) + "\n\r";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("jvr_rows__v_jvr_web_clients__wbc_emitent_id"), std::string::npos) << text;
}

TEST_F(WebMainWindowTest, ClosingKeepsTheLanguageAndTheClientListsOrder) {
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  // The list's sort order is changed through its FIELD macro before the window closes.
  window->Clients().SetMacro("FIELD", "wbc_name DESC");
  dm_->LanguageId = 9;
  window->close();
  window.reset();
  text::IniFile ini(dm_->IniFileName());
  // The language id 9 is written under LANG_REFERENCE / CurrentLanguageId.
  EXPECT_EQ(ini.ReadInteger("LANG_REFERENCE", "CurrentLanguageId", 0), 9);
  // The next window reads the list in the order it was left in.
  dm_->LanguageId = 25;
  auto again = OpenWindow();
  ASSERT_FALSE(again->Terminated());
  EXPECT_EQ(again->Clients().MacroValue("FIELD").toStdString(), "WBC_NAME DESC");
  // In descending name order, Дельта, Гамма, Бета and Альфа come out as 979104, 979103, 979102 and
  // 979101.
  EXPECT_EQ(ShownClients(again->Clients()), (std::vector<int>{979104, 979103, 979102, 979101}));
}

}  // namespace
}  // namespace jvr::webadmin::test
