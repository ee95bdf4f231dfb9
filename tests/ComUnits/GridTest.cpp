/*
 * Tests for the grid layer: the tags fields get from their labels and visibility, a DBGrid bound
 * to a DataSet (cursor sync, hidden columns, widths, eliding, date display), the interface objects
 * that wrap grids of different kinds, and the find, sort, filter and report dialogs. GridTest
 * builds a framework session, a client query and a grid, both parented to a hidden window. It
 * routes message boxes into shown and settings into a temporary folder. Dialogs are answered by a
 * callback set with SetDialogDriver, which gets the dialog widget and returns its result code;
 * TearDown clears every hook again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <functional>
#include <map>
#include <tuple>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/griddialogs/GridDialogs.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "tests/ComUnits/FrameworkDb.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

// Collects the field's integer value from every record in the order the dataset holds them now,
// sort and filter applied, so a test can compare row order as a plain vector.
std::vector<int> Ids(const data::DataSet& ds, const char* field = "ID") {
  std::vector<int> ids;
  for (int r = 0; r < ds.RecordCount(); ++r) ids.push_back(ds.Value(r, ds.FieldIndex(field)).toInt());
  return ids;
}

// Each operation set is checked against the tag FieldTagFromOps derives for it; the sets 15, 1 and
// 0 all give 0.
TEST(FieldTags, FromOperationSets) {
  const struct {
    int ops;
    int tag;
  } cases[] = {{14, 0xFF}, {8, 0xFC}, {2, 0xF9}, {4, 0xFA}, {6, 0xFB}, {15, 0}, {1, 0}, {0, 0}};
  // Streaming c.ops names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(comunits::FieldTagFromOps(static_cast<std::uint8_t>(c.ops)), c.tag) << c.ops;
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::ConnectFramework();
    // Parented to window, so the window deletes it; the fixture keeps only a raw pointer.
    clients = new data::DataSet(&window);
    test::SetUpClientQuery(*clients, *session);
    grid = new comunits::DBGrid(&window);
    grid->setObjectName("dbgClients");
    grid->resize(600, 300);
    // The sink captures this, so each message shown during a test lands in shown for the
    // assertions.
    comunits::SetMessageBoxSink([this](const comunits::ShownMessage& m) { shown.push_back(m); });
    // Settings are read from the temporary folder, so no Settings.ini outside the test can change
    // the results.
    comunits::SetSettingsFolder(dir.path());
  }
  void TearDown() override {
    // The hooks are set through free functions and outlive the fixture, so each one is reset here
    // or it would reach later tests.
    comunits::SetDialogDriver(nullptr);
    comunits::SetMessageBoxSink(nullptr);
    comunits::SetSettingsFolder({});
  }
  // Declared first, so it is destroyed last, after window has deleted the dataset and grid that
  // use it.
  std::unique_ptr<db::Session> session;
  QWidget window;
  data::DataSet* clients = nullptr;
  comunits::DBGrid* grid = nullptr;
  std::vector<comunits::ShownMessage> shown;
  test::TempDir dir;
};

TEST_F(GridTest, FieldTagsFollowLabelsVisibilityTypesAndKeepTagsSet) {
  clients->Open();
  clients->AddDecodedField("NAME");
  // FieldByName still finds the field under its upper-case name after the rename, so the lookup
  // ignores letter case.
  clients->FieldByName("RCHECK").name = "rcheck";
  clients->FieldByName("CLIENT_TYPE").visible = false;  // Latin label: not offered
  clients->FieldByName("ISVISIBLE").visible = false;
  clients->FieldByName("ISVISIBLE").label = "Выбор";  // Cyrillic label: offered
  clients->FieldByName("AMOUNT").tag = 5;
  // A label of one space counts as no label: CREATED gets tag 0 below.
  clients->FieldByName("CREATED").label = " ";
  comunits::SetFieldTags(clients);
  const struct {
    const char* field;
    int tag;
  } cases[] = {{"ID", 0xFF},        {"NAME", 0xFF}, {"RCHECK", 0xFC}, {"CLIENT_TYPE", 0},
               {"ISVISIBLE", 0xFF}, {"AMOUNT", 5},  {"CREATED", 0},   {"NAME_ANSI", 0xFC}};
  for (const auto& c : cases) EXPECT_EQ(clients->FieldByName(c.field).tag, c.tag) << c.field;
  clients->FieldByName("NAME").tag = 7;  // a window's own tag stays through the next run
  clients->FieldByName("CLIENT_TYPE").visible = true;
  // The second run gives CLIENT_TYPE a tag now that it is visible, while NAME keeps the 7 set by
  // hand, so only fields at 0 are worked out again.
  comunits::SetFieldTags(clients);
  EXPECT_EQ(clients->FieldByName("NAME").tag, 7);
  EXPECT_EQ(clients->FieldByName("CLIENT_TYPE").tag, 0xFF);
}

TEST_F(GridTest, GridAndDataSetCursorMoveTogetherAndInvisibleFieldsAreHidden) {
  clients->Open();
  clients->FieldByName("ISVISIBLE").visible = false;
  clients->NotifyFieldsChanged();
  grid->SetDataSet(clients);
  EXPECT_TRUE(grid->isColumnHidden(clients->FieldIndex("ISVISIBLE")));
  EXPECT_EQ(grid->currentIndex().row(), 0);
  // The IDs run 1, 2, 3, 10, 11, so ID 10 sits on row 3 and the grid's current row follows the
  // dataset's cursor.
  clients->Locate("ID", {10});
  EXPECT_EQ(grid->currentIndex().row(), 3);
  // The other way round: picking row 1 in the grid moves the dataset to ID 2.
  grid->setCurrentIndex(grid->model()->index(1, 1));
  EXPECT_EQ(clients->FieldValue("ID").toInt(), 2);
  // A delta of -120 is one notch down; it moves the dataset to the next record (ID 3) and the grid
  // to row 2.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid->viewport(), &wheel);
  EXPECT_EQ(clients->FieldValue("ID").toInt(), 3);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  QKeyEvent ctrlDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(grid, &ctrlDel);
  // Ctrl+Del leaves all five records.
  EXPECT_EQ(clients->RecordCount(), 5);
}

TEST_F(GridTest, InterfaceObjectsAnswerForTheirGridKind) {
  clients->Open();
  grid->SetDataSet(clients);
  comunits::TDBIntList list;
  list.Add(std::make_unique<comunits::TDBGridIntObj>(grid));
  comunits::DBGrid ww(&window);
  ww.setObjectName("dbgWw");
  // The wrapped grid is a plain DBGrid; the wrapper class alone makes it the ww kind.
  list.Add(std::make_unique<comunits::TwwDBGridIntObj>(&ww));
  comunits::DBGrid none(&window);
  list.Add(std::make_unique<comunits::TGridInterfaced>(&none));
  // Find looks an item up by the grid it wraps.
  comunits::IDBGrid* plain = list.Find(grid);
  ASSERT_NE(plain, nullptr);
  comunits::IDBGrid* info = list.GetItem(1);
  try {
    (void)list.GetItem(2);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "TDBIntList.GetItem(2): не смог взять интерфейс IDBGrid.");
  }
  try {
    (void)info->GetIsNeedCheck();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "TwwDBGridIntObj.GetIsNeedCheck: Not set DataSet for main Grid=\"dbgWw\"");
  }
  int changes = 0;
  info->SetOnDataSetChange([&](comunits::IDBGrid&, data::DataSet*) { ++changes; });
  info->SetDataSet(clients);
  // The change callback fires only when the dataset really changes: two calls with the same one
  // count 1.
  info->SetDataSet(clients);  // the same dataset: no change announced
  EXPECT_EQ(changes, 1);

  plain->SetCheckFieldName("ISVISIBLE");
  info->SetCheckFieldName("ISVISIBLE");
  clients->FieldByName("ISVISIBLE").visible = false;
  // With the check field hidden the plain wrapper needs no check column while the ww wrapper still
  // does: the answer depends on the grid kind.
  EXPECT_FALSE(plain->GetIsNeedCheck());
  EXPECT_TRUE(info->GetIsNeedCheck());
  // One rule for every grid kind: an integer check field takes 1, never "+".
  EXPECT_FALSE(info->GetChecked());
  // Setting through one wrapper writes the integer 1, and the other wrapper reads the same row as
  // checked.
  info->SetChecked(true);
  EXPECT_EQ(clients->FieldValue("ISVISIBLE").toInt(), 1);
  EXPECT_TRUE(plain->GetChecked());
  plain->SetCheckFieldName("NOPE");
  // A check field name the dataset does not have makes GetChecked throw out_of_range.
  EXPECT_THROW((void)plain->GetChecked(), std::out_of_range);
}

// The widths of the grid's shown columns.
std::map<QString, int> ShownWidths(const comunits::DBGrid& grid, const data::DataSet& ds) {
  std::map<QString, int> widths;
  for (int c = 0; c < ds.FieldCount(); ++c) {
    // Column c is taken as field c: the grid shows one column per field, in field order.
    if (!grid.isColumnHidden(c)) widths[ds.Field(c).name] = grid.columnWidth(c);
  }
  return widths;
}

int Sum(const std::map<QString, int>& widths) {
  int sum = 0;
  for (const auto& [name, width] : widths) sum += width;
  return sum;
}

TEST_F(GridTest, ColumnTableWidthsArePreferredAndTheGridAlwaysFillsItsWidth) {
  clients->Open();
  clients->AddDecodedField("NAME");
  // Widths are in characters; a hidden entry hides the field, and NOT_THERE names no field, so it
  // is passed over without an error.
  comunits::ApplyColumnTable(*clients, {{.field = "ID", .text = "Код", .width = 5},
                                        {.field = "NAME", .hidden = true},
                                        {.field = "NAME_ANSI", .text = "Наименование", .width = 40, .stretch = true},
                                        {.field = "CLIENT_TYPE", .hidden = true},
                                        {.field = "RCHECK", .hidden = true},
                                        {.field = "ISVISIBLE", .hidden = true},
                                        {.field = "AMOUNT", .text = "Сумма", .width = 12},
                                        {.field = "CREATED", .text = "Создан", .width = 19},
                                        {.field = "ACTIVE", .hidden = true},
                                        {.field = "NOT_THERE", .text = "passed over", .width = 3}});
  EXPECT_EQ(clients->FieldByName("NAME_ANSI").label, "Наименование");
  EXPECT_TRUE(clients->FieldByName("NAME_ANSI").stretch);
  EXPECT_EQ(clients->FieldByName("AMOUNT").width, 12);
  grid->SetDataSet(clients);
  window.show();
  // The width of the digit 0 turns character widths into pixels: with 7 pixels, a width of 12
  // gives 12 * 7 + 8 = 92, unless the header needs more.
  const int charWidth = grid->fontMetrics().horizontalAdvance('0');
  // Wide: the stretch column takes the room to spare, the others keep their preferred widths.
  grid->resize(1000, 300);
  QApplication::processEvents();
  const auto wide = ShownWidths(*grid, *clients);
  // Only ID, NAME_ANSI, AMOUNT and CREATED are left shown by the table.
  EXPECT_EQ(wide.size(), 4u);
  // The widths add up to exactly the viewport width, so the stretch column soaks up the remainder.
  EXPECT_EQ(Sum(wide), grid->viewport()->width());
  EXPECT_GT(wide.at("NAME_ANSI"), 40 * charWidth + 8);
  // Section 5 is AMOUNT's column: a caption wider than the preferred width wins.
  EXPECT_EQ(wide.at("AMOUNT"), std::max(12 * charWidth + 8, grid->horizontalHeader()->sectionSizeHint(5)));
  // Narrower: every column gives up the room its values do not need; nothing is elided yet.
  grid->resize(wide.at("ID") + wide.at("AMOUNT") + wide.at("CREATED") + 140, 300);
  QApplication::processEvents();
  const auto narrow = ShownWidths(*grid, *clients);
  EXPECT_EQ(Sum(narrow), grid->viewport()->width());
  EXPECT_LT(narrow.at("NAME_ANSI"), 40 * charWidth);
  EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
  // Gathers the elided text of each row of the field and drops the empty strings, so an empty list
  // means no cell of that field is elided.
  auto elided = [&](const char* field) {
    QStringList texts;
    for (int r = 0; r < clients->RecordCount(); ++r)
      texts << grid->ElidedCellText(grid->model()->index(r, clients->FieldIndex(field)));
    texts.removeAll(QString());
    return texts;
  };
  for (const char* field : {"ID", "NAME_ANSI", "AMOUNT", "CREATED"}) EXPECT_EQ(elided(field), QStringList()) << field;
  // Too narrow for the values: the text column elides; numbers and dates never do.
  grid->resize(narrow.at("ID") + narrow.at("AMOUNT") + narrow.at("CREATED") + 60, 300);
  QApplication::processEvents();
  EXPECT_LT(ShownWidths(*grid, *clients).at("NAME_ANSI"), narrow.at("NAME_ANSI"));
  for (const char* field : {"ID", "AMOUNT", "CREATED"}) EXPECT_EQ(elided(field), QStringList()) << field;
  // An elided value shows whole as the cell's tooltip; a value shown whole has none.
  const int name = clients->FieldIndex("NAME_ANSI");
  // Row 3 holds the name the next lines try to elide.
  const QModelIndex abramov = grid->model()->index(3, name);
  ASSERT_EQ(abramov.data().toString(), "Абрамов");
  EXPECT_EQ(grid->ElidedCellText(abramov), "");
  // Three characters cannot hold the name, so ElidedCellText returns it whole, for the tooltip.
  grid->setColumnWidth(name, 3 * charWidth);
  EXPECT_EQ(grid->ElidedCellText(abramov), "Абрамов");
  EXPECT_EQ(grid->ElidedCellText(grid->model()->index(3, clients->FieldIndex("ID"))), "");
}

// A column the table marks as one of dates shows a midnight as the date alone, also after the rows
// are read again; a moment with a time shows whole.
TEST_F(GridTest, AColumnOfDatesShowsAMidnightAsItsDate) {
  clients->Open();
  comunits::ApplyColumnTable(*clients, {{.field = "CREATED", .text = "Создан", .midnightAsDate = true}});
  grid->SetDataSet(clients);
  const int created = clients->FieldIndex("CREATED");
  // The second pass runs after a Refresh, so the display rule must outlast a new read of the rows.
  for (int pass = 0; pass < 2; ++pass) {
    // The first row's moment has a time, so it shows with seconds; the second is a midnight and
    // shows as the date alone.
    EXPECT_EQ(grid->model()->index(0, created).data().toString(), "15.01.2024 10:00:00") << pass;
    EXPECT_EQ(grid->model()->index(1, created).data().toString(), "01.02.2024") << pass;
    clients->Refresh();
  }
}

// A column is as wide as its values need after every reading of the list: the widths of texts
// measured before are taken again, those of new texts measured, and all measured anew in a new font.
TEST_F(GridTest, AColumnFollowsItsValuesThroughRefreshesAndFontChanges) {
  clients->Open();
  comunits::ApplyColumnTable(*clients, {{.field = "NAME", .text = "N", .width = 2},
                                        {.field = "CREATED", .text = "Создан", .width = 19, .stretch = true}});
  grid->SetDataSet(clients);
  grid->resize(1600, 300);
  window.show();
  QApplication::processEvents();
  const int name = clients->FieldIndex("NAME");
  const int first = grid->columnWidth(name);
  // Wider than the preferred two characters: the column grows to fit the names it holds.
  EXPECT_GT(first, 2 * grid->fontMetrics().horizontalAdvance('0') + 8);
  const char* rename = "UPDATE client SET name = :name WHERE id = 1";
  (void)session->Execute(rename, {{"name", std::string("Общество «Длинное-длинное \"имя\"» \\ филиал")}});
  clients->Refresh();
  const int longer = grid->columnWidth(name);
  EXPECT_GT(longer, first);
  (void)session->Execute(rename, {{"name", std::string("Иванов")}});
  clients->Refresh();
  // Going back to the short name gives back the first width exactly: the column shrinks as well as
  // grows.
  EXPECT_EQ(grid->columnWidth(name), first);
  clients->Refresh();
  // A Refresh with no change in the values keeps the width.
  EXPECT_EQ(grid->columnWidth(name), first);
  QFont larger = grid->font();
  larger.setPointSizeF(larger.pointSizeF() * 2);
  grid->setFont(larger);
  // After the font doubles, FitColumns measures every text again, so the column grows.
  grid->FitColumns();
  EXPECT_GT(grid->columnWidth(name), first);
}

TEST_F(GridTest, FitColumnResizesTheColumnItWasGiven) {
  clients->Open();
  grid->SetDataSet(clients);
  grid->show();
  comunits::TDBGridIntObj obj(grid);
  // Every column starts at 40 pixels so a change is easy to see.
  for (int c = 0; c < obj.GetColumnCount(); ++c) grid->setColumnWidth(c, 40);
  // Only column 1 is fitted; the last column must keep its 40 pixels.
  obj.FitColumn(1, 10);
  EXPECT_GT(obj.GetColumnWidth(1), 40);
  EXPECT_EQ(obj.GetColumnWidth(obj.GetColumnCount() - 1), 40);
  const int before = obj.GetColumnWidth(obj.GetColumnCount() - 1);
  // Asking for more than the free room leaves the last column as it was.
  obj.FitLastColumn(5000);  // more than is free: unchanged
  EXPECT_EQ(obj.GetColumnWidth(obj.GetColumnCount() - 1), before);
  // An index past the last column does nothing and throws nothing.
  obj.FitColumn(99, 10);  // no such column: nothing
}

TEST_F(GridTest, SelectionChecksUnchecksAndInvertsEveryRowByTheFieldsRule) {
  clients->Open();
  grid->SetDataSet(clients);
  comunits::TDBGridIntObj obj(grid);
  // The filter leaves three rows, and CheckAll marks only these.
  clients->SetFilter("CLIENT_TYPE = 1");
  clients->SetFiltered(true);
  obj.CheckAll();
  EXPECT_EQ(clients->RecordCount(), 3);
  // RCHECK is a text field, so a checked row shows "+" and an unchecked one "-".
  for (int r = 0; r < 3; ++r) EXPECT_EQ(clients->DisplayText(r, clients->FieldIndex("RCHECK")), "+");
  obj.InvertCheck();
  for (int r = 0; r < 3; ++r) EXPECT_EQ(clients->DisplayText(r, clients->FieldIndex("RCHECK")), "-");
  int steps = 0;
  // CheckRange calls each of its two callbacks once and checks every row again.
  obj.CheckRange([&](data::DataSet&) { ++steps; }, [&](data::DataSet&) { ++steps; });
  EXPECT_EQ(steps, 2);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(clients->DisplayText(r, clients->FieldIndex("RCHECK")), "+");
}

TEST_F(GridTest, SortDialogReordersRowsFromTheServerAndStaysOnTheRow) {
  clients->AddDecodedField("NAME");
  clients->Open();
  grid->SetDataSet(clients);
  clients->Locate("ID", {10});
  comunits::SetDialogDriver([](QWidget& w) {
    auto& d = dynamic_cast<comunits::SortDialog&>(w);
    // The second argument true sorts descending; the dialog is answered without being shown.
    d.Choose("CLIENT_TYPE", true);
    d.Choose("NAME_ANSI", false);
    return int(QDialog::Accepted);
  });
  comunits::SortDBGridBIni(clients, "Клиенты", 1, 25);
  // The decoded NAME_ANSI column sorts by its source field NAME on the server, and CLIENT_TYPE
  // DESC comes first, as chosen.
  EXPECT_EQ(clients->MacroValue("FIELD"), "CLIENT_TYPE DESC, NAME");
  EXPECT_EQ(Ids(*clients), (std::vector<int>{2, 10, 3, 11, 1}));
  // The rows come back in the new order and the cursor stays on ID 10, now row 1 of the grid.
  EXPECT_EQ(clients->FieldValue("ID").toInt(), 10);
  EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_F(GridTest, FilterDialogFindsApostrophesCyrillicAndCharactersOutsideWindows1251) {
  clients->Open();
  const struct {
    const char* value;
    std::vector<int> ids;
  } cases[] = {{"O'Brien", {2}}, {"иванов", {1}}, {"Ωmega", {3}}, {"Ω", {3}}};
  for (const auto& c : cases) {
    comunits::SetDialogDriver([&](QWidget& w) {
      auto& d = dynamic_cast<comunits::FilterDialog&>(w);
      // Clears every condition row first, so only the one added is applied.
      d.rows->setRowCount(0);
      d.AddRow("NAME", static_cast<int>(data::FilterOp::Contains), QString::fromUtf8(c.value));
      return int(QDialog::Accepted);
    });
    comunits::FilterByDBGridBIni(clients, "Клиенты", 1, 9);
    EXPECT_EQ(Ids(*clients), c.ids) << c.value;
  }
  // A value that does not fit the field: the message, and the dialog again (cancelled here).
  int shows = 0;
  comunits::SetDialogDriver([&](QWidget& w) {
    auto& d = dynamic_cast<comunits::FilterDialog&>(w);
    d.rows->setRowCount(0);
    // Operator 0 on the integer field ID with text that is no number: the value does not fit, so a
    // message is shown.
    d.AddRow("ID", 0, "1 OR 1=1");
    // The first showing is accepted and fails the check, so the dialog comes back; the second is
    // rejected.
    return ++shows == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  comunits::FilterByDBGridBIni(clients, "Клиенты", 1, 9);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The value \"1 OR 1=1\" of the field \"ID\" is not a whole number");
  // The rejected dialog leaves the filter of the last loop case in force, so only ID 3 is left.
  EXPECT_EQ(Ids(*clients), (std::vector<int>{3}));
}

TEST_F(GridTest, FindMovesTheCursorOrAnswersNotFoundOrCancelled) {
  clients->Open();
  // The chosen field goes in and out through field: it is set on Found and left alone on
  // Cancelled.
  int field = 0;
  comunits::SetDialogDriver([](QWidget& w) {
    auto& d = dynamic_cast<comunits::FindDialog&>(w);
    // Picks the field entry whose data is field index 1.
    d.field->setCurrentIndex(d.field->findData(1));
    d.text->setText("абрам");
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(comunits::FindByDBGridExBIni(clients, "", field, 1, 25), comunits::FindResult::Found);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(clients->FieldValue("ID").toInt(), 10);
  comunits::SetDialogDriver([](QWidget& w) {
    dynamic_cast<comunits::FindDialog&>(w).text->setText("nobody");
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(comunits::FindByDBGridExBIni(clients, "", field, 1, 25), comunits::FindResult::NotFound);
  // A find that fails leaves the cursor where it was and shows one message.
  EXPECT_EQ(clients->FieldValue("ID").toInt(), 10);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Не найдено");
  comunits::SetDialogDriver([](QWidget&) { return int(QDialog::Rejected); });
  field = 99;
  EXPECT_EQ(comunits::FindByDBGridExBIni(clients, "", field, 1, 25), comunits::FindResult::Cancelled);
  // A cancelled find leaves the field index, here 99, unchanged.
  EXPECT_EQ(field, 99);
  // Without dataset nothing opens.
  comunits::SetDialogDriver([](QWidget&) -> int { throw std::logic_error("no dialog expected"); });
  EXPECT_EQ(comunits::FindByDBGridExBIni(nullptr, "", field, 1, 25), comunits::FindResult::Cancelled);
  comunits::SortDBGridBIni(nullptr, "", 1, 25);
  comunits::FilterByDBGridBIni(nullptr, "", 1, 25);
  comunits::GridReportIni(nullptr, nullptr, "", 0, 0, 1, 25);
}

TEST_F(GridTest, SortDialogOffersNeitherHiddenColumnsNorColumnsTheServerCannotOrderBy) {
  clients->Open();
  clients->AddDecodedField("NAME");
  // NAME is hidden and shown through NAME_ANSI, so the sort dialog offers the decoded column
  // instead.
  clients->FieldByName("NAME").visible = false;    // shown decoded
  clients->FieldByName("RCHECK").visible = false;  // the window's own marks
  clients->FieldByName("RCHECK").label = "В отчет";
  // A calculated field has no column on the server, so the sort dialog must not offer it.
  clients->AddCalculatedField(data::FieldDef{.name = "DOUBLED", .label = "Вдвое"}, &window,
                              [](const data::RowView&) { return QVariant(); });
  comunits::SetFieldTags(clients);
  ASSERT_NE(clients->FieldByName("RCHECK").tag, 0);  // the find and filter dialogs still offer it
  comunits::SortDialog dialog(*clients, "Клиенты", 25);
  QStringList offered;
  for (int i = 0; i < dialog.available->count(); ++i)
    offered << dialog.available->item(i)->data(Qt::UserRole).toString();
  // Fields follow dataset order, and NAME_ANSI comes last, being added last; NAME, RCHECK and
  // DOUBLED are left out.
  EXPECT_EQ(offered, (QStringList{"ID", "CLIENT_TYPE", "ISVISIBLE", "AMOUNT", "CREATED", "ACTIVE", "NAME_ANSI"}));
}

TEST_F(GridTest, SortDialogOffersNoFieldAlreadyInTheSortListUntilItLeavesIt) {
  clients->Open();
  comunits::SetFieldTags(clients);
  comunits::SortDialog dialog(*clients, "Клиенты", 25);
  const QStringList all = dialog.OfferedFields();
  ASSERT_TRUE(all.contains("CLIENT_TYPE") && all.contains("AMOUNT"));
  const auto chosen = [&] {
    QStringList fields;
    for (int i = 0; i < dialog.chosen->count(); ++i) fields << dialog.chosen->item(i)->data(Qt::UserRole).toString();
    return fields;
  };
  // The offered list should be the full list minus the chosen fields, in the same order.
  const auto without = [&](const QStringList& gone) {
    QStringList left = all;
    for (const QString& f : gone) left.removeAll(f);
    return left;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    QStringList inList;
  };
  const Step steps[] = {
      {"choose", [&] { dialog.Choose("CLIENT_TYPE", false); }, {"CLIENT_TYPE"}},
      {"choose again", [&] { dialog.Choose("client_type", true); }, {"CLIENT_TYPE"}},
      {"choose another", [&] { dialog.Choose("AMOUNT", true); }, {"CLIENT_TYPE", "AMOUNT"}},
      {"remove", [&] { dialog.Unchoose("CLIENT_TYPE"); }, {"AMOUNT"}},
      {"choose it back", [&] { dialog.Choose("CLIENT_TYPE", false); }, {"AMOUNT", "CLIENT_TYPE"}},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(chosen(), step.inList) << step.what;
    EXPECT_EQ(dialog.OfferedFields(), without(step.inList)) << step.what;
  }
  // The dialog's own buttons do the same: ">" takes the offered field that is current, "<" gives it back.
  auto* add = dialog.findChild<QPushButton*>("btnAdd");
  auto* remove = dialog.findChild<QPushButton*>("btnRemove");
  ASSERT_TRUE(add && remove);
  // The field current in the offered list moves into the sort list and leaves the offered list.
  add->click();
  EXPECT_EQ(chosen().size(), 3);
  EXPECT_FALSE(dialog.OfferedFields().contains(chosen().last()));
  // Row 0 of the sort list is AMOUNT; "<" gives it back to the offered list.
  dialog.chosen->setCurrentRow(0);
  remove->click();
  EXPECT_EQ(chosen().size(), 2);
  EXPECT_TRUE(dialog.OfferedFields().contains("AMOUNT"));
}

TEST_F(GridTest, FilterDialogsValueColumnTakesTheWidthTheOthersLeave) {
  clients->Open();
  comunits::SetFieldTags(clients);
  comunits::FilterDialog dialog(*clients, "Клиенты", 25);
  dialog.AddRow("NAME", 0, "Иванов");
  dialog.resize(900, 300);
  dialog.show();
  QApplication::processEvents();
  const int fields = dialog.rows->columnWidth(0), ops = dialog.rows->columnWidth(1);
  // The three column widths fill the viewport exactly, and the value column gets the most.
  EXPECT_EQ(fields + ops + dialog.rows->columnWidth(2), dialog.rows->viewport()->width());
  EXPECT_GT(dialog.rows->columnWidth(2), fields);
  dialog.resize(1100, 300);
  QApplication::processEvents();
  // On a wider dialog the field and operator columns keep their widths and the value column takes
  // the growth.
  EXPECT_EQ(dialog.rows->columnWidth(0), fields);
  EXPECT_EQ(dialog.rows->columnWidth(1), ops);
  EXPECT_EQ(fields + ops + dialog.rows->columnWidth(2), dialog.rows->viewport()->width());
}

TEST_F(GridTest, ReportFileFieldsAreChosenThroughTheFileDialogAndACancelKeepsThePath) {
  clients->Open();
  comunits::ReportDialog dialog(*clients, nullptr, "Клиенты", 25);
  std::vector<std::tuple<QString, QString, QString, bool>> asked;
  QString answer = "/tmp/reports/clients.pdf";
  comunits::SetFileAnswerer([&](const QString& caption, const QString& folder, const QString& filter, bool save) {
    asked.emplace_back(caption, folder, filter, save);
    return answer;
  });
  // Browse asks the answerer for a file name and puts its answer in the path field.
  dialog.pdfBrowse->click();
  EXPECT_EQ(dialog.pdfFile->text(), "/tmp/reports/clients.pdf");
  answer = "/tmp/reports/clients.csv";
  dialog.csvBrowse->click();
  EXPECT_EQ(dialog.csvFile->text(), "/tmp/reports/clients.csv");
  // An empty answer means the dialog was cancelled: the PDF path must stay as it was.
  answer.clear();  // cancelled
  dialog.pdfBrowse->click();
  comunits::SetFileAnswerer({});
  EXPECT_EQ(dialog.pdfFile->text(), "/tmp/reports/clients.pdf");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], std::make_tuple(QString("Отчет в PDF"), QString(), QString("PDF (*.pdf)"), true));
  EXPECT_EQ(asked[1], std::make_tuple(QString("Отчет в CSV"), QString(), QString("CSV (*.csv)"), true));
  // The third question starts in the folder of the path already typed; the first two had none, so
  // the folder was empty.
  EXPECT_EQ(asked[2], std::make_tuple(QString("Отчет в PDF"), QString("/tmp/reports"), QString("PDF (*.pdf)"), true));
}

TEST_F(GridTest, ReportWritesPdfAndCsvWithDetailRowsUnderEachMasterRow) {
  data::DataSet logins;
  logins.SetSession(session.get());
  logins.SetSql("SELECT login FROM login WHERE client_id = :client_id ORDER BY id");
  // Each client row brings up its logins, linked by the client's ID to the login's CLIENT_ID.
  logins.SetMaster(clients, {{"ID", "CLIENT_ID"}});
  // The filter keeps clients 1 and 2, so the report has two master rows.
  clients->SetFilter("ID <= 2");
  clients->SetFiltered(true);
  clients->Open();
  // A semicolon in the label meets the CSV separator, so the header cell must come out quoted.
  clients->FieldByName("NAME").label = "Имя; клиента";
  const auto pdf = dir / "report.pdf";
  const auto csv = dir / "report.csv";
  comunits::SetDialogDriver([&](QWidget& w) {
    auto& d = dynamic_cast<comunits::ReportDialog&>(w);
    for (int i = 0; i < d.columns->count(); ++i) {
      const int f = d.columns->item(i)->data(Qt::UserRole).toInt();
      // Ticks the columns of field 0 and 1 (ID and NAME) and unticks the others.
      d.columns->item(i)->setCheckState(f <= 1 ? Qt::Checked : Qt::Unchecked);
    }
    d.pdfFile->setText(QString::fromStdString(pdf.string()));
    d.csvFile->setText(QString::fromStdString(csv.string()));
    // With the preview off the files are written and nothing else is shown.
    d.preview->setChecked(false);
    return int(QDialog::Accepted);
  });
  comunits::GridReportIni(clients, &logins, "Клиенты", 0, 0, 1, 25);
  // Semicolon separators and CRLF line ends; each detail row follows its master row with an empty
  // first cell.
  EXPECT_EQ(test::ReadFile(csv), "ID;\"Имя; клиента\"\r\n1;Иванов\r\n;ivanov\r\n;ivanov2\r\n2;O'Brien\r\n;obrien\r\n");
  // The PDF is checked only for the %PDF- signature at its start.
  EXPECT_EQ(test::ReadFile(pdf).substr(0, 5), "%PDF-");
  // After the report the cursor is on the master row with ID 1.
  EXPECT_EQ(clients->FieldValue("ID").toInt(), 1);
}

}  // namespace
}  // namespace jvr
