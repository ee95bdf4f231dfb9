/*
 * Tests how a query's sort order is saved to an INI file and restored from it. Each order is keyed
 * by the owner's and dataset's object names plus a check value over the SQL text. The first tests
 * cover the pure helpers: the check value, key building, splitting comma text and checking items
 * against field names. The fixture then uses a live framework session, where the query's FIELD
 * macro holds the order. Restoring runs before Open and saving runs after a change. Orders that
 * fail the field check, or that the server refuses, are reported and deleted, and a per-schema
 * SAVE switch turns the whole store off.
 */
#include <gtest/gtest.h>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/sortorders/ComFormGFG.h"
#include "platform/text/IniFile.h"
#include "tests/ComUnits/FrameworkDb.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

// The two SQL texts that differ only by "\n" versus "\r\n" must give the same value, so the line
// ending does not count.
TEST(OrderKey, CheckValueOverTheSqlTextLines) {
  const struct {
    const char* sql;
    const char* value;
  } cases[] = {
      {"A", "0040"},
      {"Я", "00E2"},
      {"select 1\nfrom dual", "00FC"},
      {"select 1\r\nfrom dual", "00FC"},
      {"SELECT * FROM client\n&ORDER &FIELD", "0074"},
  };
  // The SQL is decoded as UTF-8 so that the Cyrillic case reaches the check as one character.
  for (const auto& c : cases) EXPECT_EQ(comunits::OrderCheckValue(QString::fromUtf8(c.sql)), c.value) << c.sql;
}

TEST(OrderKey, OwnerQueryAndCheckValueWithMacrosUnexpanded) {
  QObject form;
  form.setObjectName("fmRequests");
  data::DataSet query(&form);
  query.setObjectName("OraQuery1");
  query.SetSql("SELECT * FROM &shema\n&ORDER &FIELD");
  query.SetMacro("shema", "jvr_exch.v_x");
  // The check value is taken over the raw SQL with "&shema" still in it, even though the macro has
  // a value, so setting macros never changes the key.
  EXPECT_EQ(comunits::SortOrders::GetOrderKey(query), "fmRequests.OraQuery1.0033");
  data::DataSet alone;
  alone.setObjectName("q");
  alone.SetSql("A");
  // With no owner the key has only two parts: the dataset name and the check value.
  EXPECT_EQ(comunits::SortOrders::GetOrderKey(alone), "q.0040");
}

TEST(OrderKey, CommaTextItems) {
  // Spaces and commas both split items, so "DESC" becomes an item of its own. A quoted item keeps
  // its inner space, and empty text gives no items.
  EXPECT_EQ(comunits::SplitCommaText("NAME DESC, ID"), (QStringList{"NAME", "DESC", "ID"}));
  EXPECT_EQ(comunits::SplitCommaText("\"A B\",C"), (QStringList{"A B", "C"}));
  EXPECT_EQ(comunits::SplitCommaText(""), QStringList());
}

// "ID" is part of both "CLIENT_ID" and "ID_X" yet is refused, because each item must equal a whole
// field name. Lower-case items come back upper-cased and joined, with DESC attached to the field
// before it.
TEST(OrderKey, ASavedOrderIsCheckedItemByItemAsWholeNames) {
  const QStringList fields{"CLIENT_ID", "NAME", "ID_X"};
  const struct {
    QStringList items;
    const char* order;
    const char* bad;
  } cases[] = {
      {{"NAME", "DESC", "CLIENT_ID"}, "NAME DESC, CLIENT_ID", ""},
      {{"name", "desc"}, "NAME DESC", ""},
      {{"ID"}, "", "ID"},
      {{"NAME", "1;DROP"}, "", "1;DROP"},
      {{}, "", ""},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that every case starts with bad empty.
    QString bad;
    EXPECT_EQ(comunits::SortOrders::CheckedOrder(c.items, fields, bad), c.order);
    EXPECT_EQ(bad, c.bad);
  }
}

// The query is a child of form, which is declared after session, so the query is destroyed before
// the session it points to. dir is declared before orders, so the INI folder exists when orders is
// built.
class SortOrdersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::ConnectFramework();
    form.setObjectName("fmClients");
    query = new data::DataSet(&form);
    query->setObjectName("OraQuery1");
    query->SetSession(session.get());
    query->SetSql("SELECT * FROM client\n&ORDER &FIELD");
    // The designed order is "ORDER BY ID". Tests change only the FIELD macro to vary it.
    query->SetMacro("ORDER", "ORDER BY");
    query->SetMacro("FIELD", "ID");
  }
  std::vector<int> Ids() {
    std::vector<int> ids;
    // Column 0 holds the client id, so the vector records the row order the query returned.
    for (int r = 0; r < query->RecordCount(); ++r) ids.push_back(query->Value(r, 0).toInt());
    return ids;
  }
  std::string Section() { return comunits::GetOrderBySection("jvr_exch", "prog"); }

  std::unique_ptr<db::Session> session;
  test::TempDir dir;
  comunits::SortOrders orders{dir / "ComFormGFG.INI", "prog"};
  QObject form;
  data::DataSet* query = nullptr;
  QString reported;
  // Keeps only the last message, so a test that needs one report per restore clears reported
  // first.
  comunits::SortOrders::BadOrderReport report = [this](const QString& m) { reported = m; };
};

TEST_F(SortOrdersTest, OpeningWritesTheDefaultAndClosingSavesTheChangedOrder) {
  const QString key = comunits::SortOrders::GetOrderKey(*query);
  EXPECT_EQ(key, "fmClients.OraQuery1.0074");
  // The first restore of a key stores the designed FIELD value as the default order.
  orders.RestoreSortOrder(*query, "jvr_exch", report);
  QString value;
  ASSERT_TRUE(orders.ReadDefOrderBy("jvr_exch", key, value));
  EXPECT_EQ(value, "ID");
  query->SetMacro("FIELD", "NAME DESC, ID");
  orders.SaveSortOrders({query}, "jvr_exch");
  // Saving an order that differs from the default removes the default entry and stores the new
  // order under the OrderBy section. The section name is the upper-cased schema, then the program,
  // then OrderBy.
  EXPECT_FALSE(orders.ReadDefOrderBy("jvr_exch", key, value));
  ASSERT_TRUE(orders.ReadOrderBy("jvr_exch", key, value));
  EXPECT_EQ(value, "NAME DESC, ID");
  EXPECT_EQ(text::IniFile(dir / "ComFormGFG.INI").ReadString("JVR_EXCH/prog/OrderBy", key.toStdString()),
            "NAME DESC, ID");

  // Next time: the saved order is in force before the query opens.
  query->SetMacro("FIELD", "ID");
  orders.RestoreSortOrder(*query, "jvr_exch", report);
  query->Open();
  // The saved "NAME DESC, ID" is already in the FIELD macro when Open runs, so rows come back in
  // descending name order.
  EXPECT_EQ(Ids(), (std::vector<int>{1, 10, 11, 3, 2}));
  // Back at the opening order: the saved one is removed.
  query->SetMacro("FIELD", "ID");
  orders.SaveSortOrder(*query, "jvr_exch");
  EXPECT_FALSE(orders.ReadOrderBy("jvr_exch", key, value));
  // No restore in this test found a bad order.
  EXPECT_TRUE(reported.isEmpty());
}

// A calculated field is there before the first open; the saved order is still checked against the
// query's data fields as the server describes them.
TEST_F(SortOrdersTest, ASavedOrderIsCheckedAgainstTheServersFieldsWhenCalculatedOnesAreAlreadyThere) {
  query->AddDecodedField("NAME");
  const QString key = comunits::SortOrders::GetOrderKey(*query);
  orders.WriteOrderBy("jvr_exch", key, "NAME DESC, ID");
  // NAME is now both a calculated field and a server field, and the check still accepts it.
  orders.RestoreSortOrder(*query, "jvr_exch", report);
  EXPECT_TRUE(reported.isEmpty()) << reported.toStdString();
  query->Open();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 10, 11, 3, 2}));
}

TEST_F(SortOrdersTest, ASavedOrderNamingNoWholeFieldIsReportedAndDeleted) {
  const QString key = comunits::SortOrders::GetOrderKey(*query);
  // "ID_CLIENT" is no whole field, and "NAM" is only a prefix of NAME.
  for (const char* saved : {"ID_CLIENT", "NAME; DROP TABLE client", "AMOUNT DESC, NAM"}) {
    orders.WriteOrderBy("jvr_exch", key, saved);
    reported.clear();
    orders.RestoreSortOrder(*query, "jvr_exch", report);
    QString value;
    EXPECT_FALSE(orders.ReadOrderBy("jvr_exch", key, value)) << saved;
    EXPECT_EQ(query->MacroValue("FIELD"), "ID");
  }
  // Only the last case's report is left, and it names the query together with the failing item.
  EXPECT_EQ(reported, "TBaseForm.NotFindFieldForOrder: Некорректное поле \"OraQuery1.NAM\" для сортировки");
  query->Open();
  // With every saved order deleted, Open uses the designed ORDER BY ID.
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 10, 11}));
}

TEST_F(SortOrdersTest, AnUndescribableQueryKeepsItsOrderUntilItsFirstOpenFailsOnIt) {
  // The table macro is filled only later: the server cannot describe the query at restore time.
  query->SetSql("SELECT * FROM &tab WHERE client_type = :type\n&ORDER &FIELD");
  const QString key = comunits::SortOrders::GetOrderKey(*query);
  orders.WriteOrderBy("jvr_exch", key, "AMOUNT");
  orders.RestoreSortOrder(*query, "jvr_exch", report);
  QString value;
  EXPECT_TRUE(orders.ReadOrderBy("jvr_exch", key, value));  // not wrongly deleted
  query->SetParam("type", db::Value(std::int64_t{1}));
  query->SetMacro("tab", "client");
  query->Open();
  // After the server accepted it, the saved AMOUNT order gave this row order for type 1.
  EXPECT_EQ(Ids(), (std::vector<int>{11, 3, 1}));
  EXPECT_TRUE(orders.ReadOrderBy("jvr_exch", key, value));

  // A saved order that the server refuses at that first open goes, and the designed order is used.
  query->Close();
  query->SetMacro("FIELD", "ID");
  // Emptying the table macro again makes the query undescribable, so the restore cannot reject
  // NO_SUCH_COLUMN beforehand.
  query->SetMacro("tab", "");
  orders.WriteOrderBy("jvr_exch", key, "NO_SUCH_COLUMN");
  orders.RestoreSortOrder(*query, "jvr_exch", report);
  query->SetMacro("tab", "client");
  query->Open();
  // The open that fails on the saved order falls back to the designed ID order, deletes the saved
  // entry and resets FIELD.
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 11}));
  EXPECT_FALSE(orders.ReadOrderBy("jvr_exch", key, value));
  EXPECT_EQ(query->MacroValue("FIELD"), "ID");
}

TEST_F(SortOrdersTest, NothingIsReadOrWrittenForASchemaThatDoesNotSave) {
  // SAVE=0 in the schema's own ORDERBY section turns saving off for that schema only, and other
  // schemas stay on.
  text::IniFile(dir / "ComFormGFG.INI").WriteString("JVR_EXCH_ORDERBY", "SAVE", "0");
  EXPECT_FALSE(orders.IsSaveOrderBy("jvr_exch"));
  EXPECT_TRUE(orders.IsSaveOrderBy("other"));
  query->SetMacro("FIELD", "NAME");
  orders.SaveSortOrders({query}, "jvr_exch");
  QString value;
  EXPECT_FALSE(orders.ReadOrderBy("jvr_exch", comunits::SortOrders::GetOrderKey(*query), value));
}

TEST(ComFormGfgFile, LivesInTheUsersConfigFolder) {
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg-x", 1);
  // XDG_CONFIG_HOME is used when set. Otherwise the path falls back to HOME/.config, and both end
  // in jvr/ComFormGFG.INI.
  EXPECT_EQ(comunits::ComFormGfgIniPath(), "/tmp/cfg-x/jvr/ComFormGFG.INI");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(comunits::ComFormGfgIniPath(), "/home/u/.config/jvr/ComFormGFG.INI");
}

}  // namespace
}  // namespace jvr
