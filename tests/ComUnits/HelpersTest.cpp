/*
 * Tests for the helper functions: SQL quoting, schema renaming, binding a schema to every dataset
 * of a form, message captions, the flags read from Settings.ini and Debug.ini, the check-mark rule
 * per field type, and the mirroring of check marks to the database. CheckMirrorTest opens a query
 * on the framework database whose SQL uses the GUID_SERVICE and Shema macros, after it deletes the
 * mirror rows for guid G1, so each test starts with none. It routes message boxes into shown and
 * settings into a temporary folder, and TearDown resets both.
 */
#include <gtest/gtest.h>

#include "ComUnits/data/CheckMark.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "tests/ComUnits/FrameworkDb.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr {
namespace {

TEST(Helpers, QuoteSqlTextDoublesSingleQuotesOnce) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"O'Brien", "O''Brien"}, {"O''Brien", "O''Brien"}, {"'a''b'", "''a''b''"}, {"", ""}, {"Ёж", "Ёж"}};
  for (const auto& c : cases)
    EXPECT_EQ(comunits::QuoteSQLText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Helpers, SchemaNameReplacesThePartBeforeTheFirstDot) {
  const struct {
    const char* name;
    const char* out;
  } cases[] = {{"OLD.PKG", "NEW.PKG"}, {"OLD.PKG.PROC", "NEW.PKG.PROC"}, {".PKG", "NEW.PKG"}};
  for (const auto& c : cases) {
    QString name = c.name;
    comunits::fSetShemaName(name, "NEW");
    EXPECT_EQ(name, c.out);
  }
  QString bare = "PKG";
  try {
    // A name with no dot cannot take a schema, so the call throws invalid_argument.
    comunits::fSetShemaName(bare, "NEW");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"PKG\"");
  }
}

TEST(Helpers, SchemaBindingTakesOnlyIdentifiersAndRaisesWhereverErrorsAreShown) {
  std::vector<comunits::ShownMessage> shown;
  comunits::SetMessageBoxSink([&](const comunits::ShownMessage& m) { shown.push_back(m); });
  QObject form;
  auto* query = new data::DataSet(&form);
  query->setObjectName("OraQuery1");
  query->SetSql("SELECT * FROM &Shema.v_x");
  auto* proc = new data::DataSet(&form);
  proc->setObjectName("ospList");
  proc->SetRoutine("OLD.PKG.LIST");
  auto* tagged = new data::DataSet(&form);
  tagged->SetSql("SELECT * FROM &Shema.v_y");
  // A dataset whose tag property is 1 is passed over by fSetShema.
  tagged->setProperty("tag", 1);

  comunits::fSetShema(&form, "jvr_exch");
  // The macro is written "&Shema" in the SQL and read back as "SHEMA", so macro names ignore
  // letter case.
  EXPECT_EQ(query->MacroValue("SHEMA"), "jvr_exch");
  // A dataset that runs a routine has the schema part of the routine name replaced.
  EXPECT_EQ(proc->Routine(), "jvr_exch.PKG.LIST");
  EXPECT_EQ(tagged->MacroValue("SHEMA"), "");
  // Both settings of ShowSchemaErrors throw; only true also shows a message.
  for (const bool show : {true, false}) {
    comunits::ShowSchemaErrors = show;
    shown.clear();
    try {
      // A name with a semicolon and a space is no plain identifier, and the error names the first
      // dataset.
      comunits::fSetShema(&form, "x; drop table t");
      ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(),
                   "OraQuery1: Component: OraQuery1:\nthe schema name \"x; drop table t\" is not a plain identifier");
    }
    EXPECT_EQ(shown.size(), show ? 1u : 0u);
    try {
      // An empty schema name gets its own message.
      comunits::fSetShema(&form, "");
      ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "uOraFunctions.fSetShema: \r\nSchema is not define");
    }
  }
  // The failed calls did not touch the schema bound before.
  EXPECT_EQ(query->MacroValue("SHEMA"), "jvr_exch");
  // ShowSchemaErrors and the sink are global, so both are put back for later tests.
  comunits::ShowSchemaErrors = true;
  comunits::SetMessageBoxSink(nullptr);
}

TEST(Helpers, MessageKindsHaveTheirCaptions) {
  EXPECT_EQ(comunits::MessageKindCaption(0), "Подтверждение");
  // Kinds 0 and 3 share a caption, and a kind with no caption, such as 7, gives the empty string.
  EXPECT_EQ(comunits::MessageKindCaption(3), "Подтверждение");
  EXPECT_EQ(comunits::MessageKindCaption(1), "Ошибка");
  EXPECT_EQ(comunits::MessageKindCaption(2), "Извещение");
  EXPECT_EQ(comunits::MessageKindCaption(7), "");
  EXPECT_TRUE(comunits::HasHighChars("Имя"));
  EXPECT_FALSE(comunits::HasHighChars("Name"));
  comunits::TAccessList list;
  list.Add([](bool) {});
  try {
    (void)list.GetItems(1);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "uComFunctions;TAccessList.GetItems: Incorrect index: i = 1");
  }
}

TEST(Helpers, SettingsIniDefaultsAndValues) {
  test::TempDir dir;
  comunits::SetSettingsFolder(dir.path());
  // With no files at all: no SQL debugging, the selection is stored, and no Debug.ini.
  EXPECT_FALSE(comunits::IsSQLDebug());
  EXPECT_TRUE(comunits::IsStoreSelect());
  EXPECT_FALSE(comunits::DebugIniExists());
  test::WriteFile(dir / "Settings.ini", "[DBG_SETTINGS]\r\nCAN=1\r\n[COM_SETTINGS]\r\nStoreSelect=0\r\n");
  test::WriteFile(dir / "Debug.ini", "");
  // The values change right after the files are written, so each call reads them again.
  EXPECT_TRUE(comunits::IsSQLDebug());
  EXPECT_FALSE(comunits::IsStoreSelect());
  // Debug.ini counts by being there; an empty file is enough.
  EXPECT_TRUE(comunits::DebugIniExists());
  comunits::SetSettingsFolder({});
}

TEST(CheckMarks, OneRuleByFieldType) {
  const struct {
    data::TypeOid type;
    QVariant value;
    bool checked;
    QVariant set;
  } cases[] = {
      {data::oid::kVarchar, "+", true, "+"},
      {data::oid::kVarchar, "-", false, "+"},
      {data::oid::kBpchar, "1", false, "+"},
      {data::oid::kInt4, 1, true, 1},
      {data::oid::kInt2, 0, false, 1},
      {data::oid::kInt8, 2, false, 1},
      {data::oid::kNumeric, 1.0, true, 1},
      {data::oid::kFloat8, 0.5, false, 1},
      {data::oid::kBool, true, true, true},
      {data::oid::kBool, false, false, true},
      {data::oid::kTimestamp, QVariant(), false, QVariant()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data::IsChecked(c.type, c.value), c.checked) << c.type;
    EXPECT_EQ(data::CheckValue(c.type, true), c.set) << c.type;
  }
  // Unchecking writes "-" to a text field and 0 to an integer field.
  EXPECT_EQ(data::CheckValue(data::oid::kVarchar, false), "-");
  EXPECT_EQ(data::CheckValue(data::oid::kInt4, false), 0);
}

class CheckMirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::ConnectFramework();
    // Removes the mirror rows of guid G1 left by earlier runs, so Mirrored() starts at 0.
    session->Execute("DELETE FROM jvr_exch.temp_select_order_lines WHERE guid_service = 'G1'");
    query.setObjectName("qryOrders");
    query.SetSession(session.get());
    query.SetSql(
        "SELECT id::text AS rowid_query, rcheck, isvisible, active FROM client WHERE '&GUID_SERVICE' <> '' ORDER BY "
        "id");
    query.SetMacro("GUID_SERVICE", "G1");
    query.SetMacro("Shema", "jvr_exch");
    query.Open();
    comunits::SetMessageBoxSink([this](const comunits::ShownMessage& m) { shown.push_back(m); });
    comunits::SetSettingsFolder(dir.path());
  }
  void TearDown() override {
    comunits::SetMessageBoxSink(nullptr);
    comunits::SetSettingsFolder({});
  }
  // Counts the mirror rows stored for guid G1.
  long long Mirrored() {
    return session->Query("SELECT count(*) n FROM jvr_exch.temp_select_order_lines WHERE guid_service = 'G1'")
        .First("N")
        .AsInt();
  }
  std::unique_ptr<db::Session> session;
  data::DataSet query;
  std::vector<comunits::ShownMessage> shown;
  test::TempDir dir;
};

TEST_F(CheckMirrorTest, MarksArePostedThenMirroredAndUncheckingAnUncheckedRowChangesNothing) {
  // The query has the shape that makes marks mirrored.
  ASSERT_TRUE(comunits::IsSelectMirrorQuery(query));
  const int rcheck = query.FieldIndex("RCHECK");
  // Checking posts the row and returns it to Browse, then stores one mirror row.
  comunits::SetCheckFldValue(&query, rcheck, true);  // row 1 had "-"
  EXPECT_EQ(query.FieldValue("RCHECK").toString(), "+");
  EXPECT_EQ(query.State(), data::DataSetState::Browse);
  EXPECT_EQ(Mirrored(), 1);
  comunits::SetCheckFldValue(&query, rcheck, false);
  EXPECT_EQ(Mirrored(), 0);
  // Unchecking a row that is already unchecked changes no mirror row.
  comunits::SetCheckFldValue(&query, rcheck, false);  // already unchecked
  EXPECT_EQ(Mirrored(), 0);
  const int active = query.FieldIndex("ACTIVE");
  // An ACTIVE change is posted with no message shown.
  comunits::SetCheckFldValue(&query, active, false);
  EXPECT_FALSE(query.FieldValue("ACTIVE").toBool());
  EXPECT_TRUE(shown.empty());
}

TEST_F(CheckMirrorTest, AFailedMirrorTakesTheMarkBackAndShowsWhy) {
  // In this schema the mirror procedure cannot be run, so each mirror call fails.
  query.SetMacro("Shema", "jvr_fwtest");  // no TEMP_SELECT_PACK there
  comunits::SetCheckFldValue(&query, query.FieldIndex("ISVISIBLE"), true);
  // The failed mirror puts the old mark back, 0.
  EXPECT_EQ(query.FieldValue("ISVISIBLE").toInt(), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_EQ(shown[0].kind, 2);
  EXPECT_TRUE(shown[0].text.startsWith(
      "uComFunctions.Set_ORDER_LINES_REPORT: Error execution TEMP_SELECT_PACK.INS_ORDER_LINES_REPORT:\n"))
      << shown[0].text.toStdString();
  // The message ends with the setting that turned mirroring on, so the user can see how to turn it
  // off.
  EXPECT_TRUE(shown[0].text.endsWith("\n\"Settings.ini\": [COM_SETTINGS] StoreSelect=1"));
  // Without StoreSelect nothing is mirrored.
  test::WriteFile(dir / "Settings.ini", "[COM_SETTINGS]\nStoreSelect=0\n");
  comunits::SetCheckFldValue(&query, query.FieldIndex("ISVISIBLE"), true);
  EXPECT_EQ(query.FieldValue("ISVISIBLE").toInt(), 1);
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace jvr
