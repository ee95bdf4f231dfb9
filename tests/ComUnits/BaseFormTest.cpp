// The data-window bases on real windows, offscreen, over the framework schema of the private
// PostgreSQL.
#include <algorithm>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/FieldValue.h"
#include "ComUnits/forms/BaseForm.h"
#include "ComUnits/forms/ButtonPanel.h"
#include "ComUnits/forms/DlgBaseForm.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/MainBaseForm.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "platform/text/IniFile.h"
#include "tests/ComUnits/FrameworkDb.h"

namespace jvr::test {
namespace {

using data::DataSet;

// Russian framework texts, settings and sort orders in a folder of the test's own, boxes caught.
class BaseFormTest : public ::testing::Test {
 protected:
  // The Russian locale gives the Russian framework texts, and the config home and settings folder
  // point into the test's own temporary folder. Message boxes are gathered in `shown` instead of
  // being displayed.
  void SetUp() override {
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    ::setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    comunits::SetSettingsFolder(dir.path().toStdString());
    comunits::SetMessageBoxSink([this](const comunits::ShownMessage& m) { shown.push_back(m); });
  }
  // The sinks are cleared so that no later test calls a lambda that holds this destroyed fixture's
  // `this`.
  void TearDown() override {
    comunits::SetMessageBoxSink(nullptr);
    comunits::SetDialogDriver(nullptr);
  }
  // This writes DBG_SETTINGS/CAN to Settings.ini in the test folder, which switches the debug part
  // of error messages on or off.
  void WriteSettings(bool can) {
    text::IniFile ini((dir.path() + "/Settings.ini").toStdString());
    ini.WriteString("DBG_SETTINGS", "CAN", can ? "1" : "0");
  }
  // The window must be active before key and mouse events reach the focused widget. A failed
  // ASSERT here only returns from this helper.
  static void Activate(QWidget& form, QWidget* focus) {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    focus->setFocus();
  }

  QTemporaryDir dir;
  std::vector<comunits::ShownMessage> shown;
};

class DbBaseFormTest : public BaseFormTest {
 protected:
  // Each test gets a new connection to the framework schema.
  void SetUp() override {
    BaseFormTest::SetUp();
    session = ConnectFramework();
  }
  std::unique_ptr<db::Session> session;
};

// A window whose OnCreate part makes a query and a grid over it, and which records the order of its
// hooks.
class ClientsForm : public comunits::TBaseForm {
 public:
  // The SQL is only stored here; the query that uses it is made in FormCreate.
  ClientsForm(db::Session* session, QString sql, QString mode = {})
      : comunits::TBaseForm(nullptr, kFrameworkSchema, session, mode), sql_(std::move(sql)) {
    setObjectName("frmClients");
    resize(500, 300);
  }
  // The base part runs first and the query, grid and edit are made after it. The hooks that the
  // base calls later still have to reach them.
  void FormCreate() override {
    comunits::TBaseForm::FormCreate();
    order.push_back("FormCreate");
    query = new DataSet(this);
    query->setObjectName("qryLate");
    query->SetSql(sql_);
    query->SetMacro("ORDER", "ORDER BY");
    query->SetMacro("FIELD", "ID");
    grid = new comunits::DBGrid(this);
    grid->setObjectName("grdClients");
    grid->setGeometry(0, 0, 480, 250);
    grid->SetDataSet(query);
    edit = new QLineEdit(this);
    edit->setGeometry(0, 260, 100, 24);
  }
  // Only the "shema" macro is logged. The comparison ignores case because the SQL writes "&shema"
  // while the macro reaches this hook as "SHEMA".
  void PrepareQueryMacros(DataSet* q, const data::Macro& m) override {
    if (m.name.compare("shema", Qt::CaseInsensitive) != 0) return;
    order.push_back(QString("PrepareQueryMacros %1 %2=%3 session:%4")
                        .arg(q->objectName(), m.name, m.value, q->GetSession() ? "yes" : "no")
                        .toStdString());
  }
  void BeforeSetupComponents() override { order.push_back("BeforeSetupComponents"); }
  void SettDBGrid(comunits::DBGrid* g) override {
    order.push_back("SettDBGrid " + g->objectName().toStdString());
    comunits::TBaseForm::SettDBGrid(g);
  }
  // Beeps and settings saves are counted instead of performed.
  void Beep() override { ++beeps; }
  void SaveFormSettings() override { ++saves; }

  QString sql_;
  std::vector<std::string> order;
  DataSet* query = nullptr;
  comunits::DBGrid* grid = nullptr;
  QLineEdit* edit = nullptr;
  int beeps = 0;
  int saves = 0;
};

// The form sets ORDER and FIELD in FormCreate; "shema" is filled from the window's schema.
constexpr const char* kClients = "SELECT id, name, rcheck FROM &shema.client\n&ORDER &FIELD";

TEST_F(DbBaseFormTest, AQueryMadeInTheOnCreatePartHasSessionSchemaAndMacrosBeforeSetUp) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  // The query made in FormCreate gets its macros once, right after FormCreate. After
  // BeforeSetupComponents every query gets them again (OraQuery1 first, then qryLate), and only
  // then are the grids set up.
  EXPECT_EQ(form->order, (std::vector<std::string>{
                             "FormCreate",
                             "PrepareQueryMacros qryLate SHEMA=jvr_fwtest session:yes",
                             "BeforeSetupComponents",
                             "PrepareQueryMacros OraQuery1 SHEMA=jvr_fwtest session:yes",
                             "PrepareQueryMacros qryLate SHEMA=jvr_fwtest session:yes",
                             "SettDBGrid grdClients",
                         }));
  EXPECT_TRUE(form->Constructed());
  EXPECT_EQ(form->OraQuery1->GetSession(), session.get());
  // The expected text is OraQuery1's SQL with its macros expanded: "&shema" becomes jvr_fwtest and
  // "&ORDER &FIELD" becomes "ORDER BY ID".
  EXPECT_EQ(form->OraQuery1->EffectiveSql(), "SELECT * FROM jvr_fwtest\nORDER BY ID");
  form->query->Open();
  EXPECT_EQ(form->query->RecordCount(), 5);
  EXPECT_TRUE(shown.empty());
}

TEST_F(DbBaseFormTest, TheNamedChildrenAreReachableByName) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  for (const char* name : {"MainSession", "OraQuery1", "ImageList1", "PopupMenu1", "ActionList1"}) {
    EXPECT_NE(form->findChild<QObject*>(name), nullptr) << name;
  }
  QStringList actions, items;
  for (QAction* a : form->ActionList1->findChildren<QAction*>()) actions << a->objectName();
  for (QAction* a : form->PopupMenu1->actions()) items << a->objectName();
  EXPECT_EQ(actions, (QStringList{"EmptyAction", "EmptyAction1", "pFind", "pSort", "pReport", "pFilter", "pFirst",
                                  "pPrev", "pNext", "pLast", "pRefresh"}));
  EXPECT_EQ(items, (QStringList{"pFind1", "pSort1", "pReport1", "pFilter1", "N1", "pFirst1", "pPrev1", "pNext1",
                                "pLast1", "pRefresh1"}));
  EXPECT_EQ(form->pSort->text().toStdString(), "Сортировать");
  EXPECT_EQ(form->pRefresh->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
  EXPECT_EQ(form->OraQuery1->Sql(), "SELECT * FROM &shema\n&ORDER &FIELD");
  EXPECT_EQ(form->OraQuery1->KeyFields(), "ID");
}

// The access functions in registration order, told their rights.
class AccessForm : public comunits::TBaseForm {
 public:
  // The window has no schema and no session, so only the access part of construction is checked.
  explicit AccessForm(const QString& mode) : comunits::TBaseForm(nullptr, {}, nullptr, mode) {}
  void InitAccessList() override {
    RegisterAccess([this](bool allowed) { rights.push_back(allowed ? "1" : "0"); });
    RegisterAccess([this](bool allowed) { rights.push_back(allowed ? "1" : "0"); });
  }
  std::vector<std::string> rights;
};

// This runs the same mode table as FillAccess, but through a window. A wrong leading character
// shows one box (caption "Отчеты", kind 1) and the window is still made. A wrong length makes
// MakeForm throw with the error text.
TEST_F(BaseFormTest, TheAccessModeGrantsEachFunctionItsRight) {
  struct Case {
    const char* mode;
    std::vector<std::string> rights;
    const char* shownText;  // nullptr: no box
    const char* error;      // nullptr: the window is made
  } cases[] = {
      {"", {}, nullptr, nullptr},
      {"101", {"0", "1"}, nullptr, nullptr},
      {"111", {"1", "1"}, nullptr, nullptr},
      {"011", {"0", "0"}, "Неверный режим доступа: FMode = \"011\"", nullptr},
      {"1", {}, nullptr, "Некорректный список прав доступа\nВыполните процедуру перерегистрации сервиса"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    shown.clear();
    std::vector<std::string> rights;
    try {
      auto form = comunits::MakeForm<AccessForm>(c.mode);
      rights = form->rights;
      EXPECT_EQ(c.error, nullptr);
    } catch (const std::exception& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(rights, c.rights);
    if (c.shownText) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text.toStdString(), c.shownText);
      EXPECT_EQ(shown[0].caption.toStdString(), "Отчеты");
      EXPECT_EQ(shown[0].kind, 1);
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
}

// The check column is tried in three forms: text "-"/"+", the integers 0/1, and a boolean.
TEST_F(DbBaseFormTest, SpaceAndClickToggleTheMarkOfEachTypeAndPostIt) {
  struct Case {
    const char* column;
    QVariant unchecked;
    QVariant checked;
  } cases[] = {
      {"rcheck", QString("-"), QString("+")},
      {"isvisible", 0, 1},
      {"NOT active", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    auto form = comunits::MakeForm<ClientsForm>(
        session.get(), QString("SELECT id, name, %1 AS rcheck FROM &shema.client\n&ORDER &FIELD").arg(c.column));
    DataSet& q = *form->query;
    q.Open();
    Activate(*form, form->grid);
    ASSERT_EQ(q.FieldValue("ID").toInt(), 1);
    ASSERT_EQ(q.FieldValue("RCHECK"), c.unchecked);
    // Space toggles the mark and posts at once: the state is back to Browse and the value is the
    // checked one.
    QTest::keyClick(form->grid, Qt::Key_Space);
    EXPECT_EQ(q.State(), data::DataSetState::Browse);
    EXPECT_EQ(q.FieldValue("RCHECK"), c.checked);
    // A click on the check cell of the next row moves there and toggles it too.
    const QRect cell = form->grid->visualRect(form->grid->model()->index(3, 2));
    QTest::mouseClick(form->grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(q.FieldValue("ID").toInt(), 10);
    EXPECT_EQ(q.FieldValue("RCHECK"), c.checked);
    EXPECT_EQ(q.State(), data::DataSetState::Browse);
    // A click on another column toggles nothing.
    const QRect name = form->grid->visualRect(form->grid->model()->index(3, 1));
    QTest::mouseClick(form->grid->viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_EQ(q.FieldValue("RCHECK"), c.checked);
  }
}

// On a row that is being appended, neither Space nor a click may post the row or drop it. The row
// stays in Insert with the typed name, and the later Post makes 6 rows out of 5.
TEST_F(DbBaseFormTest, SpaceOrAClickOnARowBeingInsertedKeepsTheNewRow) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  DataSet& q = *form->query;
  q.Open();
  Activate(*form, form->grid);
  q.Append();
  q.SetFieldValue("ID", 99);
  q.SetFieldValue("NAME", "Новый");
  QTest::keyClick(form->grid, Qt::Key_Space);
  const QRect cell = form->grid->visualRect(form->grid->model()->index(q.CurrentRow(), 2));
  QTest::mouseClick(form->grid->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(q.State(), data::DataSetState::Insert);
  EXPECT_EQ(q.FieldValue("NAME").toString().toStdString(), "Новый");
  q.Post();
  EXPECT_EQ(q.RecordCount(), 6);
}

TEST_F(DbBaseFormTest, CheckAllWithoutAVisibleCheckFieldOnlyBeeps) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), "SELECT id, name FROM &shema.client\n&ORDER &FIELD");
  form->query->Open();
  int dialogs = 0;
  // This driver counts the dialogs that would be shown; it must stay at 0.
  comunits::SetDialogDriver([&](QWidget&) { return ++dialogs, 0; });
  form->CheckAll(form->grid);
  EXPECT_EQ(form->beeps, 1);
  auto hidden = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  hidden->query->Open();
  // A check field that exists but is hidden counts as having no check field: each of the two calls
  // below beeps once.
  hidden->query->FieldByName("RCHECK").visible = false;
  hidden->UncheckAll(hidden->grid);
  hidden->InvertCheck(hidden->grid);
  EXPECT_EQ(hidden->beeps, 2);
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(form->Busy());
}

TEST_F(DbBaseFormTest, ThePopupOpensOnlyOverAFocusedGrid) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  form->query->Open();
  // The point (10, 270) lies in the edit, which spans y 260..284; with the edit focused, no popup
  // may open.
  Activate(*form, form->edit);
  form->PopupAt(form->mapToGlobal(QPoint(10, 270)));
  EXPECT_FALSE(form->PopupMenu1->isVisible());
  form->grid->setFocus();
  form->PopupAt(form->mapToGlobal(QPoint(10, 10)));
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  form->PopupMenu1->close();
}

TEST_F(DbBaseFormTest, GridActionsNeedAFocusedGridAndFindAndReportShowOnlyOverRows) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  Activate(*form, form->edit);
  shown.clear();
  // With no grid focused, Find only shows the "Выберите таблицу" box.
  form->pFind->trigger();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.toStdString(), "Выберите таблицу");
  form->grid->setFocus();
  EXPECT_FALSE(form->pFind->isVisible());  // the grid's dataset is closed
  form->query->Open();
  EXPECT_TRUE(form->pFind->isVisible());
  EXPECT_TRUE(form->pReport1->isVisible());
  // The navigation actions move the focused grid's dataset.
  form->pNext->trigger();
  EXPECT_EQ(form->query->FieldValue("ID").toInt(), 2);
  form->pLast->trigger();
  EXPECT_EQ(form->query->FieldValue("ID").toInt(), 11);
  form->pPrev->trigger();
  EXPECT_EQ(form->query->FieldValue("ID").toInt(), 10);
  form->pFirst->trigger();
  EXPECT_EQ(form->query->FieldValue("ID").toInt(), 1);
  form->query->Close();
  EXPECT_FALSE(form->pReport->isVisible());
}

TEST_F(DbBaseFormTest, SettingsAreSavedOnceAndReadOnlyEditsBeep) {
  {
    auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
    form->show();
    // Closing a shown window saves its settings exactly once.
    form->close();
    EXPECT_TRUE(form->SettingsSaved());
    EXPECT_EQ(form->saves, 1);
  }
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  // A window that is never closed has saved nothing.
  EXPECT_EQ(form->saves, 0);
  form->edit->setReadOnly(true);
  // After SettEdit, a key typed into a read-only edit beeps and changes nothing.
  form->SettEdit(form->edit);
  QTest::keyClick(form->edit, Qt::Key_A);
  EXPECT_EQ(form->beeps, 1);
  EXPECT_EQ(form->edit->text(), "");
}

TEST_F(DbBaseFormTest, SortOnARoutineRowSetGivesItsMessageAndDeletesAreRefused) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  // The dataset reads from a routine instead of the SQL; both parameters are set to null so that
  // it can open.
  form->query->SetRoutine("FW_PACK.CLIENT_LIST", "P_GROUP_LIST");
  form->query->SetParam("P_TYPE", db::Null{});
  form->query->SetParam("P_GROUP_LIST", db::Null{});
  form->query->Open();
  Activate(*form, form->grid);
  shown.clear();
  form->pSort->trigger();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.toStdString(), "Сортировка представленных данных невозможна");
  // The sort refusal is a box of kind 0, while the prepare error and the access message are of
  // kind 1.
  EXPECT_EQ(shown[0].kind, 0);
  // No row of a window's dataset is deleted unless the window allows it; Ctrl+Del does nothing.
  auto other = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  other->query->Open();
  EXPECT_FALSE(other->query->Delete());
  Activate(*other, other->grid);
  QTest::keyClick(other->grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(other->query->RecordCount(), 5);
}

// A list window with a navigator over its query.
class NavigatorForm : public ClientsForm {
 public:
  using ClientsForm::ClientsForm;
  // The navigator is made after the base FormCreate has run; SettNavigator must still be called
  // for it once.
  void FormCreate() override {
    ClientsForm::FormCreate();
    navigator = new comunits::DBNavigator(this);
    navigator->setObjectName("navClients");
    navigator->setGeometry(120, 260, 260, 25);
    navigator->SetDataSet(query);
  }
  void SettNavigator(comunits::DBNavigator* n) override {
    order.push_back("SettNavigator " + n->objectName().toStdString());
    comunits::TBaseForm::SettNavigator(n);
  }
  comunits::DBNavigator* navigator = nullptr;
};

TEST_F(DbBaseFormTest, ANavigatorGetsGlyphsAndHintsAndItsDeleteRemovesNothing) {
  auto form = comunits::MakeForm<NavigatorForm>(session.get(), kClients);
  EXPECT_EQ(std::count(form->order.begin(), form->order.end(), "SettNavigator navClients"), 1);
  // These are the hints in Button enum order, one for each of the kButtonCount buttons.
  const char* const hints[comunits::DBNavigator::kButtonCount] = {"На первую запись",
                                                                  "На предыдущую запись",
                                                                  "На следующую запись",
                                                                  "На последнюю запись",
                                                                  "Добавить",
                                                                  "Удалить",
                                                                  "Изменить",
                                                                  "Сохранить",
                                                                  "Отменить",
                                                                  "Обновить данные"};
  for (int b = 0; b < comunits::DBNavigator::kButtonCount; ++b) {
    QToolButton* button = form->navigator->ButtonOf(static_cast<comunits::DBNavigator::Button>(b));
    EXPECT_EQ(button->toolTip().toStdString(), hints[b]) << b;
    EXPECT_FALSE(button->icon().isNull()) << b;
  }
  form->query->Open();
  Activate(*form, form->grid);
  // The navigator's Delete leaves all 5 rows and shows no box.
  form->navigator->BtnClick(comunits::DBNavigator::nbDelete);
  EXPECT_EQ(form->query->RecordCount(), 5);
  EXPECT_TRUE(shown.empty());
}

TEST_F(DbBaseFormTest, APrepareErrorNamesTheQueryAndWithDebugSettingsDescribesIt) {
  const QString sql = "SELECT * FROM &shema.no_such_table\n&ORDER &FIELD";
  // The same SQL is prepared outside any window to get the server's own error text, which the
  // expected message then embeds.
  DataSet probe;
  probe.SetSession(session.get());
  probe.SetSql(sql);
  // The macro is given as "Shema"; the debug part still lists it as "SHEMA".
  probe.SetMacro("Shema", kFrameworkSchema);
  probe.SetMacro("ORDER", "ORDER BY");
  probe.SetMacro("FIELD", "ID");
  QString error;
  try {
    probe.Prepare();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what()).trimmed();
  }
  ASSERT_FALSE(error.isEmpty());
  // `head` is always shown: the query name in upper case and quotes, the failing step, the server
  // error and the first possible cause.
  const QString head = "\"QRYLATE\"\n\nTBaseForm.SettDBGrid: Ошибка исполнения: frmClients.qryLate.Prepare:\n\n" +
                       error +
                       "\n\nВозможные причины ошибки:\n1 - Таблица или просмотр не существует;Неверно выбрана база "
                       "данных;";
  // With CAN=1 the message goes on with the other causes, a line of 100 dashes, the component
  // name, the raw SQL and every macro.
  const QString debug =
      "\n2 - Права пользователя на соответствующие таблицы или просмотры БД не определены;\r\n3 - Некорректный SQL "
      "текст:\r\n   а) Схема для порсмотра или таблицы не определена;\r\n   б) Макросы не определены (пререкройте "
      "процедуру \"PrepareQueryMacros\" );\n\n---debug" +
      QString(100, '-') +
      "\n\nкомпонент: \"qryLate\"\n\nSQL:\n\nSELECT * FROM &shema.no_such_table\n&ORDER &FIELD\nмакросы:\n\n"
      "SHEMA = jvr_fwtest\nORDER = ORDER BY\nFIELD = ID";
  for (bool can : {false, true}) {
    SCOPED_TRACE(can);
    WriteSettings(can);
    shown.clear();
    auto form = comunits::MakeForm<ClientsForm>(session.get(), sql);
    // The prepare error is reported in one box, but the window is still constructed.
    ASSERT_EQ(shown.size(), 1u);  // the window still opens
    EXPECT_EQ(shown[0].text.toStdString(), (can ? head + debug : head).toStdString());
    EXPECT_EQ(shown[0].kind, 1);
    EXPECT_TRUE(form->Constructed());
  }
}

TEST_F(DbBaseFormTest, RefreshComesBackToTheSameKeyOrStaysWhereTheRefreshPutIt) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  DataSet& q = *form->query;
  q.Open();
  // The data set is first positioned on ID 1.
  ASSERT_TRUE(q.Locate("ID", {1}));
  form->RefreshDataSet(&q);
  // A refresh relocates by the full key, so ID 1 stays current, not ID 10.
  EXPECT_EQ(q.FieldValue("ID").toInt(), 1);  // not 10, which a partial match of "1" finds first
  ASSERT_TRUE(q.Locate("ID", {3}));
  // When the current row has been deleted by the time of the refresh, 4 rows remain and the cursor
  // rests on some other row.
  session->Execute("DELETE FROM client WHERE id = 3");
  form->RefreshDataSet(&q);
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_NE(q.FieldValue("ID").toInt(), 3);
}

TEST_F(DbBaseFormTest, AnEmptySchemaIsAnErrorAndTheOwnSessionNeverConnects) {
  // A schema of blanks, given with a session, is refused when the window is made.
  EXPECT_THROW((void)comunits::MakeForm<comunits::TBaseForm>(nullptr, "  ", session.get()), std::exception);
  auto form = comunits::MakeForm<comunits::TBaseForm>(nullptr, "", nullptr);
  form->setObjectName("frmLost");
  EXPECT_EQ(form->OraQuery1->GetSession(), nullptr);
  try {
    // A window made without a session gives its OraQuery1 none. Opening it fails with a text
    // naming the window, its MainSession and the dataset, instead of connecting.
    form->OraQuery1->Open();
    FAIL() << "opened without a session";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "ВНИМАНИЕ: frmLost. Прошел лишний коннект (TOraSession = MainSession, Server = ),\nдля наборов "
                 "данных: \nOraQuery1\n");
  }
  auto given = comunits::MakeForm<comunits::TBaseForm>(nullptr, kFrameworkSchema, session.get());
  // An empty schema is refused later too, and the old schema is kept.
  EXPECT_THROW(given->SetShema(""), std::exception);
  EXPECT_EQ(given->GetShema(), kFrameworkSchema);
}

TEST_F(DbBaseFormTest, AListWindowHoldsNoTransactionAndClosingLeavesTheCreatorsUnitOfWorkAlone) {
  // A second connection sees only committed data, so it shows whether the window opened a
  // transaction.
  auto other = ConnectFramework();
  const auto names = [&] { return other->Query("SELECT name FROM client WHERE id = 11").First("NAME").AsString(); };
  {
    auto form = comunits::MakeForm<comunits::TMainBaseForm>(nullptr, kFrameworkSchema, session.get());
    form->show();
    session->Execute("UPDATE client SET name = 'Зета' WHERE id = 11");
    EXPECT_FALSE(session->InTransaction());
    // With the list window open, an update is committed at once: no transaction is held.
    EXPECT_EQ(names(), "Зета");  // committed at once, while the window is open
    form->OkBtn->click();
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(names(), "Зета");
  }
  {
    // When the creator already has a transaction open, closing the window must neither commit it
    // nor roll it back; the rollback below brings back "Зета".
    session->StartTransaction();  // the creator's unit of work
    session->Execute("UPDATE client SET name = 'Zeta2' WHERE id = 11");
    auto form = comunits::MakeForm<comunits::TMainBaseForm>(nullptr, kFrameworkSchema, session.get());
    form->show();
    form->close();
    EXPECT_TRUE(session->InTransaction());
    session->Rollback();
    EXPECT_EQ(names(), "Зета");
  }
}

TEST_F(DbBaseFormTest, RefreshDataRunsTheMainQueryAgain) {
  auto form = comunits::MakeForm<comunits::TMainBaseForm>(nullptr, kFrameworkSchema, session.get());
  form->OraQuery1->SetSql("SELECT * FROM &shema.client\n&ORDER &FIELD");
  form->OraQuery1->Open();
  session->Execute("DELETE FROM client WHERE id = 11");
  // RefreshData is called through the IMainBaseForm interface; it runs OraQuery1 again, so the
  // deleted ID 11 leaves 4 rows.
  static_cast<comunits::IMainBaseForm&>(*form).RefreshData();
  EXPECT_EQ(form->OraQuery1->RecordCount(), 4);
  EXPECT_EQ(form->OkBtn->text().toStdString(), "Выход");
}

TEST_F(BaseFormTest, DialogButtonsArePlacedByModeAndWidth) {
  struct Case {
    int mode;
    bool keep;
    int width;
    int okLeft;
    int cancelLeft;  // -1: hidden
    bool okAnchoredRight;
  } cases[] = {
      {1, false, 240, 70, -1, false},   // view only, narrow: the one button centred
      {1, false, 400, 290, -1, true},   // view only, wide: 10 pixels from the right edge
      {0, true, 400, 185, 290, true},   // designed places
      {0, false, 400, 80, 220, false},  // 40 pixels apart around the middle
      {0, false, 230, 15, 120, true},   // would not fit: designed places
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.keep << " " << c.width);
    auto dlg = comunits::MakeForm<comunits::TDlgBaseForm>(nullptr, 0, c.keep, QString(), nullptr);
    dlg->resize(c.width, 200);
    dlg->show();
    // The mode is changed while the dialog is shown; hiding and showing it again lays the panel
    // out for the new mode and width.
    dlg->SetMode(static_cast<std::uint8_t>(c.mode));
    dlg->hide();
    dlg->show();
    EXPECT_EQ(dlg->Panel1->width(), c.width);
    EXPECT_EQ(dlg->OkBtn->x(), c.okLeft);
    if (c.cancelLeft < 0) {
      EXPECT_FALSE(dlg->CancelBtn->isVisible());
    } else {
      EXPECT_EQ(dlg->CancelBtn->x(), c.cancelLeft);
    }
    EXPECT_EQ(comunits::ButtonPanel::AnchoredRight(dlg->OkBtn), c.okAnchoredRight);
  }
}

// A dialog of its own designed width.
class WideDialog : public comunits::TDlgBaseForm {
 public:
  explicit WideDialog(std::uint8_t mode) : comunits::TDlgBaseForm(nullptr, mode, false, QString(), nullptr) {
    // The designed width is set before the first showing.
    resize(420, 200);
  }
};

TEST_F(BaseFormTest, AViewOnlyDialogClosesWithEscAndHidesTheNavigation) {
  auto dlg = comunits::MakeForm<WideDialog>(1);
  // 420 - 10 - 100 = 310: the view-only OK button is already placed in the designed width.
  EXPECT_EQ(dlg->OkBtn->x(), 310);  // placed in the designed width, before the first showing
  EXPECT_EQ(dlg->Mode(), 1);
  // The view-only dialog reports KeepButtons as true, although false was passed.
  EXPECT_TRUE(dlg->KeepButtons());
  EXPECT_FALSE(dlg->pFirst->isVisible());
  EXPECT_FALSE(dlg->pRefresh1->isVisible());
  EXPECT_TRUE(dlg->pFind1->isVisible());
  dlg->show();
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

// This sends a synthetic vertical wheel event to the grid's viewport at (10, 10). A delta of -120
// is one notch toward the user.
void Wheel(comunits::DBGrid& grid, int delta) {
  const QPointF at(10, 10);
  QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &event);
}

TEST_F(DbBaseFormTest, TheWheelMovesAnOpenDatasetAndLeavesAClosedOneAlone) {
  auto form = comunits::MakeForm<ClientsForm>(session.get(), kClients);
  form->show();
  // A wheel turn over a closed dataset neither opens nor moves it, and shows no box.
  Wheel(*form->grid, -120);  // closed: nothing, and no error
  EXPECT_FALSE(form->query->IsActive());
  EXPECT_TRUE(shown.empty());
  form->query->Open();
  // One notch down moves from ID 1 to ID 2, and one notch up moves back.
  Wheel(*form->grid, -120);
  EXPECT_EQ(form->query->FieldValue("ID").toInt(), 2);
  Wheel(*form->grid, 120);
  EXPECT_EQ(form->query->FieldValue("ID").toInt(), 1);
}

// The date editors of a window show the grids' one form whatever the system's locale (English
// writes "12/13/26 10:44 PM" by its own formats): four-digit years, a 24-hour clock, the seconds
// where the editor's own format has them.
class DatesForm : public comunits::TBaseForm {
 public:
  DatesForm() : comunits::TBaseForm(nullptr, {}, nullptr) {}
  // The editors are made before the base FormCreate, so the base's pass over the window's children
  // reaches them.
  void FormCreate() override {
    const auto edit = [this](const char* name, const char* format) {
      auto* e = new QDateTimeEdit(QDateTime(QDate(2026, 12, 13), QTime(22, 44, 13)), this);
      e->setObjectName(name);
      e->setDisplayFormat(format);
    };
    edit("date", "dd.MM.yy");
    edit("moment", "dd.MM.yyyy hh:mm:ss");
    // "d.M.yy H:mm" is widened to a four-digit year with padded day and month, giving "13.12.2026
    // 22:44".
    edit("minute", "d.M.yy H:mm");
    edit("time", "HH:mm");
    comunits::TBaseForm::FormCreate();
  }
};

TEST_F(BaseFormTest, DateEditorsShowTheGridsFormInEveryLocale) {
  const QLocale kept;
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Russian)}) {
    // The default locale is switched for each pass and restored after the loop, so later tests are
    // not affected.
    QLocale::setDefault(locale);
    auto form = comunits::MakeForm<DatesForm>();
    const auto text = [&](const char* name) { return form->findChild<QDateTimeEdit*>(name)->text().toStdString(); };
    EXPECT_EQ(text("date"), data::DisplayText("2026-12-13", data::oid::kDate).toStdString());
    EXPECT_EQ(text("moment"), data::DisplayText("2026-12-13 22:44:13", data::oid::kTimestamp).toStdString());
    EXPECT_EQ(text("moment"), "13.12.2026 22:44:13");
    EXPECT_EQ(text("minute"), "13.12.2026 22:44");
    EXPECT_EQ(text("time"), "22:44");
  }
  QLocale::setDefault(kept);
}

TEST(MaximizedPlacement, BelowTheMainWindowOrAtTheFixedPlace) {
  const QRect work(0, 0, 1280, 1000);
  // With no main window, the placement is at the fixed y 500, 600 high and the full work width.
  EXPECT_EQ(comunits::MaximizedPlacement(nullptr, work), QRect(0, 500, 1280, 600));
  QWidget main;
  main.setGeometry(0, 0, 800, 120);
  // With a main window, the placement begins at the bottom of the main frame and fills the rest of
  // the work area's height.
  const int top = main.frameGeometry().top() + main.frameGeometry().height();
  EXPECT_EQ(comunits::MaximizedPlacement(&main, work), QRect(0, top, 1280, 1000 - top));
}

}  // namespace
}  // namespace jvr::test
