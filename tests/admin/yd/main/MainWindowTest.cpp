// The main window over the private YD database: which list it shows, its filters, grey rows,
// status bar, the services of this computer and the version gate.
#include <cstdlib>
#include <filesystem>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/ServiceHelpers.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/admin/common/ClosingOverUnwritableSettings.h"
#include "tests/admin/common/ConnectCases.h"
#include "tests/admin/yd/main/MainWindowFixture.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydadmin::test {
namespace {

using jvr::test::WriteFile;

// The process backend over a folder of unit files in which the YD services named are installed.
void UseInstalledServices(const std::filesystem::path& units, bool inInstalled, bool outInstalled) {
  // The folder is made even when neither unit file is written, so a case with no installed service
  // still gives the backend an existing folder to read.
  std::filesystem::create_directories(units);
  if (inInstalled)
    WriteFile(units / "JVRYDInSrvc.service", "[Service]\nExecStart=/opt/jvr/exchange/yd/JVRYDInSrvc --home /tmp\n");
  if (outInstalled)
    WriteFile(units / "JVRYDOutSrvc.service", "[Service]\nExecStart=/opt/jvr/exchange/yd/JVRYDOutSrvc --home /tmp\n");
  // The lambda keeps its own copy of the path, so every backend the factory makes after this call
  // reads the unit files of this case's folder, whatever happens to the caller's argument.
  comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
}

TEST_F(MainWindowTest, TheListFollowsTheBonusClubAndTheLoyaltyModule) {
  struct Case {
    const char* name;
    int bonusClub;
    bool loyaltyClients;
    ClientList list;
    bool isTqn;
    int sourceFilter;        // YD, TQN, YD и TQN
    const char* sourceText;  // the YD/TQN column of 9101
  };
  // bonus_club 0 with source-2 clients in the database gives the IsTQN list with both sources
  // shown (filter 2) and 9101 marked YD; without them the NoTQN list and filter 0; bonus_club 1
  // gives the BonusClub list, where 9101's column reads БК instead.
  const Case cases[] = {
      {"loyalty clients", 0, true, ClientList::IsTQN, true, 2, "YD"},
      {"no loyalty clients", 0, false, ClientList::NoTQN, false, 0, "YD"},
      {"bonus club", 1, true, ClientList::BonusClub, false, 0, "БК"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bound value is a 64-bit integer; the cast makes the statement compare it as the column's
    // integer type.
    OwnerExecute("update yd_centre_params set bonus_club = CAST(:b AS integer)", {{"b", std::int64_t{c.bonusClub}}});
    // Without loyalty clients: they are lent to the centre for the case.
    const std::string moved = c.loyaltyClients
                                  ? std::string()
                                  : OwnerValue(
                                        "with m as (update yd_client set source = 1 where source = 2 returning cln_id) "
                                        "select string_agg(cln_id::text, ',') from m");
    // The window is opened while the source-2 clients are moved, so the choice of list is made
    // with them gone.
    auto window = OpenWindow();
    // The clients go back right after the window opens, before any assertion can stop the case, so
    // later cases and tests see the original rows; an empty id list means nothing was moved and
    // nothing is restored.
    if (!moved.empty()) OwnerExecute("update yd_client set source = 2 where cln_id in (" + moved + ")");
    ASSERT_FALSE(window->Terminated());
    EXPECT_EQ(window->CurrentList(), c.list);
    // The pointers are compared, so the query behind the grid must be the very dataset that Query
    // returns for the chosen list, not an equal copy.
    EXPECT_EQ(window->ClientsQuery(), &window->Query(c.list));
    EXPECT_EQ(window->ClientsQuery()->objectName(), ClientListName(c.list));
    EXPECT_EQ(dm_->IsTQN, c.isTqn);
    EXPECT_EQ(window->FilterChoice().source, c.sourceFilter);
    const data::DataSet& q = *window->ClientsQuery();
    // RowOf gives a negative row when 9101 is not listed; the assert stops the case before that
    // row is used as an index.
    const int row = RowOf(*window, 9101);
    ASSERT_GE(row, 0);
    EXPECT_EQ(q.Value(row, q.FieldIndex("CLIENT_TQN_STR")).toString().toStdString(), c.sourceText);
    EXPECT_EQ(q.Value(row, q.FieldIndex("CLIENT_WHO_STR")).toString().toStdString(), "Фирма");
    EXPECT_EQ(q.Value(row, q.FieldIndex("JVR_STATE")).toString().toStdString(), "с подпиской");
    EXPECT_EQ(q.Value(RowOf(*window, 9102), q.FieldIndex("CLIENT_WHO_STR")).toString().toStdString(), "ЧЛ");
    // Each case closes its window before the next one changes the centre parameters and opens
    // another.
    window->close();
  }
}

TEST_F(MainWindowTest, FiltersShowTheChosenClients) {
  struct Case {
    ClientFilterChoice choice;
    const char* text;
    std::vector<int> shown;
  };
  // The four numbers pick source, client kind, deleted state and check mark, and 2 adds no
  // condition; for example {2, 1, 1, 2} gives "CLIENT_WHO = 2 AND udalena = 1", which only 9105
  // meets.
  const Case cases[] = {
      {{0, 2, 0, 2}, "CLIENT_TQN = 0 AND udalena = 0", {9101, 9102}},
      {{2, 2, 2, 2}, "", {9101, 9102, 9103, 9104, 9105}},
      {{1, 2, 2, 2}, "CLIENT_TQN = 1", {9104, 9105}},
      {{2, 0, 2, 2}, "CLIENT_WHO = 1", {9101, 9103, 9104}},
      {{2, 1, 1, 2}, "CLIENT_WHO = 2 AND udalena = 1", {9105}},
      {{0, 2, 1, 2}, "CLIENT_TQN = 0 AND udalena = 1", {9103}},
      {{2, 2, 2, 0}, "RCHECK = 1", {9102}},
      {{2, 2, 2, 1}, "RCHECK = 0", {9101, 9103, 9104, 9105}},
      {{0, 0, 0, 0}, "CLIENT_WHO = 1 AND CLIENT_TQN = 0 AND udalena = 0 AND RCHECK = 1", {}},
  };
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  // The database has loyalty clients: the list starts with both sources, in-work clients only.
  EXPECT_EQ(ShownTestClients(*window), (std::vector<int>{9101, 9102, 9104}));
  // 9102 checked by a space on the grid.
  window->SetFilterChoice({2, 2, 2, 2});
  // All four choices at 2 list every test client, so 9102 can be found whatever the starting
  // filter hides.
  window->ApplyFilters();
  // Moving to 9102 makes it the current row, so the space key below checks that client and no
  // other.
  ASSERT_TRUE(window->ClientsQuery()->MoveTo(RowOf(*window, 9102)));
  // The key click goes to the widget with focus, so the grid must have it for the space to reach
  // it.
  window->grClients->setFocus();
  QTest::keyClick(window->grClients, Qt::Key_Space);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The filter text is checked on its own through ClientFilterText before the window applies the
    // same choice.
    EXPECT_EQ(ClientFilterText(c.choice).toStdString(), c.text);
    window->SetFilterChoice(c.choice);
    window->ApplyFilters();
    // The last case asks for checked firms; the only checked client, 9102, is not among the
    // CLIENT_WHO = 1 clients 9101, 9103 and 9104, so nothing is shown.
    EXPECT_EQ(ShownTestClients(*window), c.shown);
  }
}

TEST_F(MainWindowTest, ClientsOutOfTheExchangeArePaintedGrey) {
  // Four extra clients of source 1 with differing jvr_state and export_to_jvr values give rows
  // whose grey state the cases below check.
  OwnerExecute(
      "insert into yd_client (cln_id, source, cln_type, cln_name, jvr_state, export_to_jvr) values "
      "(9111, 1, 1, 'Серый 1', 0, 1), (9112, 1, 1, 'Серый 2', 2, 1), (9113, 1, 1, 'Серый 3', 5, 0), "
      "(9114, 1, 1, 'Серый 4', 3, 0)");
  struct Case {
    int client;  // state / chosen for the export
    const char* exportNewClient;
    bool grey;
  };
  const Case cases[] = {
      {9101, "1", false},  // 4 / 1
      {9102, "1", true},   // 1 / 0
      {9102, "0", false},  // 1 / 0
      {9104, "1", false},  // 1 / 1
      {9111, "0", true},   // 0 / 1
      {9112, "1", true},   // 2 / 1
      {9113, "0", true},   // 5 / 0
      {9114, "1", true},   // 3 / 0
  };
  // EXPORT_NEW_CLIENT is set in the database before each window opens, and the data module's
  // ExportNewClient is expected to follow it, so each value gets its own window.
  for (const char* exportNew : {"1", "0"}) {
    OwnerExecute("select jvr_export_out_pack__set_jvr_param('EXPORT_NEW_CLIENT', :v)", {{"v", std::string(exportNew)}});
    auto window = OpenWindow();
    ASSERT_FALSE(window->Terminated());
    EXPECT_EQ(dm_->ExportNewClient, std::string(exportNew) == "1");
    // The client-list export is offered only while EXPORT_NEW_CLIENT is "1".
    EXPECT_EQ(window->acExportClientList->isEnabled(), std::string(exportNew) == "1");
    for (const Case& c : cases) {
      // Each case holds for one value of the setting only; 9102 appears twice because it is grey
      // under "1" and not under "0".
      if (std::string(c.exportNewClient) != exportNew) continue;
      SCOPED_TRACE(c.client);
      EXPECT_EQ(window->RowOutOfExchange(RowOf(*window, c.client)), c.grey);
    }
    if (std::string(exportNew) == "1") {
      // What the grid really paints: a cell of a grey row and one of a normal row, neither current.
      window->ClientsQuery()->MoveTo(RowOf(*window, 9111));
      comunits::DBGrid& grid = *window->grClients;
      const int column = window->ClientsQuery()->FieldIndex("E_MAIL");
      // The viewport is grabbed as an image, so the test reads the pixels the grid really painted
      // rather than the model's colour role.
      const QImage image = grid.viewport()->grab().toImage();
      auto colourAt = [&](int client) {
        const QRect cell = grid.visualRect(grid.model()->index(RowOf(*window, client), column));
        // The pixel is taken three inside the cell's right edge at its vertical centre.
        return image.pixelColor(cell.right() - 3, cell.center().y());
      };
      // A grey row is painted in the fixed colour 221, 221, 221.
      EXPECT_EQ(colourAt(9102), QColor(221, 221, 221));
      // A normal row keeps the grid palette's Base colour.
      EXPECT_EQ(colourAt(9101), grid.palette().color(QPalette::Base));
    }
    window->close();
  }
}

TEST_F(MainWindowTest, TheStatusBarNamesServerUserSchemaEmitentAndFilial) {
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  const std::string schema = jvr::test::TestDatabase(jvr::test::Side::YD).schema;
  // Without a server name the expected first panel would be just its label, so an empty name fails
  // here instead.
  ASSERT_FALSE(dm_->GetServerName().empty());
  const QStringList expected{
      QString::fromStdString("Сервер: " + dm_->GetServerName()), "Пользователь: jvr_yd_user",
      QString::fromStdString("Активная схема: " + schema),
      QString::fromStdString("Эмитент: " + OwnerValue("select emt_id from yd_emitent where is_own")),
      QString::fromStdString("Филиал: " + OwnerValue("select fll_id from yd_emitent where is_own"))};
  EXPECT_EQ(window->StatusTexts(), expected);
  // The five panel widths, in the order of the texts above.
  const int widths[] = {300, 200, 200, 120, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(window->stPanels[static_cast<std::size_t>(i)]->width(), widths[i]);
  // The title must end with the version read from v_jvr_yd_version_db, in parentheses.
  EXPECT_TRUE(window->windowTitle().endsWith(
      QString::fromStdString(" (Версия БД JVR: " + OwnerValue("select version from v_jvr_yd_version_db") + ")")));
}

// Which YD services are installed here (units of the process backend) and registered for this
// computer, and what the window offers then.
TEST_F(MainWindowTest, ServicesOfThisComputerDecideWhatTheWindowOffers) {
  const std::string here = comunits::GetLocalComputerName();
  ASSERT_FALSE(here.empty());
  struct Case {
    const char* name;
    bool inInstalled, outInstalled;
    const char *inPC, *outPC;
    int installed, registered;
    const char *inAfter, *outAfter;
  };
  // installed and registered are bit sets, 1 for the import and 2 for the export, so 3 means both;
  // an installed service with no computer gets this one ("none registered anywhere" ends with HERE
  // for both), a name in other case still counts as this computer ("here" gives registered 1), and
  // a service registered elsewhere keeps that name.
  const Case cases[] = {
      {"none installed", false, false, "", "", 0, 0, "", ""},
      {"both installed, none registered anywhere", true, true, "", "", 3, 3, "HERE", "HERE"},
      {"both installed, only the export here", true, true, "OTHERPC", "HERE", 3, 2, "OTHERPC", "HERE"},
      {"both installed, only the import here", true, true, "here", "OTHERPC", 3, 1, "here", "OTHERPC"},
      {"the import alone, registered elsewhere", true, false, "OTHERPC", "", 1, 0, "OTHERPC", ""},
      {"both registered elsewhere", true, true, "OTHERPC", "OTHERPC", 3, 0, "OTHERPC", "OTHERPC"},
  };
  // "HERE" stands for this computer's name and "here" for the same name in lower case; any other
  // text is used as it is.
  auto pc = [&](const char* value) {
    std::string text = value;
    if (text == "HERE") return here;
    if (text == "here") return QString::fromStdString(here).toLower().toStdString();
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own unit folder, named after the case, so unit files written for an
    // earlier case are not seen.
    UseInstalledServices(dir_ / c.name, c.inInstalled, c.outInstalled);
    OwnerExecute("select jvr_export_out_pack__set_jvr_param('PC_SRV_NAME_YD_IN', :v)", {{"v", pc(c.inPC)}});
    OwnerExecute("select jvr_export_out_pack__set_jvr_param('PC_SRV_NAME_YD_OUT', :v)", {{"v", pc(c.outPC)}});
    auto window = OpenWindow();
    ASSERT_FALSE(window->Terminated());
    EXPECT_EQ(window->ServicesInstalled(), c.installed);
    EXPECT_EQ(window->ServicesRegistered(), c.registered);
    // The exchange settings are shown only while at least one service is registered for this
    // computer.
    EXPECT_EQ(window->actExchangeSettings->isVisible(), c.registered != 0);
    // Outside register mode the register action is never shown.
    EXPECT_FALSE(window->actRegisterServices->isVisible());
    EXPECT_EQ(dm_->GetParam("PC_SRV_NAME_YD_IN"), pc(c.inAfter));
    EXPECT_EQ(dm_->GetParam("PC_SRV_NAME_YD_OUT"), pc(c.outAfter));
    window->close();
  }
}

TEST_F(MainWindowTest, RegisteringStoresThisComputerForEveryInstalledService) {
  const std::string here = comunits::GetLocalComputerName();
  struct Case {
    const char* name;
    bool inInstalled, outInstalled;
    const char *inAfter, *outAfter;
    int registered;
  };
  // Pressing register writes this computer for each installed service only; an uninstalled one
  // keeps OTHERPC, and with none installed both stay OTHERPC and registered stays 0.
  const Case cases[] = {
      {"both", true, true, "HERE", "HERE", 3},
      {"export only", false, true, "OTHERPC", "HERE", 2},
      {"none", false, false, "OTHERPC", "OTHERPC", 0},
  };
  dm_->RegisterMode = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Register mode is set again for every case because triggering the action is expected to clear
    // it.
    dm_->RegisterMode = true;
    // Earlier cases' messages are dropped so exactly one message of this case is counted.
    modals_.clear();
    UseInstalledServices(dir_ / c.name, c.inInstalled, c.outInstalled);
    // Both services start registered to another computer, so every change below comes from the
    // register action.
    OwnerExecute("select jvr_export_out_pack__set_jvr_param('PC_SRV_NAME_YD_IN', 'OTHERPC')");
    OwnerExecute("select jvr_export_out_pack__set_jvr_param('PC_SRV_NAME_YD_OUT', 'OTHERPC')");
    auto window = OpenWindow();
    ASSERT_FALSE(window->Terminated());
    EXPECT_TRUE(window->actRegisterServices->isVisible());
    EXPECT_EQ(window->actRegisterServices->toolTip().toStdString(), "Зарегистрировать службы за этим компьютером");
    window->actRegisterServices->trigger();
    const auto pc = [&](const std::string& v) { return v == "HERE" ? here : v; };
    EXPECT_EQ(dm_->GetParam("PC_SRV_NAME_YD_IN"), pc(c.inAfter));
    EXPECT_EQ(dm_->GetParam("PC_SRV_NAME_YD_OUT"), pc(c.outAfter));
    EXPECT_EQ(window->ServicesRegistered(), c.registered);
    EXPECT_FALSE(dm_->RegisterMode);
    EXPECT_FALSE(window->actRegisterServices->isVisible());
    ASSERT_EQ(modals_.size(), 1u);
    // The message is shown even in the "none" case, where nothing was written.
    EXPECT_EQ(modals_[0].text.toStdString(), "Службы обмена зарегистрированы за компьютером " + here);
    window->close();
  }
}

// A database of another version ends the window before anything is written: an installed
// service without a computer gets none.
TEST_F(MainWindowTest, ADatabaseOfAnotherVersionEndsTheWindowBeforeAnyWrite) {
  // Only the export service is installed, and its computer is cleared, so a normal open would
  // store this computer for it.
  UseInstalledServices(dir_ / "units", false, true);
  OwnerExecute("select jvr_export_out_pack__set_jvr_param('PC_SRV_NAME_YD_OUT', '')");
  // The newer version is set through the owner's SQL runner before the window opens.
  const jvr::test::NewerDatabaseVersion newer([](const std::string& sql) { OwnerExecute(sql); });
  auto window = OpenWindow();
  EXPECT_TRUE(window->Terminated());
  EXPECT_EQ(window->ExitCode(), 1);
  EXPECT_FALSE(dm_->Connected());
  // The export's computer is still empty, so the version gate ended the window before the services
  // were registered.
  EXPECT_EQ(OwnerValue("select jvr_export_out_pack__get_jvr_param('PC_SRV_NAME_YD_OUT')"), "");
}

TEST_F(MainWindowTest, ClosingOverASettingsFolderThatCannotBeWrittenTellsItOnceAndCloses) {
  // The shared check gets the settings folder, the ini file name, the data module, a step setting
  // the active schema to the test schema, and a way to open this window.
  jvr::test::ExpectClosingOverAnUnwritableFolderTellsOnce<TdmMain, TfrmMain>(
      dir_ / "settings", "JVRYDAdmin.ini", dm_,
      [](TdmMain& dm) { dm.SetActiveScheme(jvr::test::TestDatabase(jvr::test::Side::YD).schema); },
      [this] { return OpenWindow(); }, script_);
}

}  // namespace
}  // namespace jvr::ydadmin::test
