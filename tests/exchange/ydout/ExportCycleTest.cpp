// How the export behaves when the world does not hold still: a delivery target that is out of
// reach for many cycles, rows written while a package is read, packages never confirmed.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

#include "exchange/common/records/Records.h"
#include "exchange/ydout/export/ExportCycle.h"
#include "exchange/ydout/export/Mapper.h"
#include "tests/exchange/common/shell/UncheckedPass.h"
#include "tests/exchange/ydout/ExportFixture.h"

namespace jvr::ydout {
namespace {

namespace fs = std::filesystem;
using jvr::test::ReadFile;

// Its TearDown removes what these tests add: transactions with the 0099 guid prefix, client 1099
// and its card, and the two parameters set by the repeat test.
class ExportCycleTest : public test::ExportFixture {
 protected:
  void TearDown() override {
    // This runs before the base TearDown, which still needs session_ and then unsets JVR_SETTINGS.
    session_->ExecuteScript(
        "DELETE FROM yd_transaction WHERE trn_guid LIKE '{7A1E0C52-0099-%';"
        "DELETE FROM yd_card WHERE client_id = 1099; DELETE FROM yd_client WHERE cln_id = 1099;"
        "DELETE FROM jvr_exchange_params WHERE param_name IN ('OutRepeatLimit', 'StatusListDays')");
    ExportFixture::TearDown();
  }

  // Comparing this count before and after a cycle gives the number of packages that cycle
  // registered.
  std::int64_t Packages() { return session_->Query("select count(*) n from jvr_out_package").First("N").AsInt(); }

  // Doubled braces are literal and {:012} pads with zeros: n = 7 gives
  // {7A1E0C52-0099-4000-8000-000000000007}.
  static std::string TrnGuid(int n) { return fmt::format("{{7A1E0C52-0099-4000-8000-{:012}}}", n); }
  // Stores n as the amount, so each cycle brings its own new row to export.
  void AddTransaction(int n) {
    session_->Execute(
        "INSERT INTO yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, dateof, srv_id, amount) "
        "VALUES (:g, '7800000000000001', 12345, 1, 7, timestamp '2026-03-07 10:00:00', 1, :n)",
        db::Params{{"g", TrnGuid(n)}, {"n", std::int64_t{n}}});
  }
};

TEST_F(ExportCycleTest, AnOutageOfTheSharedFolderMakesAtMostOnePackageACycleAndLeavesNoFile) {
  // The shared folder is out of reach: a file stands where it should be.
  fs::remove_all(dir_ / "sharing");
  // A regular file at the folder's path makes every delivery fail; the check after the loop shows
  // the export left that file untouched.
  jvr::test::WriteFile(dir_ / "sharing", "not a folder");
  // One backoff lives across all cycles, so its count of skipped cycles carries from one call to
  // the next.
  DeliveryBackoff backoff;
  std::vector<int> attempts;
  int cycle = 0;
  // Each cycle adds a transaction, exports, and notes whether a package was registered; a failed
  // cycle must leave nothing in the export folder and nothing queued for repeat.
  auto runCycle = [&] {
    ++cycle;
    AddTransaction(cycle);
    const std::int64_t before = Packages();
    RunExportCycle(Context(), backoff);
    const std::int64_t made = Packages() - before;
    EXPECT_LE(made, 1) << "cycle " << cycle;
    if (made == 1) attempts.push_back(cycle);
    // The message is only built when the check fails, so front() then has an element.
    EXPECT_TRUE(Files(dir_ / "export").empty()) << "cycle " << cycle << ": " << Files(dir_ / "export").front();
    EXPECT_TRUE(Repeated().empty()) << "cycle " << cycle;
  };
  for (int i = 0; i < 30; ++i) runCycle();
  EXPECT_EQ(ReadFile(dir_ / "sharing"), "not a folder");

  fs::remove(dir_ / "sharing");
  fs::create_directories(dir_ / "sharing");
  // Runs until a package reaches the shared folder, at most kMaxSkippedCycles + 1 cycles. The
  // expected attempts have gaps of 2, 3, 5, 9, 9 and 9, that is 1, 2, 4 and 8 skipped cycles, then
  // 8 again. Attempt 38 is the eighth cycle after the folder came back.
  for (int i = 0; i <= DeliveryBackoff::kMaxSkippedCycles && Shared().empty(); ++i) runCycle();

  // Attempts back off by doubling, bounded; the first one after the outage delivers.
  EXPECT_EQ(attempts, (std::vector<int>{1, 3, 6, 11, 20, 29, 38}));
  // Seven attempts registered packages, yet exactly one archive and one send date exist.
  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  EXPECT_EQ(session_->Query("select count(*) n from jvr_out_package where date_send is not null").First("N").AsInt(),
            1);
  const fs::path out = Unzip(shared[0], "delivered");
  std::string data;
  for (const fs::path& file : Files(out)) {
    // The package data is whichever file is not the order list.
    if (file.filename() != "XmlOrderList.xml") data = ReadFile(file);
  }
  // The one delivered package carries the transactions of every cycle, including those whose
  // attempts failed.
  for (int n = 1; n <= cycle; ++n) {
    EXPECT_NE(data.find("<Trn_GUID>" + TrnGuid(n) + "</Trn_GUID>"), std::string::npos) << n;
  }
  // A transaction that this test did not add also goes out with it.
  EXPECT_NE(data.find("<Trn_GUID>{7A1E0C52-0001-4000-8000-000000000001}</Trn_GUID>"), std::string::npos);
  EXPECT_TRUE(Files(dir_ / "export").empty());
  EXPECT_TRUE(Repeated().empty());
}

// `name` names the test case; `before` is matched as a prefix of journal lines.
struct SnapshotCase {
  const char* name;
  const char* before;  // the journal line (its start) before which the other session writes
};

// Makes gtest print a case by its name.
void PrintTo(const SnapshotCase& c, std::ostream* os) { *os << c.name; }

class SnapshotTest : public ExportCycleTest, public ::testing::WithParamInterface<SnapshotCase> {};

// A client and its card, written by another session while a package is read, go out together
// with the next package and never half with this one.
TEST_P(SnapshotTest, RowsWrittenDuringAnExportGoOutWholeWithTheNextPackage) {
  // A second connection, so its inserts commit apart from the export's session.
  const std::unique_ptr<db::Session> other = test::ConnectYd();
  // Ensures the rows are written once, at the first matching journal line.
  bool written = false;
  const ExportContext context{TdmYDOutDataModule(*session_),
                              shell::test::UncheckedPass(),
                              settings_,
                              nullptr,
                              {},
                              [&](std::string_view m, log::LogLevel) {
                                journal_.emplace_back(m);
                                // rfind(prefix, 0) == 0 is a starts-with test.
                                if (!written && m.rfind(GetParam().before, 0) == 0) {
                                  written = true;
                                  other->ExecuteScript(
                                      "INSERT INTO yd_client (cln_id, source, cln_type, cln_name) "
                                      "VALUES (1099, 1, 1, 'Snapshot Ltd');"
                                      "INSERT INTO yd_card (crd_graphnum, client_id, crd_state) "
                                      "VALUES ('7800000000009901', 1099, 1)");
                                }
                              }};
  // How often each trace of the new rows is in the one delivered package.
  auto traces = [&](const std::string& into) {
    const std::vector<fs::path> shared = Shared();
    EXPECT_EQ(shared.size(), 1U);
    pugi::xml_document doc;
    // Loads each non-order-list file into the one document; if there were several, the last would
    // win.
    for (const fs::path& file : Files(Unzip(shared.at(0), into))) {
      if (file.filename() != "XmlOrderList.xml") {
        EXPECT_TRUE(doc.load_file(file.c_str()));
      }
    }
    // Removing the archive keeps the next call's check of exactly one archive true.
    fs::remove(shared.at(0));
    std::vector<std::size_t> counts;
    // Counts the client in the new-client list, the client in the client data, and the card.
    for (const char* path :
         {"//NEW_CLIENT_LIST_YD/NEW_CLIENT[ID='1099']", "//CLIENT_EXPORT_YD_LIST/CLIENT_DATA[ID='1099']",
          "//CARD_YD_LIST/CARD_YD[Num='7800000000009901']"}) {
      counts.push_back(doc.select_nodes(path).size());
    }
    return counts;
  };
  {
    // The scope ends the export object before its output is checked.
    TEmitentPackageExport first(context);
    first.Export();
  }
  // Fails if the trigger line never reached the journal, which would make the zero counts below
  // prove nothing.
  ASSERT_TRUE(written);
  // The first package must hold none of the three traces, not only some of them.
  EXPECT_EQ(traces("first"), (std::vector<std::size_t>{0, 0, 0}));
  {
    TEmitentPackageExport second(context);
    second.Export();
  }
  // The next package holds each trace exactly once.
  EXPECT_EQ(traces("second"), (std::vector<std::size_t>{1, 1, 1}));
}

// The case names become test names, so they must be valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, SnapshotTest,
                         ::testing::Values(SnapshotCase{"AfterTheRegistration", "New data PackageID"},
                                           SnapshotCase{"BetweenTwoLists", "CARD_YD_LIST"}),
                         [](const ::testing::TestParamInfo<SnapshotCase>& info) {
                           return std::string(info.param.name);
                         });

// A sent package that the web side never confirms: sent again once a day, at most OutRepeatLimit
// times, and asked about in the status lists only while it is recent.
TEST_F(ExportCycleTest, UnconfirmedPackagesAreRepeatedAndAskedAboutOnlyWithinTheirLimits) {
  // The limit is 3 repeats and the status list reaches back 5 days.
  session_->Execute("SELECT jvr_export_out_pack__set_jvr_param('OutRepeatLimit', '3')");
  session_->Execute("SELECT jvr_export_out_pack__set_jvr_param('StatusListDays', '5')");
  struct Package {
    const char* id;
    int sends;
    int ageDays;
    bool repeated;
    bool inStatusList;
  };
  // With limit 3 and 5 days: A002 has 3 sends and is still repeated, while A003 has 4 and is not.
  // A003 (6 days) and A004 (9 days) are too old for the status list.
  const Package packages[] = {
      {"{00000000-0000-4000-8000-00000000A001}", 1, 2, true, true},
      {"{00000000-0000-4000-8000-00000000A002}", 3, 4, true, true},    // the last repeat
      {"{00000000-0000-4000-8000-00000000A003}", 4, 6, false, false},  // repeats stop
      {"{00000000-0000-4000-8000-00000000A004}", 2, 9, true, false},   // too old for the status list
  };
  // Each row was created `age` days ago and last sent two days ago, with `sends` sends so far.
  for (const Package& p : packages) {
    session_->Execute(
        "INSERT INTO jvr_out_package (package_id, datetime_create, registered_at, seq_from, seq_to, date_send, "
        "send_count) VALUES (:id, localtimestamp - make_interval(days => :age), "
        "localtimestamp - make_interval(days => :age), 0, 0, localtimestamp - interval '2 days', :sends)",
        db::Params{{"id", p.id}, {"age", std::int64_t{p.ageDays}}, {"sends", std::int64_t{p.sends}}});
  }
  std::vector<std::string> repeated;
  for (const auto& r : GetRepeatedPackages(Context())) repeated.push_back(r->PackageId());
  std::vector<std::string> status;
  // Record type 28, read for client type 0, yields the status requests.
  TMapperFactory::CreateMapper(28, *session_)->EachByClientType(0, [&](const package::TPersistentObject& r) {
    status.push_back(static_cast<const records::TStatusRequest&>(r).Id);
  });
  for (const Package& p : packages) {
    // A package may appear at most once in either list.
    EXPECT_EQ(std::count(repeated.begin(), repeated.end(), p.id), p.repeated ? 1 : 0) << p.id;
    EXPECT_EQ(std::count(status.begin(), status.end(), p.id), p.inStatusList ? 1 : 0) << p.id;
  }
  // Only A003, which went past the limit, is journalled.
  EXPECT_EQ(journal_, std::vector<std::string>{"Error: Package {00000000-0000-4000-8000-00000000A003} was sent 4 "
                                               "times and is still unconfirmed; it is not sent again"});
  // Said once.
  journal_.clear();
  (void)GetRepeatedPackages(Context());
  // A second call journals nothing, so the refusal is reported only once.
  EXPECT_TRUE(journal_.empty());
  // A confirmation ends it all.
  session_->Call("JVR_EXPORT_OUT_PACK.CONFIRM_OUT_PACKAGE", db::Params{{"P_PACKAGE_ID", packages[0].id}});
  // A confirmed package leaves the repeat view.
  const std::vector<std::string> after = Repeated();
  EXPECT_EQ(std::count(after.begin(), after.end(), std::string(packages[0].id)), 0);
}

}  // namespace
}  // namespace jvr::ydout
