// Binary values (bytea) bound as parameters, passed to routines, copied in and read back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/db/Session.h"
#include "tests/platform/db/DbTestSchema.h"

namespace jvr::db {
namespace {

// Appends the values 0 through 255 in order, so one case holds every possible byte, including zero
// and the values above 127 that are negative as a signed char.
std::string EveryByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// One parameter case: the name only labels the test in gtest output, through PrintTo and the name
// generator of the instantiation below, and bytes is the exact value each test stores and expects
// back.
struct BytesCase {
  const char* name;
  std::string bytes;
  friend void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }
};

class BytesTest : public ::testing::TestWithParam<BytesCase> {
 protected:
  // Each test starts from an empty blob table, so the fixed ids 1 to 4 used below never collide
  // with rows left by an earlier case.
  void SetUp() override {
    session = test::Connect();
    session->Execute("TRUNCATE blob");
  }
  // The RowSet goes into the member rows rather than a local, so it lives on after this returns
  // until the next call replaces it.
  [[nodiscard]] Field Stored(int id) {
    rows = session->Query("select data from blob where id = :id", Params{{"id", id}});
    return rows.First("DATA");
  }
  std::unique_ptr<Session> session;
  RowSet rows;
};

TEST_P(BytesTest, ABoundValueIsStoredAndReadBackByteForByte) {
  const std::string& bytes = GetParam().bytes;
  session->Execute("insert into blob values (1, :data)", Params{{"data", Bytes{bytes}}});
  // The length is also taken on the server, so a value cut short at a zero byte would show up as a
  // smaller count and not only as a mismatch on read-back.
  EXPECT_EQ(session->Query("select length(data) n from blob where id = 1").First("N").AsInt(),
            static_cast<std::int64_t>(bytes.size()));
  // AsBytes gives an empty string for NULL as well, so only this check tells the Empty case,
  // stored as a zero-length value, apart from NULL.
  EXPECT_FALSE(Stored(1).IsNull());
  EXPECT_EQ(Stored(1).AsBytes(), bytes);
}

TEST_P(BytesTest, ARoutineTakesTheValueAsItsByteaParameter) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(session->Call("TEST_PACK.PUT_BLOB", Params{{"P_ID", 2}, {"P_DATA", Bytes{bytes}}}).Result().AsInt(),
            static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(Stored(2).AsBytes(), bytes);
}

TEST_P(BytesTest, ACopiedValueArrivesWhole) {
  const std::string& bytes = GetParam().bytes;
  std::string row;
  // Builds one row in COPY text form by hand: the id, a tab, the value, a newline. Tabs and
  // newlines inside the bytes must come out escaped by AppendCopyField, or the row would split and
  // CopyIn would not report exactly 1 row.
  AppendCopyField(row, Value(std::int64_t{3}));
  row += '\t';
  AppendCopyField(row, Bytes{bytes});
  row += '\n';
  EXPECT_EQ(session->CopyIn("COPY blob (id, data) FROM STDIN", row), 1);
  EXPECT_EQ(Stored(3).AsBytes(), bytes);
}

TEST_P(BytesTest, TheServersEscapeFormReadsAsTheSameBytes) {
  const std::string& bytes = GetParam().bytes;
  session->Execute("insert into blob values (4, :data)", Params{{"data", Bytes{bytes}}});
  // Makes the server send bytea in its escape form instead of the default hex form for the read
  // that follows.
  session->Execute("SET bytea_output = escape");
  EXPECT_EQ(Stored(4).AsBytes(), bytes);
  session->Execute("RESET bytea_output");
}

// Every case runs through all four tests, and the generator turns the case name into the test
// suffix, e.g. Values/BytesTest.ACopiedValueArrivesWhole/Empty.
INSTANTIATE_TEST_SUITE_P(Values, BytesTest,
                         ::testing::Values(BytesCase{"ZeroBytes", std::string("\0a\0\0b\0", 6)},
                                           BytesCase{"HighBytes", "\x80\xC8\xFF\xFE\x7F"},
                                           BytesCase{"BackslashesAndControls", "\\x00\\\\\t\n\r"},
                                           BytesCase{"EveryByte", EveryByte()}, BytesCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Text that is not valid bytea text is refused with SQLSTATE 22P02, and the message quotes the
// offending text.
TEST(Bytes, NullReadsAsNoBytesAndATextIsNoBytea) {
  const auto session = test::Connect();
  EXPECT_TRUE(session->Query("select null::bytea b").First("B").IsNull());
  EXPECT_EQ(session->Query("select null::bytea b").First("B").AsBytes(), "");
  try {
    (void)session->Query("select '\\xZZ'::text b").First("B").AsBytes();
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), "SQLSTATE 22P02: not a bytea value: \\xZZ");
  }
}

}  // namespace
}  // namespace jvr::db
