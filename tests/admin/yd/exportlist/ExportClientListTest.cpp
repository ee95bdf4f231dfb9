/*
 * Tests the export client list window. ClientFilterText turns the four radio-group choices and the
 * bonus-club flag into a filter expression. The window tests open the form over clients added by
 * ExportListFixture and change filters by clicking radio items. They then compare what the grid
 * shows (ShownFlags) with what the database holds (StoredFlags) after the select-all, deselect-all
 * and invert actions, key presses and mouse clicks.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/yd/exportlist/ExportListQueries.h"
#include "platform/db/DbError.h"
#include "tests/admin/yd/exportlist/ExportListFixture.h"

namespace jvr::ydadmin::test {
namespace {

TEST(ExportListFilterTest, FilterTextFollowsTheRadioGroupsAndTheKindOfDatabase) {
  struct Case {
    const char* name;
    ClientFilterChoice filter;
    bool bonusClub;
    const char* text;
  };
  // Each choice other than "all" adds one condition, joined with AND in the order type, source,
  // work state, check. A source that cannot exist in the database kind gives "1=0", which matches
  // no row.
  const Case cases[] = {
      {"everything in work", {srcYDAndTQN, ctAllTypes, wsInWork, chAllChecks}, false, "udalena = 0"},
      {"every state", {srcYDAndTQN, ctAllTypes, wsAllStates, chAllChecks}, false, ""},
      {"firms", {srcYDAndTQN, ctFirms, wsAllStates, chAllChecks}, false, "CLIENT_WHO = 1"},
      {"private persons not in work",
       {srcYDAndTQN, ctPersons, wsNotInWork, chAllChecks},
       false,
       "CLIENT_WHO = 2 AND udalena = 1"},
      {"YD", {srcYD, ctAllTypes, wsAllStates, chAllChecks}, false, "CLIENT_TQN = 0"},
      {"YD of a bonus club", {srcYD, ctAllTypes, wsAllStates, chAllChecks}, true, "1=0"},
      {"TQN", {srcTQN, ctAllTypes, wsAllStates, chAllChecks}, false, "CLIENT_TQN = 1"},
      {"bonus club", {srcBonusClub, ctAllTypes, wsAllStates, chAllChecks}, true, "CLIENT_TQN = 0"},
      {"bonus club elsewhere", {srcBonusClub, ctAllTypes, wsAllStates, chAllChecks}, false, "1=0"},
      {"selected", {srcYDAndTQN, ctAllTypes, wsAllStates, chSelected}, false, "RCHECK = 1"},
      {"all four",
       {srcTQN, ctFirms, wsInWork, chNotSelected},
       false,
       "CLIENT_WHO = 1 AND CLIENT_TQN = 1 AND udalena = 0 AND RCHECK = 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClientFilterText(c.filter, c.bonusClub).toStdString(), c.text) << c.name;
  }
}

class ExportClientListTest : public ExportListFixture {
 protected:
  void SetUp() override {
    ExportListFixture::SetUp();
    // The fourth value is the web state (1 sent, 0 not sent, 4 subscribed) and the fifth the
    // export choice as the flags report it.
    AddClients({{993201, 1, 1, 1, 0},
                {993202, 1, 2, 1, 1},
                {993203, 1, 1, 1, 0},
                {993204, 2, 1, 1, 0},
                {993205, 1, 1, 0, 1},       // not sent to the web: never listed
                {993206, 1, 1, 4, 0},       // subscribed: never listed
                {993207, 1, 2, 1, 0, 0}});  // not in work: hidden
  }
  void Choose(comunits::RadioGroupBox* group, int item) {
    group->Item(item)->click();  // a click applies the filters
  }
};

TEST_F(ExportClientListTest, TheQueryAndTheSourceItemsFollowTheDatabase) {
  struct Case {
    bool isTqn, bonusClub;
    const char* query;
    int source;           // the item selected
    bool enabled[4];      // YD, TQN, YD and TQN, bonus club
    const char* shown;    // the test's clients listed
    const char* tqnText;  // the YD/TQN column of client 993201
  };
  // The database kind picks the query and which source items are usable. Only a TQN database lists
  // the source-2 client 993204. A bonus-club database enables only the bonus-club item and shows
  // "БК" in the YD/TQN column.
  const Case cases[] = {
      {false, false, "oqNoTQN", srcYDAndTQN, {true, true, true, false}, "993201:0 993202:1 993203:0", "YD"},
      {true, false, "oqIsTQN", srcYDAndTQN, {true, true, true, false}, "993201:0 993202:1 993203:0 993204:0", "YD"},
      {true, true, "oqBonusClub", srcBonusClub, {false, false, false, true}, "993201:0 993202:1 993203:0", "БК"},
  };
  for (const Case& c : cases) {
    OpenWindow(c.isTqn, c.bonusClub);
    const std::string where = c.query;
    EXPECT_EQ(form_->windowTitle().toStdString(), "Список выгружаемых клиентов");
    EXPECT_EQ(form_->ClientsQuery()->objectName().toStdString(), c.query);
    EXPECT_EQ(form_->dbgClients->GetDataSet(), form_->ClientsQuery()) << where;
    EXPECT_EQ(form_->rgSrc->Selected(), c.source) << where;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form_->rgSrc->Item(i)->isEnabled(), c.enabled[i]) << where << " " << i;
    EXPECT_EQ(form_->rgSrc->Item(srcBonusClub)->text().toStdString(), "Бонус-клуб");
    EXPECT_FALSE(form_->rgState->isVisible());
    EXPECT_EQ(ShownFlags(), c.shown) << where;
    ASSERT_TRUE(GoTo(993201)) << where;
    EXPECT_EQ(form_->ClientsQuery()->FieldValue("CLIENT_TQN_STR").toString().toStdString(), c.tqnText) << where;
    EXPECT_EQ(form_->ClientsQuery()->FieldValue("JVR_STATE").toString().toStdString(), "отправлен в Web") << where;
    EXPECT_EQ(form_->ClientsQuery()->FieldValue("CLIENT_WHO_STR").toString().toStdString(), "Фирма") << where;
    EXPECT_TRUE(form_->acSelAll->isEnabled()) << where;
  }
}

// "Выход" stands where every window's stands: at the right, the window margin from the edge.
TEST_F(ExportClientListTest, ExitStandsAtTheRightTheWindowMarginFromTheEdge) {
  OpenWindow(false, false);
  form_->layout()->activate();
  const QPushButton* exit = form_->btnExit;
  // The exit button's last pixel column in form coordinates; the gap from it to the form's last
  // pixel must equal the window margin.
  const int right = exit->mapTo(form_.get(), QPoint(exit->width() - 1, 0)).x();
  EXPECT_EQ(form_->width() - 1 - right, comunits::WindowMargin(form_.get()));
}

TEST_F(ExportClientListTest, AllUnderTheNotSelectedFilterMarksEveryRow) {
  OpenWindow(true, false);
  Choose(form_->rgChecks, chNotSelected);
  // 993202 is already chosen, so the not-selected filter hides it.
  EXPECT_EQ(ShownFlags(), "993201:0 993203:0 993204:0");
  form_->acSelAll->trigger();
  // Every row of the filter was chosen (none skipped), nothing outside the list was touched.
  EXPECT_EQ(StoredFlags(), "993201:1 993202:1 993203:1 993204:1 993205:1 993206:0 993207:0");
  EXPECT_EQ(ShownFlags(), "");
  EXPECT_FALSE(form_->acSelAll->isEnabled()) << "the filtered list is empty now";
  Choose(form_->rgChecks, chAllChecks);
  EXPECT_EQ(ShownFlags(), "993201:1 993202:1 993203:1 993204:1");
}

TEST_F(ExportClientListTest, NoneAndInvertWorkOnTheRowsShown) {
  OpenWindow(true, false);
  Choose(form_->rgClientsType, ctFirms);
  // Invert under the firms filter flips only 993201, 993203 and 993204; the person 993202 keeps
  // its 1.
  form_->acInvSel->trigger();
  EXPECT_EQ(StoredFlags(), "993201:1 993202:1 993203:1 993204:1 993205:1 993206:0 993207:0");
  EXPECT_EQ(ShownFlags(), "993201:1 993203:1 993204:1");

  Choose(form_->rgSrc, srcYD);
  // Under the YD source only 993201 and 993203 are cleared; the TQN client 993204 keeps its 1.
  form_->acDeSelAll->trigger();
  EXPECT_EQ(StoredFlags(), "993201:0 993202:1 993203:0 993204:1 993205:1 993206:0 993207:0");
  EXPECT_EQ(ShownFlags(), "993201:0 993203:0");

  Choose(form_->rgClientsType, ctAllTypes);
  Choose(form_->rgSrc, srcYDAndTQN);
  // With every filter back at "all", invert flips all four listed rows: 0 becomes 1 and 1 becomes
  // 0.
  form_->acInvSel->trigger();
  EXPECT_EQ(StoredFlags(), "993201:1 993202:0 993203:1 993204:0 993205:1 993206:0 993207:0");
  EXPECT_EQ(ShownFlags(), "993201:1 993202:0 993203:1 993204:0");
}

TEST_F(ExportClientListTest, SpaceAndAClickOnTheMarkWriteTheChoiceAtOnce) {
  OpenWindow(true, false);
  form_->dbgClients->setFocus();
  ASSERT_TRUE(GoTo(993203));
  // Space toggles the current row's mark and writes it to the database at once.
  QTest::keyClick(form_->dbgClients, Qt::Key_Space);
  EXPECT_EQ(StoredFlags(), "993201:0 993202:1 993203:1 993204:0 993205:1 993206:0 993207:0");
  EXPECT_EQ(ShownFlags(), "993201:0 993202:1 993203:1 993204:0");

  ASSERT_TRUE(GoTo(993204, 1));
  const int row = form_->ClientsQuery()->CurrentRow();
  const int column = form_->ClientsQuery()->FieldIndex("RCHECK");
  // Clicks the centre of the RCHECK cell of client 993204's row, which toggles it just as Space
  // does.
  const QRect cell = form_->dbgClients->visualRect(form_->dbgClients->model()->index(row, column));
  QTest::mouseClick(form_->dbgClients->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(StoredFlags(), "993201:0 993202:1 993203:1 993204:1 993205:1 993206:0 993207:0");

  // Under the "selected" filter a client taken back leaves the list.
  Choose(form_->rgChecks, chSelected);
  ASSERT_TRUE(GoTo(993202));
  // Under the "selected" filter, taking 993202 back removes it from the list straight away.
  QTest::keyClick(form_->dbgClients, Qt::Key_Space);
  EXPECT_EQ(ShownFlags(), "993203:1 993204:1");
  EXPECT_EQ(StoredFlags(), "993201:0 993202:0 993203:1 993204:1 993205:1 993206:0 993207:0");
}

TEST_F(ExportClientListTest, ARefusedWriteLeavesTheMarksAsTheDatabaseHoldsThem) {
  OpenWindow(true, false);
  // Another administrator removes a listed client meanwhile.
  OwnerExecute("delete from yd_client where cln_id = 993203");
  try {
    form_->SetAllChecks(1);
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string(e.what()), "ORA-01403: no client 993203 of type 1 and source 1");
  }
  // Nothing of the run was written; the list shows what the database holds.
  EXPECT_EQ(StoredFlags(), "993201:0 993202:1 993204:0 993205:1 993206:0 993207:0");
  EXPECT_EQ(ShownFlags(), "993201:0 993202:1 993204:0");

  // One client: its mark stays as it was.
  OwnerExecute("delete from yd_client where cln_id = 993204");
  ASSERT_TRUE(GoTo(993204, 1));
  // A single-row write to the deleted 993204 fails, and the grid's mark is left at 0.
  EXPECT_THROW(form_->SetExportToWeb(), db::DbError);
  EXPECT_EQ(form_->ClientsQuery()->FieldValue("RCHECK").toInt(), 0);
  EXPECT_EQ(StoredFlags(), "993201:0 993202:1 993205:1 993206:0 993207:0");
}

TEST_F(ExportClientListTest, AllOnAListAlreadyChosenOnlyReadsItAgainAtTheSameRow) {
  OpenWindow(false, false);
  Choose(form_->rgChecks, chSelected);
  ASSERT_TRUE(GoTo(993202));
  const int recNo = form_->ClientsQuery()->RecNo();
  // A client chosen elsewhere meanwhile shows up when the list is read again.
  OwnerExecute("update yd_client set export_to_jvr = 1 where cln_id = 993203");
  // Every listed row is already chosen, so nothing is written, but the list is still read again.
  // 993203, chosen meanwhile, now appears, and the current record number stays the same.
  form_->SetAllChecks(1);
  EXPECT_EQ(ShownFlags(), "993202:1 993203:1");
  EXPECT_EQ(form_->ClientsQuery()->RecNo(), recNo);
}

}  // namespace
}  // namespace jvr::ydadmin::test
