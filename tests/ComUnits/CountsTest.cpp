/*
 * Covers three grid helpers over a framework test database. TChkStateList watches the datasets
 * added to it and writes the fetched-record count into a status label. It uses a callback to find
 * the widget whose tool tip names each dataset, and stops reporting once its parent window is
 * gone. TDBGridOfQuery puts a filter button on a grid, shown only while the grid's dataset has a
 * real server filter. TScrollComponentList groups a form's children by class, in the order the
 * classes were first asked for, and calls the subscribed handlers on each member when scrolled.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "ComUnits/counts/ChkCount.h"
#include "ComUnits/counts/DBGridOfQuery.h"
#include "ComUnits/counts/ScrollComponents.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "tests/ComUnits/FrameworkDb.h"

namespace jvr {
namespace {

TEST(Counts, TextsForOneDataSetAndForMasterWithDetail) {
  // With two counts the master's comes first and the detail's follows in brackets; zero is written
  // like any other number.
  EXPECT_EQ(comunits::TChkStateList::CountText(5), " Считано из БД 5 записей");
  EXPECT_EQ(comunits::TChkStateList::CountText(3, 7), " Считано из БД 3 (7) записей");
  EXPECT_EQ(comunits::TChkStateList::CountText(0), " Считано из БД 0 записей");
  try {
    // A null callback as the first argument makes the constructor throw.
    comunits::TChkStateList list(nullptr, nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "pEvent=nil");
  }
}

class CountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::ConnectFramework();
    // logins is a detail of clients, linked from the master's ID to the CLIENT_ID parameter, so
    // opening or moving clients reopens it.
    test::SetUpClientQuery(clients, *session);
    logins.SetSession(session.get());
    logins.SetSql("SELECT id, login FROM login WHERE client_id = :client_id");
    logins.SetMaster(&clients, {{"ID", "CLIENT_ID"}});
  }
  // Members are destroyed in reverse order: logins before its master clients, and both before the
  // session they read through.
  std::unique_ptr<db::Session> session;
  data::DataSet clients;  // outlives every window of the tests
  data::DataSet logins;
};

TEST_F(CountsTest, CountsReachTheWindowAndTheStatusControlAndStopWithTheWindow) {
  int changes = 0;
  {
    QWidget window;
    auto* grid = new QWidget(&window);
    grid->setToolTip("Клиенты");
    auto* detailGrid = new QWidget(&window);
    detailGrid->setToolTip("Логины");
    // The list is a child of window, so it is destroyed at the end of the block. The lambda maps
    // each dataset to the widget whose tool tip the status label takes.
    auto* list = new comunits::TChkStateList(
        [&](data::DataSet* ds) -> QWidget* { return ds == &clients  ? grid
                                                    : ds == &logins ? detailGrid
                                                                    : nullptr; },
        &window);
    QLabel status;
    list->SetStatusControl(&status);
    list->SetChangeEvent([&](data::DataSet*, int state) {
      EXPECT_EQ(state, 0);
      ++changes;
    });
    list->Add(&clients);
    list->Add(&logins);
    clients.Open();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(status.text(), " Считано из БД 5 записей");
    EXPECT_EQ(status.toolTip(), "Клиенты");
    // Activating the detail switches the label to the master's count with the detail's in
    // brackets: 5 clients and the 2 logins of the first client. Both tool tips are joined the same
    // way.
    list->Activate(&logins);
    EXPECT_EQ(status.text(), " Считано из БД 5 (2) записей");
    EXPECT_EQ(status.toolTip(), "Клиенты (Логины)");
    clients.Close();
  }
  // With the list destroyed, opening, moving and closing clients again must not reach the change
  // callback.
  const int before = changes;
  clients.Open();
  clients.Next();
  clients.Close();
  EXPECT_EQ(changes, before);
}

TEST_F(CountsTest, FilterButtonShowsOnlyWhileAServerFilterIsInForce) {
  QWidget window;
  auto* grid = new comunits::DBGrid(&window);
  grid->setObjectName("dbgClients");
  grid->setToolTip("Клиенты");
  grid->resize(400, 200);
  grid->SetDataSet(&clients);
  comunits::TDBGridIntObj obj(grid);
  QAction filter("Фильтровать", &window);
  filter.setToolTip("Фильтровать");
  int filtered = 0;
  QObject::connect(&filter, &QAction::triggered, [&] { ++filtered; });
  // The button is named after the grid with the suffix _SQLFilterButton.
  comunits::TDBGridOfQuery button(&window, &obj, &filter);
  QToolButton* b = button.Button();
  EXPECT_EQ(b->objectName(), "dbgClients_SQLFilterButton");

  clients.Open();
  EXPECT_TRUE(b->isHidden());
  clients.Close();
  // An empty ServerFilter yields the neutral text "((1=1)aNd(1=1))", which counts as no filter, so
  // the button stays hidden.
  clients.SetServerFilter({});  // a cleared filter: "((1=1)aNd(1=1))"
  clients.Open();
  EXPECT_EQ(clients.FilterSql(), "((1=1)aNd(1=1))");
  EXPECT_TRUE(b->isHidden());
  clients.Close();
  clients.SetServerFilter(data::ServerFilter{{data::FilterCondition{"CLIENT_TYPE", data::FilterOp::Equal, "1"}}});
  clients.Open();
  EXPECT_FALSE(b->isHidden());
  EXPECT_EQ(b->parent(), grid);
  // The 24 by 24 button sits in the grid's bottom-right corner: 400 - 24 = 376 and 200 - 24 = 176.
  EXPECT_EQ(b->geometry(), QRect(400 - 24, 200 - 24, 24, 24));
  // The tool tip is a blank, the grid's tool tip in quotes, then the action's tool tip.
  EXPECT_EQ(b->toolTip(), " \"Клиенты\" Фильтровать");
  b->click();
  EXPECT_EQ(filtered, 1);
  clients.Close();
  EXPECT_TRUE(b->isHidden());
  try {
    // A null grid object is refused in the constructor.
    comunits::TDBGridOfQuery bad(&window, nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "constructor TDBGridOfQuery.Create: Grig = nil");
  }
}

TEST(ScrollComponents, ClassesInOrderLateComponentsAndDestroyedOnes) {
  QWidget form;
  auto* q1 = new data::DataSet(&form);
  q1->setObjectName("q1");
  auto* grid = new comunits::DBGrid(&form);
  grid->setObjectName("grid");
  auto* label = new QLabel(&form);
  label->setObjectName("label");
  // The data-set group is the first asked for, so data sets are visited before grids and labels.
  comunits::TScrollComponentList list(&form);
  comunits::TScrollComponent& queries = list.ComponentsOf(&data::DataSet::staticMetaObject);  // first: queries
  QStringList visited;
  auto visit = [&](QObject* c) { visited.push_back(c->objectName()); };
  list.Subscribe(&comunits::DBGrid::staticMetaObject, {"SettDBGrid", visit});
  list.Subscribe(&comunits::DBGrid::staticMetaObject, {"SettDBGrid", visit});  // once
  list.Subscribe(&data::DataSet::staticMetaObject, {"RestoreSortOrder", visit});
  list.Subscribe(&QLabel::staticMetaObject, {"SettLabel", visit});
  // late is created after the groups were filled, so the first Scroll does not see it. Rescan adds
  // it, giving the data-set group two members.
  auto* late = new data::DataSet(&form);
  late->setObjectName("late");
  list.Scroll();
  EXPECT_EQ(visited, (QStringList{"q1", "grid", "label"}));
  list.Rescan();
  EXPECT_EQ(queries.Count(), 2);
  // Deleting q1 drops it from its group without a Rescan.
  delete q1;
  visited.clear();
  list.Scroll();
  EXPECT_EQ(visited, (QStringList{"late", "grid", "label"}));
  // Removing the only label handler leaves labels unvisited.
  list.Unsubscribe(&QLabel::staticMetaObject, "SettLabel");
  visited.clear();
  list.Scroll();
  EXPECT_EQ(visited, (QStringList{"late", "grid"}));
  EXPECT_EQ(queries.Items(0), late);
  // A group refuses a component that is not of its class, and a second group for the same class is
  // refused when it is constructed.
  try {
    queries.AddComponent(label);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "TScrollComponent.AddComponent: \"QLabel\" class is not inherited \"jvr::data::DataSet\" class");
  }
  try {
    comunits::TScrollComponent again(&list, &data::DataSet::staticMetaObject);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "TScrollComponent.Create: components of Class \"jvr::data::DataSet\" Is already added");
  }
}

}  // namespace
}  // namespace jvr
