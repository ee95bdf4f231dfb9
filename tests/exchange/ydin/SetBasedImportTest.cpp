// The set-based import of the YD side (a list of new requests copied straight into its table, or
// staged by COPY and stored in one statement) against the request by request import: the same
// package through both leaves the same rows and writes the same journal, also when the straight
// copy is refused and the list is staged, or the set statement fails and the list is stored again
// request by request, in one piece or in many; a connection lost in the set statement leaves the
// package queued.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "exchange/ydin/import/EmitentPackageImport.h"
#include "tests/exchange/ydin/YDInFixture.h"
#include "tests/testutils/TwoPathImport.h"

namespace jvr::ydin {
namespace {

// CleanRequests deletes the receipt of exactly this id before and after every import.
constexpr const char* kId = "{7E57D000-0142-4000-8000-000000000500}";
constexpr const char* kFile = "JVRWebExport_1234501_20260306101112000.xml";
// Also used as kFirst / 100, whose digits appear in every request id of the range.
constexpr int kFirst = 991500;  // the requests of this test: 991500 to 991599

// The client id, client type and minute are derived from the id so that neighbouring rows differ.
// For example, id 991500 gives client 17 + 0 = 17, type 1 + 0 = 1 and minute 991500 % 60 = 0, so
// DateCreate is 10:00. The amount and card can be overridden to put one bad value, such as "ten"
// or a card of 50 digits, into a list.
std::string Payment(const char* tag, int id, const std::string& amount = "10.5", const std::string& card = "7826") {
  return fmt::format(
      "<{0}><Id>{1}</Id><ClientId>{2}</ClientId><ClientType>{3}</ClientType><CardNumber>{4}</CardNumber>"
      "<Amount>{5}</Amount><ServiceId>95</ServiceId><DateCreate>2026-03-06T10:{6:02}:00Z</DateCreate></{0}>",
      tag, id, 17 + id % 3, 1 + id % 2, card, amount, id % 60);
}

// Writes count consecutive ids starting at from. When item is set it builds every element, which
// lets a case swap one id for a duplicate or a bad value.
std::string Recharges(int from, int count, const std::function<std::string(int id)>& item = {}) {
  std::string list = "<RECHARGE_LIST>";
  for (int id = from; id < from + count; ++id) list += item ? item(id) : Payment("RECHARGE", id);
  return list + "</RECHARGE_LIST>";
}

// The services text becomes CurrentLimitService, the field the text cases fill with Cyrillic,
// escapes and control characters.
std::string ChangeLimit(int id, const std::string& services) {
  return fmt::format(
      "<CHANGE_LIMIT><Id>{}</Id><ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>7826</CardNumber>"
      "<Amount>300</Amount><ServiceId>95</ServiceId><DateCreate>2026-03-06T10:00:00Z</DateCreate>"
      "<DateBegin>2026-03-07T00:00:00Z</DateBegin><CurrentLimitType>1</CurrentLimitType>"
      "<CurrentLimitKind>2</CurrentLimitKind><CurrentLimitAmount>150.75</CurrentLimitAmount>"
      "<CurrentLimitService>{}</CurrentLimitService></CHANGE_LIMIT>",
      id, services);
}

std::string OnlineLimit(int id, const char* limitType) {
  return fmt::format(
      "<CHANGE_CARD_ONLINE_LIMIT><Id>{}</Id><ClientId>17</ClientId><ClientType>2</ClientType>"
      "<CardNumber>7826</CardNumber><DailyLimit>100</DailyLimit><WeeklyLimit>500.5</WeeklyLimit>"
      "<MonthlyLimit>2000</MonthlyLimit><LimitType>{}</LimitType><ServiceId>95</ServiceId>"
      "<DateCreate>2026-03-06T10:00:00Z</DateCreate><IsIndLimit>1</IsIndLimit></CHANGE_CARD_ONLINE_LIMIT>",
      id, limitType);
}

std::string BlockCard(int id) {
  return fmt::format(
      "<BLOCK_CARD><Id>{}</Id><ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>7826</CardNumber>"
      "<DateCreate>2026-03-06T10:00:00Z</DateCreate><Comment>lost</Comment></BLOCK_CARD>",
      id);
}

// One package's lists, with what the set-based path is expected to do with them; the
// request-by-request path is the reference.
struct Case {
  const char* name;
  std::string lists;
  int setLists;  // lists the set-based import stores as a set
  // Whether the package must import at all; false cases must fail on both paths alike.
  bool imported;
  const char* before;          // SQL run before each import; may be empty
  int copiedLists = 0;         // of the set lists, those copied straight into their tables
  std::size_t pieceBytes = 0;  // the size of the pieces a list is sent in; 0: the service's
};

// A piece of a few requests: a list of 100 goes in many.
constexpr std::size_t kSmallPiece = 400;

// In "one request twice" the element for kFirst + 9 is replaced by a second kFirst + 3 with amount
// 99.5, so that id appears twice. The pre-inserted rows use 991502 (kFirst + 2) and 991597 (kFirst
// + 97); with 400-byte pieces, the latter falls in the last piece of a list of 100.
const Case kCases[] = {
    {"every kind of list",
     Recharges(kFirst, 30) + "<DEBIT_LIST>" + Payment("DEBIT", kFirst + 30) + Payment("DEBIT", kFirst + 31) +
         "</DEBIT_LIST><CHANGE_LIMIT_LIST>" + ChangeLimit(kFirst + 40, "95,96") + ChangeLimit(kFirst + 41, "") +
         "</CHANGE_LIMIT_LIST><CHANGE_CARD_ONLINE_LIMIT_LIST>" + OnlineLimit(kFirst + 50, "2") +
         OnlineLimit(kFirst + 51, "7") + "</CHANGE_CARD_ONLINE_LIMIT_LIST><BLOCK_CARD_LIST>" + BlockCard(kFirst + 60) +
         "</BLOCK_CARD_LIST>",
     4, true, "", 4},
    {"one request twice: the later wins, and the next list goes as a set",
     Recharges(
         kFirst, 12,
         [](int id) { return id == kFirst + 9 ? Payment("RECHARGE", kFirst + 3, "99.5") : Payment("RECHARGE", id); }) +
         "<DEBIT_LIST>" + Payment("DEBIT", kFirst + 30) + "</DEBIT_LIST>",
     1, true, "", 1},
    {"an answered request stays as it was", Recharges(kFirst, 5), 1, true,
     "INSERT INTO jvr_yd_payment_request (kind, request_id, client_id, client_type, amount, request_state_id) "
     "VALUES ('DR', 991502, 1, 1, 1.5, 1)"},
    {"a request of the other kind under the same id",
     Recharges(kFirst, 5) + "<DEBIT_LIST>" + Payment("DEBIT", kFirst + 2) + Payment("DEBIT", kFirst + 30) +
         "</DEBIT_LIST>",
     2, true, "", 2},
    {"a bad value in the middle",
     Recharges(kFirst, 20, [](int id) { return Payment("RECHARGE", id, id == kFirst + 10 ? "ten" : "10.5"); }), 0,
     false, ""},
    {"a row the table refuses in the middle",
     Recharges(
         kFirst, 20,
         [](int id) { return Payment("RECHARGE", id, "10.5", id == kFirst + 10 ? std::string(50, '7') : "7826"); }),
     0, false, ""},
    {"an unknown list after a set", Recharges(kFirst, 3) + "<NO_SUCH_LIST><X/></NO_SUCH_LIST>", 1, false, "", 1},
    {"Cyrillic, escapes and control characters, copied straight",
     "<CHANGE_LIMIT_LIST>" + ChangeLimit(kFirst + 40, "Бензин АИ-95") + ChangeLimit(kFirst + 41, "Ω\\u0041 €") +
         ChangeLimit(kFirst + 42, "tab\there") + ChangeLimit(kFirst + 43, "two\nlines") +
         ChangeLimit(kFirst + 44, "back\\slash") + "</CHANGE_LIMIT_LIST>",
     1, true, "", 1},
    {"Cyrillic, escapes and control characters, and a text too long for the table",
     "<CHANGE_LIMIT_LIST>" + ChangeLimit(kFirst + 40, "Бензин АИ-95") + ChangeLimit(kFirst + 41, "Ω\\u0041 €") +
         ChangeLimit(kFirst + 42, "tab\there") + ChangeLimit(kFirst + 43, "two\nlines") +
         ChangeLimit(kFirst + 44, "back\\slash") + ChangeLimit(kFirst + 45, std::string(300, 'x')) +
         "</CHANGE_LIMIT_LIST>",
     1, true, ""},
    {"a long list of new requests, copied in pieces", Recharges(kFirst, 100), 1, true, "", 1, kSmallPiece},
    {"a long list with an answered request in its last piece, read again and staged",
     Recharges(kFirst, 100) + "<DEBIT_LIST>" + Payment("DEBIT", kFirst) + "</DEBIT_LIST>", 2, true,
     "INSERT INTO jvr_yd_payment_request (kind, request_id, client_id, client_type, amount, request_state_id) "
     "VALUES ('DR', 991597, 1, 1, 1.5, 1)",
     1, kSmallPiece},
    {"a long list with one request twice in two pieces",
     Recharges(
         kFirst, 100,
         [](int id) { return id == kFirst + 90 ? Payment("RECHARGE", kFirst + 2, "99.5") : Payment("RECHARGE", id); }),
     0, true, "", 0, kSmallPiece},
    {"a long list with a bad value in a later piece",
     Recharges(kFirst, 100, [](int id) { return Payment("RECHARGE", id, id == kFirst + 80 ? "ten" : "10.5"); }), 0,
     false, "", 0, kSmallPiece},
};

// Every case is imported twice, first request by request and then set-based, and the two outcomes
// are compared.
class SetBasedImportTest : public YDInFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // The base fixture's cleanup covers only 991400 to 991499, so this test's range is cleared on
  // its own.
  void SetUp() override {
    YDInFixture::SetUp();
    CleanRequests();
  }
  // A failed import may leave a transaction open; it is rolled back first so the deletes do not
  // run inside it. When the connection is gone, cleanup is skipped.
  void TearDown() override {
    if (connection.Connected()) {
      if (connection.session().InTransaction()) connection.session().Rollback();
      CleanRequests();
    }
    YDInFixture::TearDown();
  }
  // Clears the receipt, every request table and the results for kFirst to kFirst + 99, so each
  // path starts from the same state.
  void CleanRequests() {
    auto& s = connection.session();
    const std::string range = fmt::format("BETWEEN {} AND {}", kFirst, kFirst + 99);
    s.Execute(fmt::format("DELETE FROM yd_in_package_receipt WHERE package_id = '{}'", kId));
    s.Execute("DELETE FROM jvr_yd_payment_request WHERE request_id " + range);
    s.Execute("DELETE FROM jvr_yd_oil_request WHERE oil_request_id " + range);
    s.Execute("DELETE FROM jvr_yd_ilo_card_request WHERE request_id " + range);
    s.Execute("DELETE FROM jvr_yd_lost_card_request WHERE lost_card_req_id " + range);
    s.Execute("DELETE FROM yd_request_result WHERE request_id " + range);
  }

  using Outcome = jvr::test::ImportOutcome;

  // Each path gets its own folder, "set" or "records", and the package file is written there
  // afresh.
  Outcome Import(const Case& c, bool setBased) {
    CleanRequests();
    // Runs after the cleanup, so both paths meet the same pre-existing row.
    if (*c.before) connection.session().Execute(c.before);
    const fs::path folder = dir / (setBased ? "set" : "records");
    fs::create_directories(folder);
    test::WriteFile(folder / kFile,
                    fmt::format("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WebExport PackageId=\"{}\" "
                                "Emitent=\"{}\" Filial=\"{}\" DateTimeCreate=\"2026-03-06T10:11:12Z\" "
                                "Version=\"2.9.2.0\">{}</WebExport>",
                                kId, self.emitent, self.filial, c.lists));
    // Cleared here so that each outcome carries only the journal of its own import.
    journal.clear();
    const log::LogCallback log = [this](std::string_view m, log::LogLevel) { journal += std::string(m) + "\n"; };
    Outcome out;
    {
      TEmitentPackageImport job(self.emitent, connection, kFile, folder, self.filial, requests::RequestOptions{log});
      job.SetLogCallback(log);
      job.SetSetBased(setBased);
      // A pieceBytes of 0 leaves the job's own piece size in place.
      if (c.pieceBytes) job.SetPieceBytes(c.pieceBytes);
      // A failure is kept as its message rather than thrown, so both paths are compared on it.
      try {
        job.Import();
      } catch (const std::exception& e) {
        out.failure = e.what();
      }
      // The counters are read inside the block while the job still exists.
      out.setLists = job.listsStoredAsSets();
      out.copiedLists = job.listsCopiedStraight();
    }
    out.journal = journal;
    // The rows are read after the job has been destroyed at the end of the block.
    out.rows = Rows();
    return out;
  }

  // Every request row of the test's range and the package's registration, without the moment of
  // receipt.
  std::string Rows() {
    // Each query folds one table's rows of the range into a single value. Each row is written as
    // JSON without date_receipt, which differs between runs, and rows are ordered by their keys so
    // the two paths compare as text. The last query gives count_receipt and state of the package's
    // receipt.
    const std::string range = fmt::format("BETWEEN {} AND {}", kFirst, kFirst + 99);
    const std::string queries[] = {
        "SELECT string_agg((to_jsonb(t) - 'date_receipt')::text, E'\\n' ORDER BY kind, request_id) "
        "FROM jvr_yd_payment_request t WHERE request_id " +
            range,
        "SELECT string_agg((to_jsonb(t) - 'date_receipt')::text, E'\\n' ORDER BY oil_request_id) "
        "FROM jvr_yd_oil_request t WHERE oil_request_id " +
            range,
        "SELECT string_agg((to_jsonb(t) - 'date_receipt')::text, E'\\n' ORDER BY request_id) "
        "FROM jvr_yd_ilo_card_request t WHERE request_id " +
            range,
        "SELECT string_agg((to_jsonb(t) - 'date_receipt')::text, E'\\n' ORDER BY lost_card_req_id) "
        "FROM jvr_yd_lost_card_request t WHERE lost_card_req_id " +
            range,
        fmt::format("SELECT string_agg(concat_ws(',', count_receipt, state), ';') FROM yd_in_package_receipt "
                    "WHERE package_id = '{}'",
                    kId),
    };
    std::string all;
    for (const std::string& q : queries) all += connection.session().Query(q).First("STRING_AGG").AsString() + "\n";
    return all;
  }
};

// Each Import cleans first, so the set run never sees the rows the record run left.
TEST_P(SetBasedImportTest, BothPathsLeaveTheSameRowsAndWriteTheSameJournal) {
  const Case& c = GetParam();
  const Outcome records = Import(c, false);
  const Outcome set = Import(c, true);

  jvr::test::ExpectSameOutcome(records, set, c.setLists, c.imported);
  EXPECT_EQ(set.copiedLists, c.copiedLists) << set.journal;
  // A package that imported must have left a row whose text contains a request id of the range.
  if (c.imported) {
    EXPECT_NE(records.rows.find(std::to_string(kFirst / 100)), std::string::npos) << records.rows;
  }
}

INSTANTIATE_TEST_SUITE_P(Packages, SetBasedImportTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return jvr::test::CaseName(info.param.name);
                         });

// A connection lost while the set is stored is no failure of a request: the package stays queued
// and is imported whole after the back-off.
TEST_F(YDInFixture, ConnectionLostWhileAListIsStoredAsASetLeavesThePackageQueued) {
  // The 20 recharges are 991440 to 991459, inside the range the fixture's Clean and Stored cover.
  const std::string xml = fmt::format(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WebExport PackageId=\"{{7E57D000-0142-4000-8000-000000000042}}\" "
      "Emitent=\"{}\" Filial=\"{}\" DateTimeCreate=\"2026-03-06T10:11:12Z\" Version=\"2.9.2.0\">{}</WebExport>",
      self.emitent, self.filial, Recharges(991440, 20));
  const fs::path file = Package(Name(), Name() + ".xml", xml);
  auto manager = Manager();
  {
    // Request 991457 is the 18th of the 20 in the package.
    test::SessionEnder ender(connection, "jvr_yd_payment_request", "NEW.request_id = 991457");
    manager.ScanImportFolder();
    // ProcessNext reports that a package was handled even though its import did not complete.
    EXPECT_TRUE(manager.ProcessNext());
    EXPECT_NE(journal.find("; package " + file.filename().string() + " is tried again later\n"), std::string::npos)
        << journal;
    // The package is neither in Back nor in Error, so it stays queued.
    EXPECT_EQ(Where(file), "import");
    // The package thread connects again before its next pass.
    connection.Disconnect();
    connection.Connect();
    // Lifted only after reconnecting, so the next pass can store every row.
    ender.Lift();
    // None of the 20 rows stayed: the set was stored whole or not at all.
    EXPECT_EQ(Stored(), "0");
  }
  // The manager's clock reads now, so moving it an hour on lets the back-off expire without
  // waiting.
  now += std::chrono::hours(1);
  manager.ScanImportFolder();
  EXPECT_TRUE(manager.ProcessNext());
  // A package imported on the second pass ends up in Back.
  EXPECT_EQ(Where(file), "Back") << journal;
  EXPECT_EQ(Stored(), "20");
}

}  // namespace
}  // namespace jvr::ydin
