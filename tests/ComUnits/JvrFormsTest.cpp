// The dialog family of windows over the private PostgreSQL: grid painting per grid interface,
// blocked deletes, navigators, the list window's grid dialogs and the selection window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/ListJvr.h"
#include "ComUnits/forms/MainJvr.h"
#include "ComUnits/forms/MainJvrBaseSelect.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/griddialogs/GridDialogs.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "tests/ComUnits/FrameworkDb.h"
#include "tests/testutils/ModalScript.h"

namespace jvr {
namespace {

// Distinct colours go into each grid's palette, so PaintedAsCheck can tell a check box cell by one
// pixel.
const QColor kButtonFace(0, 200, 0);
const QColor kWindow(255, 255, 255);

// Shows the window, makes it active and waits for that, then focuses the widget, so key clicks
// reach it; the ASSERT ends only this helper when activation fails.
void Activate(QWidget& window, QWidget& focus) {
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  focus.setFocus();
  QApplication::processEvents();
}

// A dialog-family window with one grid per interface kind over one dataset.
class ThreeGridsForm : public comunits::TJvrBaseForm {
 public:
  // Three grids over one palette, told apart only by name, so AssignGridInterface can give each
  // another interface kind.
  ThreeGridsForm() {
    auto* layout = new QVBoxLayout(this);
    for (const char* name : {"dbgPlain", "dbgTnt", "dbgWw"}) {
      auto* grid = new comunits::DBGrid(this);
      grid->setObjectName(name);
      QPalette palette = grid->palette();
      palette.setColor(QPalette::Button, kButtonFace);
      palette.setColor(QPalette::Base, kWindow);
      grid->setPalette(palette);
      layout->addWidget(grid);
    }
    navigator = new comunits::DBNavigator(this);
    layout->addWidget(navigator);
    resize(900, 700);
  }
  // Picks the interface by the grid's object name; any other name falls back to the base form's
  // choice.
  std::unique_ptr<comunits::TGridInterfaced> AssignGridInterface(comunits::DBGrid* grid) override {
    if (grid->objectName() == "dbgTnt") return std::make_unique<comunits::TTntDBGridIntObj>(grid);
    if (grid->objectName() == "dbgWw") return std::make_unique<comunits::TwwDBGridIntObj>(grid);
    return comunits::TJvrBaseForm::AssignGridInterface(grid);
  }
  comunits::DBGrid* Grid(const char* name) const { return findChild<comunits::DBGrid*>(name); }
  comunits::DBNavigator* navigator;
};

class JvrFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::ConnectFramework();
    // Builds a table of IDs whose mark must be refused, and a function that raises SQLSTATE P0001
    // for those IDs and sets client.isvisible for any other; the "mark of N refused" texts
    // SelectTest expects come from this RAISE.
    session->ExecuteScript(
        "SET client_min_messages = warning; CREATE TABLE IF NOT EXISTS fw_sel_refused (id integer);"
        "DELETE FROM fw_sel_refused;"
        "CREATE OR REPLACE FUNCTION fw_sel__set_mark(p_id integer, p_mark integer) RETURNS void LANGUAGE plpgsql AS $$"
        " BEGIN IF EXISTS (SELECT 1 FROM fw_sel_refused WHERE id = p_id) THEN"
        "   RAISE EXCEPTION 'mark of % refused', p_id USING ERRCODE = 'P0001'; END IF;"
        " UPDATE client SET isvisible = p_mark WHERE id = p_id; END $$;");
  }
  void TearDown() override {
    comunits::SetDialogDriver(nullptr);
    comunits::SetMessageBoxSink(nullptr);
  }

  // The marks in the database, "id:mark" by ID.
  std::string StoredMarks() {
    // Null marks come out as "null", with one space between entries, e.g. "1:0 2:1 3:null".
    return session
        ->Query("SELECT string_agg(id || ':' || coalesce(isvisible::text, 'null'), ' ' ORDER BY id) m FROM client")
        .First("M")
        .AsString();
  }
  // The marks of every row of the dataset, the filter off for the look.
  static std::string DataSetMarks(data::DataSet& ds) {
    // Turns the filter off to see every row, then puts the old filtered state back.
    const bool filtered = ds.Filtered();
    ds.SetFiltered(false);
    std::string marks;
    for (int r = 0; r < ds.RecordCount(); ++r) {
      const int f = ds.FieldIndex("ISVISIBLE");
      marks += (marks.empty() ? "" : " ") + std::to_string(ds.Value(r, ds.FieldIndex("ID")).toInt()) + ":" +
               (ds.IsNull(r, f) ? std::string("null") : std::to_string(ds.Value(r, f).toInt()));
    }
    ds.SetFiltered(filtered);
    return marks;
  }

  std::unique_ptr<db::Session> session;
};

// Whether a cell was painted as a check box: the button face shows in its corner (with rows and
// unselected, any other cell shows the window colour there).
bool PaintedAsCheck(comunits::DBGrid& grid, int row, int column) {
  // Grabs the whole viewport on each call and reads the pixel two in from the cell's top-left
  // corner.
  const QImage image = grid.viewport()->grab().toImage();
  const QRect cell = grid.visualRect(grid.model()->index(row, column));
  return QColor(image.pixel(cell.left() + 2, cell.top() + 2)) == kButtonFace;
}

TEST_F(JvrFormsTest, CheckBoxColumnsDependOnTheExactNameAndTheGridInterface) {
  auto form = comunits::MakeForm<ThreeGridsForm>();
  data::DataSet ds;
  ds.SetSession(session.get());
  ds.SetSql(
      "SELECT id, rcheck, isvisible, isvisible AS isupdate, isvisible AS isupdate2, name FROM client ORDER BY id");
  ds.Open();
  // Only the letter case differs from ISUPDATE, to show the check box rule compares exact names.
  ds.FieldByName("ISUPDATE2").name = "IsUpdate";
  ds.FieldByName("NAME").width = 10;
  for (const char* name : {"dbgPlain", "dbgTnt", "dbgWw"}) form->Grid(name)->SetDataSet(&ds);
  form->show();
  QApplication::processEvents();
  const struct {
    const char* field;
    bool plain, tnt, ww;
  } cases[] = {
      {"ISVISIBLE", true, true, false},  {"ISUPDATE", true, true, false}, {"RCHECK", false, true, false},
      {"IsUpdate", false, false, false}, {"NAME", false, false, false},   {"ID", false, false, false},
  };
  for (const auto& c : cases) {
    int column = -1;  // by the exact name (FieldIndex takes any letter case)
    for (int f = 0; f < ds.FieldCount(); ++f) {
      if (ds.Field(f).name == c.field) column = f;
    }
    ASSERT_GE(column, 0) << c.field;
    // Row 1 is ID 2 on every grid.
    EXPECT_EQ(PaintedAsCheck(*form->Grid("dbgPlain"), 1, column), c.plain) << c.field << " plain";
    EXPECT_EQ(PaintedAsCheck(*form->Grid("dbgTnt"), 1, column), c.tnt) << c.field << " Unicode";
    EXPECT_EQ(PaintedAsCheck(*form->Grid("dbgWw"), 1, column), c.ww) << c.field << " InfoPower";
  }
  // A mark of 1 and a mark of 0 look different; no text is drawn.
  const int vis = ds.FieldIndex("ISVISIBLE");
  comunits::DBGrid& plain = *form->Grid("dbgPlain");
  const QImage image = plain.viewport()->grab().toImage();
  const QRect marked = plain.visualRect(plain.model()->index(1, vis));    // ID 2: 1
  const QRect unmarked = plain.visualRect(plain.model()->index(3, vis));  // ID 10: 0
  // The two cells' images differ, so a mark of 1 and a mark of 0 are drawn unlike.
  EXPECT_NE(image.copy(marked), image.copy(unmarked));
}

TEST_F(JvrFormsTest, AnEmptyDataSetPaintsItsCellsOnTheButtonFace) {
  auto form = comunits::MakeForm<ThreeGridsForm>();
  data::DataSet ds;
  test::SetUpClientQuery(ds, *session);
  ds.Open();
  ds.SetFilter("ID = -1");
  ds.SetFiltered(true);
  comunits::DBGrid& grid = *form->Grid("dbgPlain");
  grid.SetDataSet(&ds);
  comunits::IDBGrid* iface = form->GridInterface(&grid);
  ASSERT_NE(iface, nullptr);
  for (const char* field : {"NAME", "ISVISIBLE"}) {
    // Black first, so a pixel the draw call left alone is easy to see.
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.rect = image.rect();
    // True means the form drew the cell itself; for both a text and a check field it fills the
    // cell with the button face.
    EXPECT_TRUE(
        form->DrawDBGridCell(*iface, painter, option, option.rect, comunits::GridField{&ds, ds.FieldIndex(field)}));
    painter.end();
    EXPECT_EQ(QColor(image.pixel(1, 1)), kButtonFace) << field;
  }
}

TEST_F(JvrFormsTest, CtrlDelAndTheNavigatorsDeleteRemoveNothing) {
  auto form = comunits::MakeForm<ThreeGridsForm>();
  data::DataSet ds;
  test::SetUpClientQuery(ds, *session);
  // The dataset has a delete routine, so only the block keeps the row.
  ds.SetDeleteRoutine({"FW_PACK.DEL_CLIENT", {{"P_ID", "ID"}}});
  ds.Open();
  comunits::DBGrid& grid = *form->Grid("dbgPlain");
  grid.SetDataSet(&ds);
  form->navigator->SetDataSet(&ds);
  Activate(*form, grid);
  int blocked = 0;
  QObject::connect(form->actCtrlDelBlock, &QAction::triggered, [&] { ++blocked; });
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  QToolButton* del = form->navigator->ButtonOf(comunits::DBNavigator::nbDelete);
  ASSERT_TRUE(del->isEnabled());
  del->click();
  // Between the key and the button the blocking action fires once, and no row is removed from the
  // dataset or the table.
  EXPECT_EQ(blocked, 1);
  EXPECT_EQ(ds.RecordCount(), 5);
  EXPECT_EQ(session->Query("SELECT count(*) n FROM client").First("N").AsInt(), 5);
  // The other buttons work, with the framework's glyphs and hints.
  form->navigator->ButtonOf(comunits::DBNavigator::nbNext)->click();
  EXPECT_EQ(ds.FieldValue("ID").toInt(), 2);
  // Buttons 4 to 8 have no hint; every button, hinted or not, must still have a glyph.
  const char* hints[] = {
      "На первую запись", "На предыдущую запись", "На следующую запись", "На последнюю запись", "", "", "", "", "",
      "Обновить данные"};
  for (int b = 0; b < comunits::DBNavigator::kButtonCount; ++b) {
    QToolButton* button = form->navigator->ButtonOf(static_cast<comunits::DBNavigator::Button>(b));
    EXPECT_EQ(button->toolTip().toStdString(), hints[b]) << b;
    EXPECT_FALSE(button->icon().isNull()) << b;
  }
}

TEST_F(JvrFormsTest, TheWheelMovesTheGridsDataSetAndNothingWithoutAnOpenOne) {
  auto form = comunits::MakeForm<ThreeGridsForm>();
  data::DataSet ds;
  test::SetUpClientQuery(ds, *session);
  comunits::DBGrid& grid = *form->Grid("dbgPlain");
  grid.SetDataSet(&ds);
  auto turn = [&](int delta) {
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
  };
  // The dataset is still closed, so the wheel must do nothing and raise nothing.
  turn(-120);  // closed: nothing, no error
  ds.Open();
  turn(-120);
  turn(-120);
  // Two notches down from ID 1 pass ID 2 to ID 3; one notch up goes back to ID 2.
  EXPECT_EQ(ds.FieldValue("ID").toInt(), 3);
  turn(120);
  EXPECT_EQ(ds.FieldValue("ID").toInt(), 2);
}

// A list window with two grids: clients and logins.
class TwoGridsWindow : public comunits::TfmMainJVR {
 public:
  TwoGridsWindow() {
    // pnlClient comes from the base window.
    auto* layout = new QVBoxLayout(pnlClient);
    for (const char* name : {"dbgClients", "dbgLogins"}) {
      auto* grid = new comunits::DBGrid(pnlClient);
      grid->setObjectName(name);
      layout->addWidget(grid);
    }
    clients = findChild<comunits::DBGrid*>("dbgClients");
    logins = findChild<comunits::DBGrid*>("dbgLogins");
    // The tooltips give the dialog titles, as in "Поиск: Логины".
    clients->setToolTip("Клиенты");
    logins->setToolTip("Логины");
  }
  // Language 25, as the dialog calls in GridTest are also given.
  int LangId() const override { return 25; }
  comunits::DBGrid* clients;
  comunits::DBGrid* logins;
};

// The clients and their logins, open in the window's two grids.
void OpenBoth(db::Session& session, TwoGridsWindow& window, data::DataSet& clients, data::DataSet& logins) {
  test::SetUpClientQuery(clients, session);
  logins.SetSession(&session);
  logins.SetSql("SELECT * FROM login ORDER BY id");
  clients.Open();
  logins.Open();
  window.clients->SetDataSet(&clients);
  window.logins->SetDataSet(&logins);
}

TEST_F(JvrFormsTest, ShortcutsOpenTheGridDialogsOfTheFocusedGrid) {
  auto window = comunits::MakeForm<TwoGridsWindow>();
  data::DataSet clients, logins;
  OpenBoth(*session, *window, clients, logins);
  std::vector<std::string> titles;
  comunits::SetDialogDriver([&](QWidget& dialog) {
    titles.push_back(dialog.windowTitle().toStdString());
    // Every dialog is rejected, so only its title is recorded.
    return int(QDialog::Rejected);
  });
  Activate(*window, *window->logins);
  ASSERT_EQ(window->GetActiveGrid(), window->logins);
  const struct {
    int key;
    const char* title;
  } cases[] = {{Qt::Key_F, "Поиск: Логины"},
               {Qt::Key_S, "Сортировка: Логины"},
               {Qt::Key_A, "Фильтр: Логины"},
               {Qt::Key_R, "Отчет: Логины"}};
  for (const auto& c : cases) {
    titles.clear();
    QTest::keyClick(window->logins, static_cast<Qt::Key>(c.key), Qt::ControlModifier);
    EXPECT_EQ(titles, std::vector<std::string>{c.title}) << c.title;
  }
  // Find and report need rows; sort and filter open on an empty dataset too.
  logins.SetFilter("ID = -1");
  logins.SetFiltered(true);
  titles.clear();
  for (const auto& c : cases) QTest::keyClick(window->logins, static_cast<Qt::Key>(c.key), Qt::ControlModifier);
  // With no rows, only sort and filter open, in key order.
  EXPECT_EQ(titles, (std::vector<std::string>{"Сортировка: Логины", "Фильтр: Логины"}));
  // No grid focused: no dialog.
  auto* other = new QLineEdit(window->pnlClient);
  other->show();
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(window->GetActiveGrid(), nullptr);
  titles.clear();
  // Without an active grid the actions open nothing.
  window->acSort->trigger();
  window->acFind->trigger();
  EXPECT_TRUE(titles.empty());
}

TEST_F(JvrFormsTest, AFindStartsAtTheFieldWhereTheLastFindOnItsDataSetStopped) {
  auto window = comunits::MakeForm<TwoGridsWindow>();
  data::DataSet clients, logins;
  OpenBoth(*session, *window, clients, logins);
  std::vector<int> startFields;
  std::vector<std::string> messages;
  comunits::SetMessageBoxSink([&](const comunits::ShownMessage& m) { messages.push_back(m.text.toStdString()); });
  const char* searchField = "NAME";
  comunits::SetDialogDriver([&](QWidget& dialog) {
    // Other dialogs are rejected; the find dialog records the field it opens on, then picks the
    // field whose text contains searchField.
    auto* find = dynamic_cast<comunits::FindDialog*>(&dialog);
    if (!find) return int(QDialog::Rejected);
    startFields.push_back(find->field->currentData().toInt());
    find->field->setCurrentIndex(find->field->findText(searchField, Qt::MatchContains));
    find->text->setText(std::string(searchField) == "NAME" ? "Zeta" : "abr");
    return int(QDialog::Accepted);
  });
  Activate(*window, *window->clients);
  window->acFind->trigger();  // from field 0, stops at NAME on Zeta
  EXPECT_EQ(clients.FieldValue("ID").toInt(), 11);
  searchField = "LOGIN";
  window->logins->setFocus();
  window->acFind->trigger();  // logins: from field 0
  window->clients->setFocus();
  window->acFind->trigger();  // clients again: from NAME
  // Logins had no earlier find and start at field 0; clients start again at NAME, where the first
  // find stopped.
  EXPECT_EQ(startFields, (std::vector<int>{0, 0, clients.FieldIndex("NAME")}));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(window->FoundField(&clients).index, clients.FieldIndex("NAME"));
  EXPECT_EQ(window->FoundField(&logins).index, logins.FieldIndex("LOGIN"));
  // RememberFoundField replaces the field remembered for one dataset and leaves the other
  // dataset's field alone.
  window->RememberFoundField(comunits::GridField{&clients, clients.FieldIndex("ID")});
  EXPECT_EQ(window->FoundField(&clients).index, clients.FieldIndex("ID"));
  window->RememberFoundField(comunits::GridField{&clients, clients.FieldIndex("AMOUNT")});
  EXPECT_EQ(window->FoundField(&clients).index, clients.FieldIndex("AMOUNT"));
  EXPECT_EQ(window->FoundField(&logins).index, logins.FieldIndex("LOGIN"));
}

// The selection window over the clients, marks (by ID) 1:0 2:1 3:NULL 10:0 11:NULL.
class SelectTest : public JvrFormsTest {
 protected:
  void SetUp() override {
    JvrFormsTest::SetUp();
    // Rows 3 and 11 get null marks, so the runs also turn nulls over.
    session->ExecuteScript("UPDATE client SET isvisible = NULL WHERE id IN (3, 11)");
    test::SetUpClientQuery(clients, *session);
    // Each posted row calls the routine with the row's ID and mark.
    clients.SetPostRoutine({"FW_SEL.SET_MARK", {{"P_ID", "ID"}, {"P_MARK", "ISVISIBLE"}}});
    clients.Open();
    window = comunits::MakeForm<comunits::TfrmMainJvrBaseSelect>();
    window->SetMainDataSet(&clients);
  }
  data::DataSet clients;
  std::unique_ptr<comunits::TfrmMainJvrBaseSelect> window;
};

TEST_F(SelectTest, SelectionMarksEveryRowUnderAUserFilterAndRestoresFilterAndRow) {
  const struct {
    const char* name;
    QAction* comunits::TfrmMainJvrBaseSelect::*action;
    const char* filter;
    int refused;  // the row whose post fails, 0 for none
    int currentId;
    const char* marks;  // after the run, in the database and the dataset
    int visibleRows;    // under the user's filter again
    const char* error;  // the message shown, "" for none
  } cases[] = {
      {"select all", &comunits::TfrmMainJvrBaseSelect::actSelectAll, "ID <> 2", 0, 10, "1:1 2:1 3:1 10:1 11:1", 4, ""},
      {"deselect all", &comunits::TfrmMainJvrBaseSelect::actDeselectAll, "ID <> 2", 0, 3, "1:0 2:0 3:0 10:0 11:0", 4,
       ""},
      {"invert", &comunits::TfrmMainJvrBaseSelect::actInvertAll, "ID <> 2", 0, 3, "1:1 2:0 3:1 10:1 11:1", 4, ""},
      {"select all, filter on the mark", &comunits::TfrmMainJvrBaseSelect::actSelectAll, "ISVISIBLE = 0", 0, 1,
       "1:1 2:1 3:1 10:1 11:1", 0, ""},
      {"deselect all, filter on the mark", &comunits::TfrmMainJvrBaseSelect::actDeselectAll, "ISVISIBLE = 1", 0, 2,
       "1:0 2:0 3:0 10:0 11:0", 0, ""},
      // A refused row stores nothing of the run: the rows marked before it get their old marks back.
      {"select all, post of the third row fails", &comunits::TfrmMainJvrBaseSelect::actSelectAll, "ID <> 2", 3, 11,
       "1:0 2:1 3:null 10:0 11:null", 4, "SQLSTATE P0001: mark of 3 refused"},
      {"select all, post of 10 fails", &comunits::TfrmMainJvrBaseSelect::actSelectAll, "ID <> 2", 10, 11,
       "1:0 2:1 3:null 10:0 11:null", 4, "SQLSTATE P0001: mark of 10 refused"},
      {"invert, post of 10 fails", &comunits::TfrmMainJvrBaseSelect::actInvertAll, "ISVISIBLE = 0", 10, 1,
       "1:0 2:1 3:null 10:0 11:null", 2, "SQLSTATE P0001: mark of 10 refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same rows and marks, with only its own refused ID.
    test::ResetFrameworkRows(*session);
    session->ExecuteScript("UPDATE client SET isvisible = NULL WHERE id IN (3, 11); DELETE FROM fw_sel_refused");
    if (c.refused) session->Execute("INSERT INTO fw_sel_refused VALUES (:id)", db::Params{{"id", c.refused}});
    clients.Refresh();
    clients.SetFilter(c.filter);
    clients.SetFiltered(true);
    ASSERT_TRUE(clients.Locate("ID", {c.currentId}));
    test::ModalScript boxes;
    std::string shown;
    // Answers the one message box and keeps its text, so a run with no error leaves shown empty.
    boxes.steps.push_back([&](QDialog& box) {
      shown = test::ModalScript::MessageText(box).toStdString();
      return 1;
    });
    (window.get()->*c.action)->trigger();
    EXPECT_EQ(shown, c.error);
    EXPECT_EQ(StoredMarks(), c.marks);
    EXPECT_EQ(clients.State(), data::DataSetState::Browse);
    EXPECT_FALSE(clients.ControlsDisabled());
    EXPECT_TRUE(clients.Filtered());
    EXPECT_EQ(clients.Filter(), c.filter);
    EXPECT_EQ(clients.RecordCount(), c.visibleRows);
    // The cursor is checked only where all four rows under the filter are left.
    if (c.visibleRows == 4) {
      EXPECT_EQ(clients.FieldValue("ID").toInt(), c.currentId);
    }
    EXPECT_EQ(DataSetMarks(clients), c.marks);
  }
}

TEST_F(SelectTest, SpaceAndAClickOnTheMarkColumnTurnTheMarkOverAndDoNothingOnAnEmptyOrNewRow) {
  Activate(*window, *window->dbgMain);
  ASSERT_TRUE(clients.Locate("ID", {3}));
  // A null turns to 1, then 1 turns to 0.
  QTest::keyClick(window->dbgMain, Qt::Key_Space);  // NULL -> 1
  EXPECT_EQ(clients.FieldValue("ISVISIBLE").toInt(), 1);
  QTest::keyClick(window->dbgMain, Qt::Key_Space);  // 1 -> 0
  EXPECT_EQ(clients.FieldValue("ISVISIBLE").toInt(), 0);
  const int vis = clients.FieldIndex("ISVISIBLE");
  const QRect cell = window->dbgMain->visualRect(window->dbgMain->model()->index(1, vis));  // ID 2: 1
  // A click on the mark cell of row 1 moves to ID 2 and turns its 1 to 0.
  QTest::mouseClick(window->dbgMain->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(clients.FieldValue("ID").toInt(), 2);
  EXPECT_EQ(clients.FieldValue("ISVISIBLE").toInt(), 0);
  const QRect name = window->dbgMain->visualRect(window->dbgMain->model()->index(3, clients.FieldIndex("NAME")));
  // A click on another column only moves the cursor.
  QTest::mouseClick(window->dbgMain->viewport(), Qt::LeftButton, {}, name.center());  // another column
  EXPECT_EQ(clients.FieldValue("ID").toInt(), 10);
  EXPECT_EQ(clients.FieldValue("ISVISIBLE").toInt(), 0);
  // Every change above is posted: the database holds the same marks.
  EXPECT_EQ(StoredMarks(), "1:0 2:0 3:0 10:0 11:null");
  // A row being inserted is left alone.
  clients.Insert();
  QTest::keyClick(window->dbgMain, Qt::Key_Space);
  EXPECT_EQ(clients.State(), data::DataSetState::Insert);
  EXPECT_TRUE(clients.FieldValue("ISVISIBLE").isNull());
  clients.Cancel();
  // An empty dataset: nothing is added.
  clients.SetFilter("ID = -1");
  clients.SetFiltered(true);
  QTest::keyClick(window->dbgMain, Qt::Key_Space);
  EXPECT_TRUE(clients.IsEmpty());
  EXPECT_EQ(clients.State(), data::DataSetState::Browse);
}

TEST_F(SelectTest, TheWindowHasItsControlsAndCtrlDelRemovesNothing) {
  // The window's minimum size, button texts, default button and grid tooltip are fixed by the
  // window itself.
  EXPECT_EQ(window->minimumSize(), QSize(500, 400));
  EXPECT_EQ(window->btnApply->text().toStdString(), "Выполнить");
  EXPECT_TRUE(window->btnApply->isDefault());
  EXPECT_EQ(window->btnCancel->text().toStdString(), "Выход");
  EXPECT_EQ(window->dbgMain->toolTip().toStdString(), "Эмитент");
  EXPECT_EQ(window->ppMenu->actions(),
            (QList<QAction*>{window->acFind, window->acSort, window->acFilter, window->acReport}));
  EXPECT_EQ(window->actSelectAll->toolTip().toStdString(), "Выделить все");
  EXPECT_EQ(window->actDeselectAll->toolTip().toStdString(), "Снять выделение");
  for (int b = 0; b < comunits::DBNavigator::kButtonCount; ++b) {
    // Only the moving buttons (first to last) and refresh are shown.
    const bool shown = b <= comunits::DBNavigator::nbLast || b == comunits::DBNavigator::nbRefresh;
    EXPECT_EQ(window->dbnavMain->ButtonOf(static_cast<comunits::DBNavigator::Button>(b))->isHidden(), !shown) << b;
  }
  Activate(*window, *window->dbgMain);
  QTest::keyClick(window->dbgMain, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(clients.RecordCount(), 5);
  // Apply accepts the window.
  window->btnApply->click();
  EXPECT_EQ(window->result(), QDialog::Accepted);
}

// A list window over the clients that counts how often its texts and actions were put right.
class ClientList : public comunits::TfmListJVR {
 public:
  // The base window is given the dataset and the names of its grid and navigator, and the test
  // finds both by these names.
  explicit ClientList(data::DataSet& clients) : TfmListJVR(nullptr, clients, "dbgClients", "dbnClients") {}
  void SetTexts() override {
    ++texts;
    btnExit->setText("Выход");
  }
  int texts = 0;
  int updates = 0;

 protected:
  void UpdateActions() override { ++updates; }
};

TEST_F(JvrFormsTest, AListWindowReadsItsListOnOpeningFollowsItsRowsAndClosesItWithItself) {
  data::DataSet clients;
  test::SetUpClientQuery(clients, *session);
  auto window = comunits::MakeForm<ClientList>(clients);
  auto* grid = window->findChild<comunits::DBGrid*>("dbgClients");
  auto* navigator = window->findChild<comunits::DBNavigator*>("dbnClients");
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(navigator, nullptr);
  EXPECT_EQ(navigator->parentWidget(), window->tbMain);

  window->OpenList();
  EXPECT_TRUE(clients.IsActive());
  EXPECT_EQ(grid->GetDataSet(), &clients);
  EXPECT_EQ(navigator->GetDataSet(), &clients);
  // Opening the list sets the texts once and updates the actions; a Refresh updates them again.
  EXPECT_EQ(window->texts, 1);
  const int updates = window->updates;
  EXPECT_GT(updates, 0);
  clients.Refresh();
  EXPECT_GT(window->updates, updates);

  EXPECT_EQ(window->btnExit->objectName().toStdString(), "btnExit");
  EXPECT_EQ(window->btnExit->text().toStdString(), "Выход");
  window->btnExit->click();
  EXPECT_EQ(window->result(), QDialog::Accepted);
  // Closing through the exit button accepts the window and closes its dataset.
  EXPECT_FALSE(clients.IsActive());
}

TEST_F(JvrFormsTest, AListWindowKeepsTheWindowMarginAndItsExitButtonHasTheCloseGlyph) {
  data::DataSet clients;
  test::SetUpClientQuery(clients, *session);
  auto window = comunits::MakeForm<ClientList>(clients);
  const int margin = comunits::WindowMargin(window.get());
  EXPECT_GE(margin, 9);
  // The same margin on all four sides of the client panel's layout.
  EXPECT_EQ(window->pnlClient->layout()->contentsMargins(), QMargins(margin, margin, margin, margin));
  const QIcon close = comunits::GlyphIcon(comunits::ButtonRow::kCloseGlyph);
  // The icons are compared as 16-pixel images.
  EXPECT_EQ(window->btnExit->icon().pixmap(16).toImage(), close.pixmap(16).toImage());
  EXPECT_EQ(window->btnExit->minimumSize(), QSize(100, 30));
}

// The selection window's grid and its button row stand the one window margin from the edges: the
// grid's right edge and the last button's line up, and the buttons keep the margin from the bottom.
TEST_F(SelectTest, TheGridAndTheButtonRowKeepOneWindowMargin) {
  window->show();
  QApplication::processEvents();
  const int margin = comunits::WindowMargin(window.get());
  const QRect grid(window->dbgMain->mapTo(window.get(), QPoint()), window->dbgMain->size());
  const QRect exit(window->btnCancel->mapTo(window.get(), QPoint()), window->btnCancel->size());
  const QRect apply(window->btnApply->mapTo(window.get(), QPoint()), window->btnApply->size());
  EXPECT_EQ(grid.left(), margin);
  // QRect::right() is the last pixel inside, so width - 1 - right is the gap to the window's edge.
  EXPECT_EQ(window->width() - 1 - grid.right(), margin);
  EXPECT_EQ(window->width() - 1 - exit.right(), margin) << "the buttons line up with the grid";
  EXPECT_EQ(window->height() - 1 - exit.bottom(), margin);
  // Apply stands left of exit, with no overlap.
  EXPECT_LT(apply.right(), exit.left());
}

}  // namespace
}  // namespace jvr
