/*
 * Runs whole package exports against the test database, using ExportFixture's context, work folder
 * dir_, settings_, the journal_ lines and its helpers for the shared folder, unzipping and send
 * dates. A TEmitentPackageExport has its package id and file name as soon as it is built. Export
 * registers entries, writes the data file and the XmlOrderList.xml order file, zips or seals them,
 * places the result in the sharing folder and sets the send date. The tests cover an
 * administrator's lock, backup, sealing, failed delivery with supersession, repeated packages,
 * mapper failure, client-type guards, name collisions, the repeat list and section order.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/crypto/Encoding.h"
#include "exchange/ydout/export/Mapper.h"
#include "exchange/ydout/export/PackageExport.h"
#include "platform/crypto/KeyStore.h"
#include "platform/db/ServerSession.h"
#include "platform/db/Session.h"
#include "tests/exchange/ydout/ExportFixture.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydout {
namespace {

namespace fs = std::filesystem;
using jvr::test::ReadFile;
using jvr::test::RunCommand;
using jvr::test::TempDir;

class PackageExportTest : public test::ExportFixture {};

TEST_F(PackageExportTest, PackageReachesTheSharedFolderWithItsEntriesAndIsMarkedSent) {
  std::string id, name;
  {
    // The id and the file name are read before Export runs; the scope destroys the job before the
    // folders are inspected.
    TEmitentPackageExport exportJob(Context());
    id = exportJob.PackageId();
    name = exportJob.FileName();
    exportJob.Export();
  }
  EXPECT_TRUE(
      std::regex_match(id, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})")));
  // Expects the fixed prefix and number, followed by exactly 17 digits before the .xml extension.
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(JVRYDExport_1234501_\d{17}\.xml)"))) << name;
  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  // The shared archive takes the data file's stem with a .zip extension.
  EXPECT_EQ(shared[0].filename(), fs::path(name).replace_extension(".zip").filename().string() + "");
  const fs::path out = Unzip(shared[0], "unzipped");
  // The order file must name the data file.
  const std::string order = ReadFile(out / "XmlOrderList.xml");
  EXPECT_NE(order.find(name), std::string::npos);
  const std::string data = ReadFile(out / name);
  EXPECT_NE(data.find(id), std::string::npos);
  EXPECT_NE(data.find("<Trn_GUID>{7A1E0C52-0001-4000-8000-000000000001}</Trn_GUID>"), std::string::npos);
  EXPECT_NE(data.find("<Name>ООО \"Ромашка\"</Name>"), std::string::npos);
  EXPECT_NE(SendDate(id), "");
  // Nothing is left behind in the work folder but the empty outbox.
  EXPECT_FALSE(fs::exists(dir_ / "export" / name));
  EXPECT_FALSE(fs::exists(dir_ / "export" / "XmlOrderList.xml"));
  EXPECT_FALSE(fs::exists(dir_ / "export" / fs::path(name).replace_extension(".zip")));
  // The journal opens with the package id and closes with the separator line.
  EXPECT_EQ(journal_.front(), "Packageid = " + id);
  EXPECT_EQ(journal_.back(), "-----------------------");
}

// How often `part` stands in `text`.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Each search resumes after the end of the previous match, so matches never overlap: "aaa" holds
  // "aa" once.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// An administrator's unit of work left open after changing a client holds the change lock that a
// package's registration takes: the services' export gives up within their lock bound with a line
// that names the lock and its holder, registers and writes nothing, and once the administrator's
// work ended the next package carries every change once.
TEST_F(PackageExportTest, AnAdministratorsOpenUnitOfWorkHoldsUpTheExportOnlyWithinTheLockBound) {
  // The administrator's session changes client 1001 inside a transaction that stays open, so it
  // keeps holding the change lock until Commit below.
  db::Session admin(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin));
  admin.Connect();
  admin.StartTransaction();
  admin.Execute("select jvr_export_out_pack__set_export_to_web(1001, 1, 0, 1)");
  // The server process id is used to look up how the lock's holder is described, both in the
  // journal line and in the check after it.
  const std::int64_t adminPid = admin.Query("select pg_backend_pid() as pid").First("PID").AsInt();

  db::ConnectParams bounded = jvr::test::TestConnectParams(jvr::test::YdLogin::Exchange);
  // A 2000 ms lock bound makes the service's registration fail soon instead of waiting for the
  // whole hold.
  bounded.lockTimeoutMs = 2000;
  db::Session service(bounded);
  service.Connect();
  const ExportContext context = Context(service);
  std::string stopped;
  {
    TEmitentPackageExport exportJob(context);
    stopped = exportJob.PackageId();
    // The lock timeout surfaces as DbError, and the job is destroyed when the scope ends.
    EXPECT_THROW(exportJob.Export(), db::DbError);
  }
  // The expected line is built from the lock key returned by yd_change_lock_key(), the function
  // that waited, and the holder's description; value_or yields an empty ServerSession when none is
  // found, so the comparison fails instead of dereferencing nothing.
  EXPECT_TRUE(Journalled("Error: ORA-00054: canceling statement due to lock timeout (waiting for advisory lock " +
                         session_->Query("select yd_change_lock_key() as k").First("K").AsString() +
                         " in jvr_export_out_pack__add_entries_to_package; held by " +
                         db::FindServerSession(service, adminPid).value_or(db::ServerSession{}).Describe() + ")"))
      << ::testing::PrintToString(journal_);
  EXPECT_NE(db::FindServerSession(service, adminPid)
                .value_or(db::ServerSession{})
                .Describe()
                .find("login " + jvr::test::TestConnectParams(jvr::test::YdLogin::Admin).user + ", server process"),
            std::string::npos);
  // The refused cycle must leave no package row, nothing shared and an empty outbox.
  EXPECT_EQ(session_->Query("select count(*) as n from jvr_out_package").First("N").AsInt(), 0);
  EXPECT_TRUE(Shared().empty());
  EXPECT_TRUE(Files(dir_ / "export").empty());

  // Commit releases the lock, and a new job on the same context then registers and sends normally.
  admin.Commit();
  TEmitentPackageExport next(context);
  next.Export();
  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  const std::string data = ReadFile(Unzip(shared[0], "next") / next.FileName());
  // The change must appear once, neither lost nor duplicated by the earlier refused attempt.
  EXPECT_EQ(Occurrences(data, "<Trn_GUID>{7A1E0C52-0001-4000-8000-000000000001}</Trn_GUID>"), 1U);
  // The administrator's change lies in the range of exactly one package.
  EXPECT_EQ(session_
                ->Query("select count(*) as n from yd_client c join jvr_out_package p "
                        "on c.change_seq > p.seq_from and c.change_seq <= p.seq_to where c.cln_id = 1001")
                .First("N")
                .AsInt(),
            1);
  EXPECT_EQ(session_->Query("select count(*) as n from jvr_out_package").First("N").AsInt(), 1);
  EXPECT_NE(SendDate(next.PackageId()), "");
}

// An administrator's unit of work left open after changing a client, beside the processing centre's
// writer of transactions, one every half second. The services' registration, tried again each cycle
// with the services' own lock bound (30 s), waits for the change lock a short while at most and
// gives up: no write waits behind it much longer than that, where it waited for the whole hold
// before. Once the administrator's work ended, the next cycle's package goes out with the change.
TEST_F(PackageExportTest, AWaitingRegistrationHoldsUpNoWriterBeyondItsShortWait) {
  // The administrator holds the change for 20 s, which is longer than the registration's wait, so
  // several cycles are refused first.
  constexpr auto kHold = std::chrono::seconds(20);
  constexpr auto kLongestWrite = std::chrono::seconds(12);  // the registration's 5 s, with a wide margin
  // Clears writer rows from an earlier run; every row this test inserts carries the 0098 GUID
  // prefix.
  session_->Execute("DELETE FROM yd_transaction WHERE trn_guid LIKE '{7A1E0C52-0098-%'");
  db::Session admin(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin));
  admin.Connect();
  admin.StartTransaction();
  admin.Execute("select jvr_export_out_pack__set_export_to_web(1001, 1, 0, 1)");

  std::atomic<bool> stop{false};
  std::chrono::steady_clock::duration longest{};
  int writes = 0;
  std::string writeError;
  // The writer runs on its own session, inserting every 500 ms and keeping the longest time an
  // insert took; it stops at the first error and records its message.
  std::thread writer([&] {
    auto session = test::ConnectYd();
    while (!stop) {
      const auto begin = std::chrono::steady_clock::now();
      try {
        // fmt's doubled braces give literal braces, and the counter is zero-padded to 12 digits:
        // writes 3 gives {7A1E0C52-0098-4000-8000-000000000003}.
        session->Execute(
            "INSERT INTO yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, dateof, srv_id, amount) "
            "VALUES (:g, '7800000000000001', 12345, 1, 7, timestamp '2026-03-07 10:00:00', 1, 1)",
            db::Params{{"g", fmt::format("{{7A1E0C52-0098-4000-8000-{:012}}}", writes)}});
      } catch (const std::exception& e) {
        writeError = e.what();
        return;
      }
      longest = std::max(longest, std::chrono::steady_clock::now() - begin);
      ++writes;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  });

  db::ConnectParams services = jvr::test::TestConnectParams(jvr::test::YdLogin::Exchange);
  services.lockTimeoutMs = 30'000;
  db::Session service(services);
  service.Connect();
  const ExportContext context = Context(service);
  const auto start = std::chrono::steady_clock::now();
  bool held = true;
  int refused = 0;
  std::string sent;
  // Cycles until a package is sent, giving up 60 s after the hold ends.
  while (sent.empty() && std::chrono::steady_clock::now() - start < kHold + std::chrono::seconds(60)) {
    // The first cycle that starts after kHold commits the administrator's work, so the later
    // cycles can register.
    if (held && std::chrono::steady_clock::now() - start >= kHold) {
      admin.Commit();
      held = false;
    }
    // Each cycle uses a new job, just as each scheduled run would.
    TEmitentPackageExport cycle(context);
    try {
      cycle.Export();
      EXPECT_FALSE(held) << "registered while the administrator's change was open";
      sent = cycle.PackageId();
    } catch (const db::DbError& e) {
      // 55P03 is PostgreSQL's lock_not_available state; any other database error fails this check.
      // The test then pauses 2 s before the next cycle.
      EXPECT_EQ(e.sqlState(), "55P03") << e.what();
      ++refused;
      std::this_thread::sleep_for(std::chrono::seconds(2));  // the next cycle
    }
  }
  // The writer is joined before longest, writes and writeError are read, so the reads see every
  // value the thread stored.
  stop = true;
  writer.join();

  EXPECT_EQ(writeError, "");
  EXPECT_GE(writes, 5) << "the writer kept writing";
  // A 20 s hold with a 2 s pause between cycles should give more than one refusal when each
  // registration gives up early.
  EXPECT_GE(refused, 2) << "the registration gave up within the hold, more than once";
  EXPECT_LT(longest, kLongestWrite) << "a write waited "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()
                                    << " ms behind the registration";
  ASSERT_NE(sent, "") << ::testing::PrintToString(journal_);
  EXPECT_NE(SendDate(sent), "");
  // The change must fall in the range of exactly one package that has been sent.
  EXPECT_EQ(session_
                ->Query("select count(*) as n from yd_client c join jvr_out_package p "
                        "on c.change_seq > p.seq_from and c.change_seq <= p.seq_to where c.cln_id = 1001 "
                        "and p.date_send is not null")
                .First("N")
                .AsInt(),
            1);
  // Removes the writer's rows so that later tests see only the seeded transactions.
  session_->Execute("DELETE FROM yd_transaction WHERE trn_guid LIKE '{7A1E0C52-0098-%'");
}

TEST_F(PackageExportTest, BackupKeepsTheDeliveredArchiveUnderBack) {
  // With backup on, the archive must appear both under export/Back and in the sharing folder.
  settings_.saveToBackup = true;
  TEmitentPackageExport exportJob(Context());
  exportJob.Export();
  const fs::path archive = fs::path(exportJob.FileName()).replace_extension(".zip");
  EXPECT_TRUE(fs::exists(dir_ / "export" / "Back" / archive));
  EXPECT_TRUE(fs::exists(dir_ / "sharing" / archive));
}

TEST_F(PackageExportTest, SealedPackageOpensWithTheWebSideKey) {
  std::string blob;
  {
    // The web side's key store lives in its own folder and makes the JVR_WEB_IMPORT key; the
    // returned blob, hex-encoded, becomes the export's key setting.
    crypto::TEnDeCrypt web(cryptoapi::KeyStore(dir_ / "webkeys"));
    blob = web.GenerateExchangeKey("JVR_WEB_IMPORT");
    ASSERT_FALSE(blob.empty()) << web.ErrorText();
  }
  settings_.encrypt = true;
  settings_.publicKeyHex = crypto::BinToHexStr(blob);
  TEmitentPackageExport exportJob(Context());
  exportJob.Export();
  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  // A sealed package is delivered as .dat, not as .zip.
  EXPECT_EQ(shared[0].extension(), ".dat");
  std::string error;
  // Opening the package with the web side's store and key name must give back the zip, which holds
  // the data file.
  ASSERT_TRUE(crypto::DecryptPackageFile(cryptoapi::KeyStore(dir_ / "webkeys"), shared[0], dir_ / "opened.zip",
                                         "JVR_WEB_IMPORT", error))
      << error;
  const fs::path out = Unzip(dir_ / "opened.zip", "opened");
  EXPECT_TRUE(fs::exists(out / exportJob.FileName()));
  EXPECT_NE(SendDate(exportJob.PackageId()), "");
  EXPECT_NE(std::find(journal_.begin(), journal_.end(), "Exchange data files crypted"), journal_.end());
}

TEST_F(PackageExportTest, FailedDeliveryLeavesNoFileAndTheNextPackageCoversIt) {
  settings_.encrypt = true;
  settings_.publicKeyHex = "00";  // no usable key of the web side
  std::string failed;
  {
    TEmitentPackageExport exportJob(Context());
    failed = exportJob.PackageId();
    exportJob.Export();
    // The sealing failure does not throw from Export; it is reported through Delivered and the
    // journal.
    EXPECT_FALSE(exportJob.Delivered());
  }
  EXPECT_TRUE(Shared().empty());
  // An undelivered package keeps an empty send date.
  EXPECT_EQ(SendDate(failed), "");
  EXPECT_TRUE(Journalled("Error: Package " + failed + " was not delivered; the next package covers its changes"));
  EXPECT_TRUE(std::any_of(journal_.begin(), journal_.end(),
                          [](const std::string& l) { return l.rfind("Error: Cannot crypt data: ", 0) == 0; }));
  // Neither the archive of the failed sealing nor the order file stays.
  EXPECT_TRUE(Files(dir_ / "export").empty());
  // The failed package must not be queued for repeating.
  EXPECT_TRUE(Repeated().empty());

  // The next cycle's package holds the failed one's changes; the failed one is never sent again.
  settings_.encrypt = false;
  std::string next;
  {
    TEmitentPackageExport nextJob(Context());
    next = nextJob.PackageId();
    nextJob.Export();
    const std::vector<fs::path> shared = Shared();
    ASSERT_EQ(shared.size(), 1U);
    const std::string data = ReadFile(Unzip(shared[0], "next") / nextJob.FileName());
    EXPECT_NE(data.find("<Trn_GUID>{7A1E0C52-0001-4000-8000-000000000001}</Trn_GUID>"), std::string::npos);
  }
  EXPECT_NE(SendDate(next), "");
  EXPECT_TRUE(Repeated().empty());
  // The failed package records the id of the next package as superseded_by.
  EXPECT_EQ(
      session_->Query("select superseded_by from jvr_out_package where package_id = :id", db::Params{{"id", failed}})
          .First("SUPERSEDED_BY")
          .AsString(),
      next);
}

TEST_F(PackageExportTest, RepeatedPackageCarriesTheRowsOfItsOwnRangeWithTheShorterSectionSet) {
  std::string id;
  // The unusable key makes the first package fail to seal, so it is left undelivered before its
  // repeat is requested.
  settings_.publicKeyHex = "00";
  settings_.encrypt = true;
  {
    TEmitentPackageExport first(Context());
    id = first.PackageId();
    first.Export();
  }
  // After the repeat request, GetRepeatedPackages must return exactly one job for it.
  session_->Call("JVR_EXPORT_OUT_PACK.REQUEST_PACKAGE_REPEAT", db::Params{{"P_PACKAGE_ID", id}});
  settings_.encrypt = false;
  auto repeated = GetRepeatedPackages(Context());
  ASSERT_EQ(repeated.size(), 1U);
  repeated[0]->Export();
  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  const fs::path out = Unzip(shared[0], "repeated");
  const std::string data = ReadFile(out / repeated[0]->FileName());
  // The repeated file keeps the transaction list and its own id but leaves out the card list and
  // the package confirmation list.
  EXPECT_NE(data.find("<TRN_YD_LIST>"), std::string::npos);
  EXPECT_NE(data.find(id), std::string::npos);
  EXPECT_EQ(data.find("<CARD_YD_LIST>"), std::string::npos);
  EXPECT_EQ(data.find("<PACKAGE_CONFIRM_LIST>"), std::string::npos);
}

TEST_F(PackageExportTest, FailingMapperAbortsThePackageBeforeAnythingIsDelivered) {
  // This row cannot be mapped by the coupon-limit mapper, so the export fails while building the
  // data file.
  session_->ExecuteScript(
      "INSERT INTO yd_coupon_limit (customers_id, services_id, kind_limit, limit_type) VALUES ('TEST-2', 1, 0, 2)");
  TEmitentPackageExport exportJob(Context());
  try {
    exportJob.Export();
    FAIL() << "no error";
  } catch (const MapperError& e) {
    EXPECT_STREQ(e.what(), "TCouponLimitMapper: no limit type for kind_limit 0 and limit_type 2");
  }
  EXPECT_TRUE(Shared().empty());
  // The failed package is not marked sent.
  EXPECT_EQ(SendDate(exportJob.PackageId()), "");
  // The order file does not stay behind, and the snapshot is closed.
  EXPECT_FALSE(fs::exists(dir_ / "export" / "XmlOrderList.xml"));
  EXPECT_FALSE(session_->InTransaction());
}

TEST_F(PackageExportTest, GuardedListsOfTheOtherClientTypeAreLeftOutWithoutFailure) {
  // With client type 1 the type 14 mapper does not answer, so its list is left out, while the
  // MIFARE list is still written.
  settings_.clientType = 1;
  TEmitentPackageExport exportJob(Context());
  exportJob.Export();
  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  const std::string data = ReadFile(Unzip(shared[0], "firms") / exportJob.FileName());
  EXPECT_EQ(data.find("<AD_CLIENT_PARAMS_LIST>"), std::string::npos);
  EXPECT_NE(data.find("<MIFARE_CLN_LIST>"), std::string::npos);
  EXPECT_NE(SendDate(exportJob.PackageId()), "");
}

TEST_F(PackageExportTest, TakenNameInTheSharedFolderGivesTheNextFreeNameAndReplacesNothing) {
  TEmitentPackageExport exportJob(Context());
  const std::string stem = fs::path(exportJob.FileName()).stem().string();
  // The taken name forces the export to choose stem + "1", and the earlier file's content must
  // remain unchanged.
  jvr::test::WriteFile(dir_ / "sharing" / (stem + ".zip"), "an earlier package");
  exportJob.Export();
  EXPECT_EQ(ReadFile(dir_ / "sharing" / (stem + ".zip")), "an earlier package");
  EXPECT_TRUE(fs::exists(dir_ / "sharing" / (stem + "1.zip")));
  EXPECT_NE(SendDate(exportJob.PackageId()), "");
}

TEST_F(PackageExportTest, UnreadableRepeatListIsLoggedAndGivesNoPackage) {
  db::ConnectParams params = test::YdParams();
  params.schema = "pg_catalog";  // the view is not on this search path
  db::Session elsewhere(params);
  elsewhere.Connect();
  const ExportContext context = Context(elsewhere);
  // The repeat list cannot be read, so no job is returned and exactly one Error line is
  // journalled.
  EXPECT_TRUE(GetRepeatedPackages(context).empty());
  ASSERT_EQ(journal_.size(), 1U);
  EXPECT_EQ(journal_[0].rfind("Error: Repeated packages: ", 0), 0U) << journal_[0];
}

struct OrderCase {
  const char* name;
  SourceData source;
  bool dqv;
  std::vector<std::string> lists;  // the non-empty lists of the seeded data, in file order
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class PackageSectionOrderTest : public PackageExportTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PackageSectionOrderTest, DataFileHoldsTheListsInTheirOrder) {
  settings_.source = GetParam().source;
  settings_.exportDqv = GetParam().dqv;
  TEmitentPackageExport exportJob(Context());
  exportJob.Export();
  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((Unzip(shared[0], "order") / exportJob.FileName()).c_str()));
  std::vector<std::string> lists;
  for (const pugi::xml_node list : doc.document_element().children()) {
    // Consecutive children with the same name count once, so the elements A, A, B are recorded as
    // A, B.
    if (lists.empty() || lists.back() != list.name()) lists.emplace_back(list.name());
  }
  EXPECT_EQ(lists, GetParam().lists);
}

// Each case pairs a source and a DQV flag with the expected non-empty lists for the seeded data.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageSectionOrderTest,
    ::testing::Values(OrderCase{"PartnerOption",
                                SourceData::All,
                                true,
                                {"PACKAGE_CONFIRM_LIST", "EMITENT_CONFIGS_LIST", "COUPON_REQUEST_STATE_LIST",
                                 "COUPON_SETTING_LIST", "COUPON_LIMIT_LIST", "COUPON_LIST"}},
                      OrderCase{"LoyaltyOnly",
                                SourceData::Tqn,
                                false,
                                {"PACKAGE_CONFIRM_LIST", "NEW_CLIENT_LIST_TQN", "SERVICE_LIST", "EMITENT_LIST",
                                 "EMITENT_CONFIGS_LIST", "POS_LIST", "CLIENT_TARIF_LIST", "CLIENT_TARIF_PRICE_LIST",
                                 "CLIENT_TARIF_DISCOUNT_LIST", "AD_PARAMS_LIST", "POS_PRICES_LIST", "RFID_PARAMS_LIST",
                                 "CLIENT_EXPORT_TQN_LIST", "HOLDER_TQN_LIST", "CARD_TQN_LIST", "AD_CLIENT_PARAMS_LIST",
                                 "TRN_TQN_LIST", "IBS_TRN_TQN_LIST"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(PackageExportTest, RepeatedPackageWithoutIdIsRefused) {
  // Export must refuse a repeated package built with an empty id by throwing ExportError.
  TRepeatedPackageExport exportJob(Context(), "");
  try {
    exportJob.Export();
    FAIL() << "no error";
  } catch (const ExportError& e) {
    EXPECT_STREQ(e.what(), "A repeated package has no package id");
  }
}

}  // namespace
}  // namespace jvr::ydout
