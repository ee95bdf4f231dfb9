/*
 * Tests the data set the grids read from, against the framework test database whose client table
 * holds IDs 1, 2, 3, 10 and 11. The fixture opens a session and sets up clients through the shared
 * helper. Each test exercises one part of the data set: parameter binding, typed fields and
 * display texts, client-side filter expressions and their errors, cursor moves, bookmarks, Locate
 * and Refresh. Others cover decoded text columns, master and detail, server filters built into the
 * SQL, prepared descriptions, routines for reading, posting and deleting, signal lifetimes, and
 * the item model that keeps views in step.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QLocale>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"
#include "ComUnits/data/FieldValue.h"
#include "ComUnits/data/FilterExpression.h"
#include "platform/db/DbError.h"
#include "tests/ComUnits/FrameworkDb.h"

namespace jvr::data {
namespace {

// Reads the field at every row the data set currently shows, so the list follows an active filter.
std::vector<int> Ids(const DataSet& ds, const char* field = "ID") {
  std::vector<int> ids;
  const int f = ds.FieldIndex(field);
  for (int r = 0; r < ds.RecordCount(); ++r) ids.push_back(ds.Value(r, f).toInt());
  return ids;
}

class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::ConnectFramework();
    test::SetUpClientQuery(clients, *session);
  }
  std::unique_ptr<db::Session> session;
  DataSet clients;
};

TEST_F(DataSetTest, NamedParametersBindBesideCastsAndQuotedColons) {
  DataSet ds;
  ds.SetSession(session.get());
  // The cast created::date, the quoted ':low' and the upper-case :LOW must not upset binding. One
  // SetParam("LOW") binds both :low and :LOW, the cast stays SQL, and the quoted text comes back
  // unchanged. With LOW = 2 the rows are 2 <= id < 11: 2, 3 and 10.
  ds.SetSql(
      "SELECT id, created::date AS day, ':low' AS literal FROM client WHERE id >= :low AND id < :LOW::integer + 9 "
      "ORDER BY id");
  ds.SetParam("LOW", 2);
  ds.Open();
  EXPECT_EQ(Ids(ds), (std::vector<int>{2, 3, 10}));
  // Field names come back upper-case.
  EXPECT_EQ(ds.FieldNames(), (QStringList{"ID", "DAY", "LITERAL"}));
  EXPECT_EQ(ds.Field(1).type, oid::kDate);
  EXPECT_EQ(ds.DisplayText(0, 1), "01.02.2024");
  EXPECT_EQ(ds.Value(0, 2).toString(), ":low");
}

TEST(DisplayText, FractionalNumbersFollowTheLocaleWithTheServersDigitsAndDatesStayDayFirst) {
  // Numerics keep every digit the server sent, 17 integer digits here; only the grouping and the
  // decimal sign change. A value under 1000 has nothing to group, float8 in exponent form and NaN
  // stay as sent, int4 codes are not grouped, and dates show day first in both locales.
  const struct {
    QLocale locale;
    const char* text;
    TypeOid type;
    QString shown;
  } cases[] = {
      {QLocale(QLocale::Russian, QLocale::Russia), "1234.50", oid::kNumeric, QString("1\u00A0234,50")},
      {QLocale(QLocale::Russian, QLocale::Russia), "-1234567.5", oid::kNumeric, QString("-1\u00A0234\u00A0567,5")},
      {QLocale(QLocale::Russian, QLocale::Russia), "12345678901234567.25", oid::kNumeric,
       QString("12\u00A0345\u00A0678\u00A0901\u00A0234\u00A0567,25")},
      {QLocale(QLocale::Russian, QLocale::Russia), "950", oid::kNumeric, "950"},
      {QLocale(QLocale::Russian, QLocale::Russia), "2.5", oid::kFloat8, "2,5"},
      {QLocale(QLocale::Russian, QLocale::Russia), "1e+20", oid::kFloat8, "1e+20"},
      {QLocale(QLocale::Russian, QLocale::Russia), "NaN", oid::kNumeric, "NaN"},
      {QLocale(QLocale::Russian, QLocale::Russia), "12345", oid::kInt4, "12345"},  // codes are not grouped
      {QLocale(QLocale::Russian, QLocale::Russia), "2026-11-14", oid::kDate, "14.11.2026"},
      {QLocale::c(), "1234.50", oid::kNumeric, "1234.50"},
      {QLocale::c(), "2026-11-14 09:05:00", oid::kTimestamp, "14.11.2026 09:05:00"},
  };
  // QLocale() copies the current default so it can be restored after the cases change it. Each
  // case sets the default because the expected text follows it.
  const QLocale before;
  for (const auto& c : cases) {
    QLocale::setDefault(c.locale);
    EXPECT_EQ(DisplayText(c.text, c.type), c.shown) << c.text << " " << c.locale.name().toStdString();
  }
  QLocale::setDefault(before);
}

// A column given its decimal places shows every number at them, in the locale's form, keeping the
// server's digits where it pads them; a text that is no plain number stays as it is.
TEST(DisplayText, AColumnWithItsDecimalPlacesShowsEveryNumberAtThem) {
  // 1234.567 at 2 places rounds to 1 234,57 and -3. pads to -3,00. 7.25 at 0 places drops to 7,
  // and -1 places leaves the digits as sent, so 2.5 stays 2,5.
  const struct {
    const char* text;
    int decimals;
    QString shown;
  } cases[] = {{"1", 2, "1,00"},
               {"2.5", 2, "2,50"},
               {"-3.", 2, "-3,00"},
               {"1234.567", 2, QString("1\u00A0234,57")},
               {"12345678901234567.25", 2, QString("12\u00A0345\u00A0678\u00A0901\u00A0234\u00A0567,25")},
               {"7.25", 0, "7"},
               {"7", 0, "7"},
               {"NaN", 2, "NaN"},
               {"2.5", -1, "2,5"}};
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  for (const auto& c : cases) EXPECT_EQ(DisplayText(c.text, oid::kNumeric, false, c.decimals), c.shown) << c.text;
  QLocale::setDefault(before);
}

// A column of dates shows a date-time with no time of day as its date, and one with a time whole;
// other columns always show the time. Dialogs write numbers as the grids do.
TEST(DisplayText, AColumnOfDatesShowsMidnightAsTheDateAloneAndDialogsWriteNumbersAsTheGrids) {
  // midnightAsDate matters only for a timestamp whose time part is exactly zero; one second past
  // midnight shows the whole value.
  const struct {
    const char* text;
    TypeOid type;
    bool midnightAsDate;
    QString shown;
  } cases[] = {{"2026-11-14 00:00:00", oid::kTimestamp, true, "14.11.2026"},
               {"2026-11-14 00:00:01", oid::kTimestamp, true, "14.11.2026 00:00:01"},
               {"2026-11-14 09:05:00", oid::kTimestamp, true, "14.11.2026 09:05:00"},
               {"2026-11-14 00:00:00", oid::kTimestamp, false, "14.11.2026 00:00:00"},
               {"2026-11-14", oid::kDate, false, "14.11.2026"},
               {"1234.5", oid::kNumeric, true, "1234.5"}};
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayText(c.text, c.type, c.midnightAsDate), c.shown) << c.text << " " << c.midnightAsDate;
  }
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  // LocaleNumber groups and sets decimals by the default locale, so 9999 at 0 places becomes 9
  // 999; a text integer is grouped the same way.
  EXPECT_EQ(LocaleNumber(9999.0, 0), QString("9\u00A0999"));
  EXPECT_EQ(LocaleNumber(2.5, 2), "2,50");
  EXPECT_EQ(LocaleNumber("-2147483648"), QString("-2\u00A0147\u00A0483\u00A0648"));
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(LocaleNumber(2.5, 2), "2.50");
  QLocale::setDefault(before);
}

TEST_F(DataSetTest, FieldsCarryTheServersTypesAndValuesComeTyped) {
  clients.Open();
  // Field lookup ignores case, while serverName keeps the name as the server sent it.
  const FieldDef& amount = clients.FieldByName("amount");
  EXPECT_EQ(amount.type, oid::kNumeric);
  EXPECT_EQ(amount.serverName, "amount");
  EXPECT_EQ(clients.FieldByName("ACTIVE").type, oid::kBool);
  EXPECT_EQ(clients.FieldByName("CREATED").type, oid::kTimestamp);
  EXPECT_EQ(clients.Value(0, clients.FieldIndex("AMOUNT")).toDouble(), 10.5);
  EXPECT_EQ(clients.Value(0, clients.FieldIndex("CREATED")).toDateTime().toString("yyyy-MM-dd hh:mm:ss"),
            "2024-01-15 10:00:00");
  // Row 2 is ID 3, the one client with no creation time.
  EXPECT_TRUE(clients.IsNull(2, clients.FieldIndex("CREATED")));
  EXPECT_EQ(clients.FieldValue("NAME").toString(), "Иванов");
  try {
    (void)clients.FieldByName("NOPE");
    FAIL();
  } catch (const std::out_of_range& e) {
    // The lookup error names the data set as qryClients and the field as asked.
    EXPECT_STREQ(e.what(), "qryClients: Field 'NOPE' not found");
  }
}

TEST_F(DataSetTest, ClientFilterTextsKeepTheRowsTheyName) {
  clients.Open();
  const struct {
    const char* filter;
    std::vector<int> ids;
  } cases[] = {
      {"CLIENT_TYPE = 1", {1, 3, 11}},
      {"(CLIENT_TYPE = 1 OR CLIENT_TYPE = 2) AND RCHECK = '+'", {2, 3}},
      {"client_type = 2 and rcheck = '-'", {10}},
      {"RCHECK = '-'", {1, 10, 11}},
      {"ISVISIBLE = 1", {2, 3}},
      {"NOT (ID > 2)", {1, 2}},
      {"ID <> 3 AND NOT ACTIVE = 1", {2, 11}},
      {"NAME = 'O''Brien'", {2}},
      {"NAME = 'Иванов' OR NAME = 'Zeta'", {1, 11}},
      {"NAME = '\\u03A9mega'", {3}},
      {"AMOUNT >= 10.5", {1, 2, 10}},
      {"AMOUNT < 6", {3, 11}},
      {"CREATED IS NULL", {3}},
      {"CREATED IS NOT NULL AND ID <= 2", {1, 2}},
      {"[ID] = 10", {10}},
      {"ID > 100", {}},
      {"2 < ID", {3, 10, 11}},
      {"10 = ID OR 1.0 = ID", {1, 10}},
      {"ID < 2.5 AND ID <> 1", {2}},
      {"ID >= 1e1", {10, 11}},
      {"CLIENT_TYPE > -1 AND CLIENT_TYPE != 2", {1, 3, 11}},
      {"ID = '10'", {10}},
      {"ID > 1 AND CLIENT_TYPE = 1 AND ISVISIBLE = 0", {11}},
  };
  // While filtering is on, SetFilter takes effect at once; turning filtering off shows all five
  // rows again.
  clients.SetFiltered(true);
  for (const auto& c : cases) {
    clients.SetFilter(c.filter);
    EXPECT_EQ(Ids(clients), c.ids) << c.filter;
  }
  clients.SetFiltered(false);
  EXPECT_EQ(Ids(clients), (std::vector<int>{1, 2, 3, 10, 11}));
}

TEST_F(DataSetTest, BadFilterTextsAreRefusedWithWhereAndTheViewStays) {
  clients.Open();
  clients.SetFilter("ID = 1");
  clients.SetFiltered(true);
  // Positions count from 1 and point at the offending character, or one past the end when the text
  // stops short: "ID = " has 5 characters, so the missing operand is at 6.
  const struct {
    const char* filter;
    const char* message;
  } cases[] = {
      {"ID = ", "Filter expression \"ID = \": expected a field, a number or a text at position 6"},
      {"(ID = 1", "Filter expression \"(ID = 1\": expected \")\" at position 8"},
      {"NAME = 'x", "Filter expression \"NAME = 'x\": unterminated text at position 8"},
      {"ID = 1 DROP", "Filter expression \"ID = 1 DROP\": unexpected \"DROP\" at position 8"},
      {"ID; DELETE", "Filter expression \"ID; DELETE\": unexpected \";\" at position 3"},
      {"NOSUCH = 1", "Filter expression \"NOSUCH = 1\": Field 'NOSUCH' not found"},
  };
  for (const auto& c : cases) {
    try {
      clients.SetFilter(c.filter);
      ADD_FAILURE() << c.filter;
    } catch (const FilterError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // A refused text leaves both the stored filter and the rows of the last good one.
    EXPECT_EQ(clients.Filter(), "ID = 1");
    EXPECT_EQ(Ids(clients), (std::vector<int>{1}));
  }
}

TEST_F(DataSetTest, PostedRowThatNoLongerMatchesLeavesTheViewAndTheCursorStaysInPlace) {
  clients.Open();
  clients.SetFilter("RCHECK = '-'");
  clients.SetFiltered(true);
  ASSERT_EQ(Ids(clients), (std::vector<int>{1, 10, 11}));
  // Checking every row the way the selection loop does: no Next, the posted row leaves.
  int posts = 0;
  clients.First();
  // Each Post takes the row out of the view and the cursor lands on the next one, so the loop
  // never calls Next. posts < 10 only bounds the loop should the view not empty.
  while (!clients.IsEmpty() && posts < 10) {
    clients.Edit();
    clients.SetFieldValue("RCHECK", "+");
    clients.Post();
    ++posts;
    // The first post removes ID 1, leaving the cursor on ID 10.
    if (posts == 1) {
      EXPECT_EQ(clients.FieldValue("ID").toInt(), 10);
    }
  }
  EXPECT_EQ(posts, 3);
  clients.SetFiltered(false);
  EXPECT_EQ(Ids(clients), (std::vector<int>{1, 2, 3, 10, 11}));
  for (int r = 0; r < clients.RecordCount(); ++r) EXPECT_EQ(clients.DisplayText(r, clients.FieldIndex("RCHECK")), "+");
  // Local updates: the server did not change.
  EXPECT_EQ(session->Query("SELECT count(*) n FROM client WHERE rcheck = '+'").First("N").AsInt(), 2);
}

TEST_F(DataSetTest, BookmarksSurviveFilterChangesInsertsAndDeletes) {
  clients.Open();
  ASSERT_TRUE(clients.Locate("ID", {10}));
  const Bookmark b10 = clients.GetBookmark();
  clients.SetFilter("CLIENT_TYPE = 1");
  clients.SetFiltered(true);
  // ID 10 has client type 2. Its bookmark is invalid while the type-1 filter hides it and valid
  // again once filtering stops.
  EXPECT_FALSE(clients.BookmarkValid(b10));
  EXPECT_FALSE(clients.GotoBookmark(b10));
  clients.SetFiltered(false);
  EXPECT_TRUE(clients.BookmarkValid(b10));
  clients.First();
  // Insert puts the new row before the current one, here before ID 1, which makes 99 first in the
  // order checked below.
  clients.Insert();
  clients.SetFieldValue("ID", 99);
  clients.Post();
  ASSERT_TRUE(clients.Locate("ID", {2}));
  ASSERT_TRUE(clients.Delete());
  // The bookmark still finds ID 10 after a row was added in front of it and another removed, so it
  // is not tied to the row's position.
  ASSERT_TRUE(clients.GotoBookmark(b10));
  EXPECT_EQ(clients.FieldValue("ID").toInt(), 10);
  EXPECT_EQ(Ids(clients), (std::vector<int>{99, 1, 3, 10, 11}));
  // While filtered the cursor stays on its row when the row still passes.
  clients.SetFilter("ID >= 10");
  clients.SetFiltered(true);
  EXPECT_EQ(clients.FieldValue("ID").toInt(), 10);
}

TEST_F(DataSetTest, LocateIsExactUnlessAskedAndNeverMovesOnAMiss) {
  clients.Open();
  const struct {
    const char* field;
    QVariant value;
    // The first flag allows a prefix match and the second ignores case. With a prefix match the
    // text "1" finds ID 1, and the number 100 matches the amount of ID 10.
    LocateOptions options;
    int id;  // 0: not found
  } cases[] = {
      {"ID", 1, {}, 1},        {"NAME", "иванов", {}, 0},         {"NAME", "иванов", {false, true}, 1},
      {"NAME", "Аб", {}, 0},   {"NAME", "Аб", {true, false}, 10}, {"ID", "1", {true, false}, 1},
      {"AMOUNT", 100, {}, 10},
  };
  for (const auto& c : cases) {
    // Each case starts on the last row, ID 11, so a miss shows as the cursor staying there.
    clients.Last();
    const bool found = clients.Locate(c.field, {c.value}, c.options);
    EXPECT_EQ(found, c.id != 0) << c.field << " " << c.value.toString().toStdString();
    EXPECT_EQ(clients.FieldValue("ID").toInt(), c.id ? c.id : 11);
  }
}

TEST_F(DataSetTest, RefreshComesBackToTheSameRowByItsWholeKey) {
  // Ordered by name, ID 10 comes before ID 1: a partial match of "1" would land on 10.
  clients.SetMacro("FIELD", "NAME");
  clients.Open();
  ASSERT_EQ(Ids(clients), (std::vector<int>{2, 3, 11, 10, 1}));
  ASSERT_TRUE(clients.Locate("ID", {1}));
  session->Execute("INSERT INTO client (id, name) VALUES (4, 'Aaron')");
  // Refresh reads the rows again and returns to the row by its full key. Aaron sorts first, so ID
  // 1 moves from record 5 to record 6; RecNo counts from 1.
  clients.Refresh();
  EXPECT_EQ(Ids(clients), (std::vector<int>{4, 2, 3, 11, 10, 1}));
  EXPECT_EQ(clients.FieldValue("ID").toInt(), 1);
  EXPECT_EQ(clients.RecNo(), 6);
}

TEST_F(DataSetTest, RefreshAtReadsTheRowsAgainAndGoesToTheKeyElseToTheRowNumber) {
  const struct {
    bool open;
    const char* fields;
    QVariantList values;
    int recNo;
    int id;
  } cases[] = {
      {true, "ID", {3}, 1, 3},           {true, "ID", {99}, 1, 1},   {true, "ID", {99}, 4, 4},
      {true, "ID", {99}, 50, 11},        {true, "", {}, 2, 2},       {true, "ID;NAME", {2, "O'Brien"}, 1, 2},
      {true, "ID;NAME", {2, "x"}, 1, 1}, {false, "ID", {10}, 1, 10}, {true, "", {}, 0, 11},
  };
  // After the insert the rows read 1, 2, 3, 4, 10, 11. A key that is found wins. A missing key
  // falls back to the record number: 4 gives ID 4, and 50 is held to the last row, ID 11. ID;NAME
  // needs both values to match, so 2 with x falls back to record 1. A closed data set is opened by
  // RefreshAt, and 0 with no key ends on ID 11.
  for (const auto& c : cases) {
    // Resetting the rows before each case lets the same ID 4 be inserted again.
    test::ResetFrameworkRows(*session);
    clients.Open();
    clients.Last();
    if (!c.open) clients.Close();
    session->Execute("INSERT INTO client (id, name) VALUES (4, 'Aaron')");
    clients.RefreshAt(c.fields, c.values, c.recNo);
    EXPECT_EQ(Ids(clients), (std::vector<int>{1, 2, 3, 4, 10, 11})) << c.fields << " " << c.recNo;
    EXPECT_EQ(clients.FieldValue("ID").toInt(), c.id) << c.fields << " " << c.recNo;
  }
}

TEST_F(DataSetTest, DecodedFieldsFollowFetchAndPost) {
  session->Execute("UPDATE client SET name = :n WHERE id = 11", db::Params{{"n", "Zeta é"}});
  // AddDecodedField adds a calculated column named after the field with _ANSI. The raw column then
  // reads in escaped form and the added one in the decoded characters.
  clients.AddDecodedField("NAME");
  clients.Open();
  ASSERT_TRUE(clients.Locate("ID", {11}));
  EXPECT_EQ(clients.FieldValue("NAME").toString(), "Zeta \\u00E9");
  EXPECT_EQ(clients.FieldValue("NAME_ANSI").toString(), "Zeta é");
  EXPECT_EQ(clients.FieldByName("NAME_ANSI").kind, FieldKind::Calculated);
  clients.Edit();
  clients.SetFieldValue("NAME", "\\u03A9 ok");
  clients.Post();
  // Posting recomputes the decoded column from the new raw text.
  EXPECT_EQ(clients.FieldValue("NAME_ANSI").toString(), "Ω ok");
  // Added to an open dataset, every row gets its value at once.
  DataSet ds;
  ds.SetSession(session.get());
  ds.SetSql("SELECT id, name FROM client ORDER BY id");
  ds.Open();
  // Given a name of its own and added to an open data set, the column is filled for every row at
  // once; row 2 is ID 3.
  ds.AddDecodedField("NAME", "NAME_W");
  EXPECT_EQ(ds.Value(2, ds.FieldIndex("NAME_W")).toString(), "Ωmega");
}

// A decoded column shows each stored text as the escape rule reads it; NULL and an empty text stay
// NULL; a column of numbers is decoded as its value reads.
TEST_F(DataSetTest, DecodedColumnsReadEveryFormOfStoredText) {
  const struct {
    const char* stored;
    QVariant shown;
  } cases[] = {
      {"'ООО «Альфа» \"Бета\" \\ филиал № 5'", "ООО «Альфа» \"Бета\" \\ филиал № 5"},
      {"'ТОО «\\u049Aазм\\u04B1найгаз»'", "ТОО «\u049Aазм\u04B1найгаз»"},
      {"'\\u005Cu00E9 C:\\dir\\'", "\\u00E9 C:\\dir\\"},
      {"'\\uD83D\\uDE00 ok \\u00ABx\\u00BB'", "\U0001F600 ok «x»"},
      {"'\\uD83D end'", "\uFFFD end"},
      {"NULL", QVariant()},
      {"''", QVariant()},
  };
  // Each case becomes one SELECT numbered by n, so ORDER BY n keeps the case order. x = 1.50 + n
  // gives a number column to decode.
  QStringList rows;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    rows << QString("SELECT %1 AS n, CAST(%2 AS varchar) AS t, 1.50 + %1 AS x").arg(i).arg(cases[i].stored);
  DataSet ds;
  ds.SetSession(session.get());
  ds.SetSql(rows.join(" UNION ALL ") + " ORDER BY n");
  ds.AddDecodedField("T");
  ds.AddDecodedField("X");
  ds.Open();
  ASSERT_EQ(ds.RecordCount(), static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int row = static_cast<int>(i);
    EXPECT_EQ(ds.Value(row, ds.FieldIndex("T_ANSI")), cases[i].shown) << cases[i].stored;
    // A number is decoded as its text: 1.50 + 0 reads 1.5, as QString::number gives it.
    EXPECT_EQ(ds.Value(row, ds.FieldIndex("X_ANSI")).toString(), QString::number(1.5 + row)) << row;
  }
}

TEST_F(DataSetTest, DetailFollowsItsMasterButNotWhileControlsAreDisabled) {
  DataSet logins;
  logins.SetSession(session.get());
  logins.SetSql("SELECT id, login FROM login WHERE client_id = :client_id ORDER BY id");
  logins.SetMaster(&clients, {{"ID", "CLIENT_ID"}});
  // requeries counts every time the detail opens.
  int requeries = 0;
  QObject::connect(&logins, &DataSet::afterOpen, [&] { ++requeries; });
  clients.Open();
  // Opening the master opens the detail for client 1, whose logins are 1 and 2.
  EXPECT_EQ(requeries, 1);
  EXPECT_EQ(Ids(logins), (std::vector<int>{1, 2}));
  clients.Next();
  EXPECT_EQ(requeries, 2);
  EXPECT_EQ(Ids(logins), (std::vector<int>{3}));

  // While controls are disabled the master's moves do not reopen the detail. EnableControls
  // reopens it once, for the row the master ended on: ID 10, with login 4.
  clients.DisableControls();
  clients.First();
  while (!clients.Eof()) clients.Next();
  clients.Locate("ID", {10});
  EXPECT_EQ(requeries, 2);
  clients.EnableControls();
  EXPECT_EQ(requeries, 3);
  EXPECT_EQ(Ids(logins), (std::vector<int>{4}));
  clients.Close();
  // Closing the master closes its detail.
  EXPECT_FALSE(logins.IsActive());
}

TEST_F(DataSetTest, ServerFilterWrapsTheUnionBeforeTheOrderMacrosWithBoundValues) {
  DataSet requests;
  requests.SetSession(session.get());
  // The macros &ORDER and &FIELD are filled after the server filter is placed, so the filter wraps
  // the whole UNION while ORDER BY stays outside.
  requests.SetSql(
      "SELECT 0 AS type_change, dr_request_id AS request_id, client_name, date_of FROM req_dr\n"
      "UNION ALL\n"
      "SELECT 2, oil_request_id, client_name, date_of FROM req_oil\n"
      "&ORDER &FIELD");
  requests.SetMacro("ORDER", "ORDER BY");
  requests.SetMacro("FIELD", "REQUEST_ID DESC");
  // Before any server filter is set FilterSql is empty, unlike the neutral kNoServerFilter it
  // returns after an empty filter.
  EXPECT_EQ(requests.FilterSql(), "");
  requests.SetServerFilter(ServerFilter{{FilterCondition{"CLIENT_NAME", FilterOp::Equal, "Иванов"}}});
  requests.Open();
  EXPECT_EQ(Ids(requests, "REQUEST_ID"), (std::vector<int>{6, 5}));
  // The field name is written lower-case and quoted, and the value is bound as JVR_FLT1 rather
  // than written into the SQL.
  EXPECT_EQ(requests.FilterSql(), "((\"client_name\" = :JVR_FLT1))");
  EXPECT_EQ(requests.EffectiveSql(),
            "SELECT * FROM (\n"
            "SELECT 0 AS type_change, dr_request_id AS request_id, client_name, date_of FROM req_dr\n"
            "UNION ALL\n"
            "SELECT 2, oil_request_id, client_name, date_of FROM req_oil\n"
            "\n) JVR_FILTER WHERE ((\"client_name\" = :JVR_FLT1))\n"
            "ORDER BY REQUEST_ID DESC");

  // Conditions are joined with AND by default: type 2 and a request below 8 leave only 6. With the
  // ServerFilter's second flag set they are joined with OR, so request 5 comes back by its ID
  // alone. % is matched as a plain character, so nothing contains it. Dates are given day first,
  // and an empty filter brings every request back.
  const struct {
    ServerFilter filter;
    std::vector<int> ids;
  } cases[] = {
      {ServerFilter{{FilterCondition{"CLIENT_NAME", FilterOp::Equal, "O'Brien"}}}, {7}},
      {ServerFilter{{FilterCondition{"CLIENT_NAME", FilterOp::Contains, "ва"}}}, {6, 5}},
      {ServerFilter{
           {FilterCondition{"type_change", FilterOp::Equal, "2"}, FilterCondition{"REQUEST_ID", FilterOp::Less, "8"}}},
       {6}},
      {ServerFilter{{FilterCondition{"CLIENT_NAME", FilterOp::StartsWith, "z", true},
                     FilterCondition{"REQUEST_ID", FilterOp::Equal, "5"}},
                    true},
       {8, 5}},
      {ServerFilter{{FilterCondition{"DATE_OF", FilterOp::GreaterOrEqual, "03.01.2024"}}}, {8, 7}},
      {ServerFilter{{FilterCondition{"CLIENT_NAME", FilterOp::Contains, "%"}}}, {}},
      {ServerFilter{}, {8, 7, 6, 5}},
  };
  for (const auto& c : cases) {
    requests.Close();
    requests.SetServerFilter(c.filter);
    requests.Open();
    EXPECT_EQ(Ids(requests, "REQUEST_ID"), c.ids);
  }
  // An empty filter leaves the neutral kNoServerFilter text, which HasServerFilter does not count.
  EXPECT_EQ(requests.FilterSql(), kNoServerFilter);
  EXPECT_FALSE(requests.HasServerFilter());
}

TEST_F(DataSetTest, ServerFilterValuesThatDoNotFitTheFieldAreRefusedBeforeTheServer) {
  clients.Open();
  const struct {
    FilterCondition condition;
    const char* message;
  } cases[] = {
      {{"ID", FilterOp::Equal, "1; DROP TABLE client"},
       "The value \"1; DROP TABLE client\" of the field \"ID\" is not a whole number"},
      {{"AMOUNT", FilterOp::Equal, "ten"}, "The value \"ten\" of the field \"AMOUNT\" is not a number"},
      {{"CREATED", FilterOp::Equal, "yesterday"}, "The value \"yesterday\" of the field \"CREATED\" is not a date"},
      {{"NAME\" = '' OR 1=1 --", FilterOp::Equal, "x"}, "There is no field \"NAME\" = '' OR 1=1 --\""},
  };
  // BuildServerFilter checks each value against its field's type, and each name against the
  // fields, before any SQL is made. Text slipped into a value or a field name raises
  // invalid_argument.
  for (const auto& c : cases) {
    try {
      (void)BuildServerFilter(ServerFilter{{c.condition}}, clients.Fields());
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(DataSetTest, UnopenedQueryTakesItsFieldsFromTheDescription) {
  // Prepare reads the field list from the statement's description without fetching rows.
  clients.Prepare();
  EXPECT_TRUE(clients.Prepared());
  EXPECT_FALSE(clients.IsActive());
  EXPECT_EQ(clients.FieldNames(),
            (QStringList{"ID", "NAME", "CLIENT_TYPE", "RCHECK", "ISVISIBLE", "AMOUNT", "CREATED", "ACTIVE"}));
  clients.Field(1).label = "Имя";
  clients.Open();
  EXPECT_EQ(clients.FieldByName("NAME").DisplayLabel(), "Имя");  // kept over the open

  DataSet untyped;
  untyped.SetSession(session.get());
  // The server cannot tell the type of a parameter used only in IS NULL, so Prepare fails and no
  // fields are left behind.
  untyped.SetSql("SELECT * FROM client WHERE :value IS NULL");
  try {
    untyped.Prepare();
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("could not determine data type of parameter $1"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(untyped.FieldCount(), 0);
}

TEST_F(DataSetTest, RoutineRowSetsReadAnyCursorName) {
  DataSet list;
  list.SetSession(session.get());
  // SetRoutine names the routine and the parameter whose cursor carries the rows, so any cursor
  // name can be used.
  list.SetRoutine("FW_PACK.CLIENT_LIST", "P_GROUP_LIST");
  list.SetParam("P_TYPE", 2);
  list.SetParam("P_GROUP_LIST", db::Null{});  // the cursor is no input
  list.Open();
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 10}));
  EXPECT_EQ(list.FieldNames(), (QStringList{"ID", "NAME", "RCHECK"}));
  list.SetParam("P_TYPE", 3);
  // Refresh reruns with the new P_TYPE; an empty result keeps the three fields.
  list.Refresh();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.FieldCount(), 3);
}

TEST_F(DataSetTest, PostAndDeleteGoThroughNamedRoutinesAndAFailureKeepsTheEdit) {
  // Each pair maps a routine parameter to the field whose current value it receives.
  clients.SetPostRoutine({"FW_PACK.SET_NAME", {{"P_ID", "ID"}, {"P_NAME", "NAME"}}});
  clients.SetDeleteRoutine({"FW_PACK.DEL_CLIENT", {{"P_ID", "ID"}}});
  clients.Open();
  clients.Edit();
  clients.SetFieldValue("NAME", "Сидоров");
  clients.Post();
  EXPECT_EQ(session->Query("SELECT name FROM client WHERE id = 1").First("NAME").AsString(), "Сидоров");
  ASSERT_TRUE(clients.Delete());
  EXPECT_EQ(session->Query("SELECT count(*) n FROM client WHERE id = 1").First("N").AsInt(), 0);
  // After Delete the cursor moves to the next row, ID 2.
  EXPECT_EQ(clients.FieldValue("ID").toInt(), 2);

  clients.SetPostRoutine({"FW_PACK.REFUSE", {{"P_ID", "ID"}}});
  clients.Edit();
  clients.SetFieldValue("NAME", "Kept");
  // A routine that raises makes Post throw. The data set stays in Edit with the typed value, and
  // Cancel brings back the stored O'Brien.
  EXPECT_THROW(clients.Post(), db::DbError);
  EXPECT_EQ(clients.State(), DataSetState::Edit);
  EXPECT_EQ(clients.FieldValue("NAME").toString(), "Kept");
  clients.Cancel();
  EXPECT_EQ(clients.FieldValue("NAME").toString(), "O'Brien");
}

TEST_F(DataSetTest, BeforeDeleteMayKeepTheRow) {
  clients.Open();
  QObject window;
  // The handler sets *abort, so Delete returns false and all five rows remain.
  QObject::connect(&clients, &DataSet::beforeDelete, &window, [](bool* abort) { *abort = true; });
  EXPECT_FALSE(clients.Delete());
  EXPECT_EQ(clients.RecordCount(), 5);
}

TEST_F(DataSetTest, AWindowDestroyedBeforeItsDataSetIsNeverCalledAgain) {
  int calls = 0;
  {
    // Every connection and the calculated field use window as their context. Deleting it drops
    // them, so nothing afterwards counts a call.
    auto* window = new QObject;
    QObject::connect(&clients, &DataSet::afterOpen, window, [&] { ++calls; });
    QObject::connect(&clients, &DataSet::afterScroll, window, [&] { ++calls; });
    QObject::connect(&clients, &DataSet::beforeDelete, window, [&](bool* abort) {
      *abort = true;
      ++calls;
    });
    FieldDef f;
    f.name = "DOUBLE_ID";
    f.type = oid::kInt4;
    clients.AddCalculatedField(f, window, [&calls](const RowView& row) {
      ++calls;
      return row.Value("ID").toInt() * 2;
    });
    delete window;
  }
  clients.Open();
  clients.Next();
  clients.Last();
  // The beforeDelete handler went with the window, so nothing aborts and the delete goes through.
  EXPECT_TRUE(clients.Delete());
  clients.Close();
  EXPECT_EQ(calls, 0);
  clients.Open();
  // DOUBLE_ID stays as a field, but with its function gone it reads null.
  EXPECT_TRUE(clients.IsNull(0, clients.FieldIndex("DOUBLE_ID")));
}

TEST_F(DataSetTest, ModelStaysConsistentThroughOpenFilterRefreshInsertAndDelete) {
  // Of returns the one model kept for a data set, so a second call gives the same pointer. The
  // tester checks the model's signals and stops at the first broken one.
  DataSetModel* model = DataSetModel::Of(&clients);
  EXPECT_EQ(DataSetModel::Of(&clients), model);
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  std::vector<int> cursor;
  QObject::connect(model, &DataSetModel::currentRowChanged, [&](int row) { cursor.push_back(row); });

  clients.Open();
  EXPECT_EQ(model->rowCount(), 5);
  EXPECT_EQ(model->columnCount(), 8);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "NAME");
  EXPECT_EQ(model->data(model->index(1, 1)).toString(), "O'Brien");
  // Column 3 is RCHECK: '+' reads as checked and '-' as unchecked, and a text column such as NAME
  // gives no check state.
  EXPECT_EQ(model->data(model->index(1, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model->data(model->index(0, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_FALSE(model->data(model->index(0, 1), Qt::CheckStateRole).isValid());

  clients.SetFilter("CLIENT_TYPE = 1");
  clients.SetFiltered(true);
  EXPECT_EQ(model->rowCount(), 3);
  clients.Refresh();
  clients.Last();
  // In the filtered view 1, 3, 11 the cursor is on 11. Insert puts ID 50 before it, so ID 50 is
  // row 2.
  clients.Insert();
  clients.SetFieldValue("ID", 50);
  clients.SetFieldValue("CLIENT_TYPE", 1);
  clients.Post();
  EXPECT_EQ(model->rowCount(), 4);
  EXPECT_EQ(model->data(model->index(2, 0)).toString(), "50");
  clients.Append();
  clients.SetFieldValue("ID", 51);
  clients.Post();  // type NULL: leaves the filtered view
  EXPECT_EQ(model->rowCount(), 4);
  clients.Insert();
  clients.Cancel();
  clients.First();
  EXPECT_TRUE(clients.Delete());
  EXPECT_EQ(model->rowCount(), 3);
  // Setting the model's current row moves the data set's cursor.
  model->SetCurrentRow(2);
  EXPECT_EQ(clients.CurrentRow(), 2);
  clients.SetFiltered(false);
  // Unfiltered, the five rows plus 50 and 51, less the deleted ID 1, make 6.
  EXPECT_EQ(model->rowCount(), 6);
  clients.Close();
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_FALSE(cursor.empty());
}

}  // namespace
}  // namespace jvr::data
