/*
 * Tests how the web import handles a record that fails while later records of the same package are
 * already on their way to the database. The journal must name the failing record and its client,
 * never a later one, and a failed package lands in the Error folder. A package whose only problem
 * is an archived coupon still lands in Back. A lost connection is not a record failure: the
 * package stays queued and the next pass imports it whole. Each test builds a package with
 * MakePackage, runs QueueAndProcess and then checks the journal, the folders and the tables.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "exchange/common/records/Records.h"
#include "tests/exchange/webin/WebInFixture.h"

namespace jvr::webin::test {
namespace {

namespace fs = std::filesystem;

// Records are sent to the database without waiting for each answer, so a record's failure comes
// back while later records are sent. Each case holds a failing record and what follows it.
class RecordFailureTest : public WebInFixture {
 protected:
  // Deletes coupons left by earlier runs under the 'TEST-' prefix in both the live and the archive
  // table, so that the counts start at zero. It then registers the issuer whose web id AddClient
  // needs.
  void SetUp() override {
    WebInFixture::SetUp();
    connection.session().Execute("DELETE FROM jvr_web_coupon WHERE vc_guid LIKE 'TEST-%'");
    connection.session().Execute("DELETE FROM jvr_web_coupon_archive WHERE vc_guid LIKE 'TEST-%'");
    emitentWebId = RegisterEmitent(kEmitent, false);
  }

  // Inserts a client of the registered issuer and returns its generated client_web_id, the id the
  // journal reports for a failing record.
  int AddClient(int petrolId) {
    return static_cast<int>(connection.session()
                                .Query("INSERT INTO jvr_web_client (emitent_web_id, client_petrol_id, "
                                       "client_petrol_type) VALUES (:e, :c, 1) RETURNING client_web_id AS id",
                                       db::Params{{"e", emitentWebId}, {"c", petrolId}})
                                .First("ID")
                                .AsInt());
  }

  int emitentWebId = 0;
};

records::TCardYD Card(int client, std::string number) {
  records::TCardYD card;
  card.ClientId = client;
  card.ClientType = 1;
  card.Num = std::move(number);  // an empty number is stored as NULL, which the table refuses
  return card;
}

records::TPosPrices Price(std::string startDate) {
  records::TPosPrices price;
  price.POS_Number = 1;
  price.ServiceID = 1;
  price.Price_On_POS = 50.5;
  price.PosPriceStartDate = std::move(startDate);
  return price;
}

TEST_F(RecordFailureTest, FailureBeforeACouponIsNotTakenForTheCouponsAndKeepsItsOwnMessage) {
  const fs::path file = MakePackage({.moreLists = [](package::TXMLGenerator& gen) {
    // "31/12/2024" uses slashes, which matches neither accepted format, so the price list fails
    // before the coupon list is stored.
    gen.BeginList("POS_PRICES_LIST").Add(Price("31/12/2024"));
    auto coupons = gen.BeginList("COUPON_LIST");
    coupons.Add(Coupon("TEST-C1"));
  }});
  QueueAndProcess(file);
  const std::string reason = "Price start date \"31/12/2024\" is neither dd.mm.yyyy nor yyyy-mm-dd";
  EXPECT_TRUE(JournalHas(reason)) << JournalText();
  // The coupon must not be blamed for the price's failure, nor report the aborted transaction that
  // follows a failed statement.
  EXPECT_FALSE(JournalHas("Coupon can't be updated")) << JournalText();
  EXPECT_FALSE(JournalHas("current transaction is aborted")) << JournalText();
  EXPECT_EQ(FilesIn(importFolder / "Error"), std::vector<std::string>{file.filename().string()});
  EXPECT_NE(OrderListStatus(file).find(reason), std::string::npos) << OrderListStatus(file);
  // The coupon that follows the failure is not stored.
  EXPECT_EQ(Count("SELECT count(*) c FROM jvr_web_coupon WHERE vc_guid LIKE 'TEST-%'"), 0);
}

TEST_F(RecordFailureTest, FailureIsReportedWithTheClientOfTheRecordThatCausedIt) {
  const int failing = AddClient(901);
  const fs::path file = MakePackage({.moreLists = [](package::TXMLGenerator& gen) {
    auto cards = gen.BeginList("CARD_YD_LIST");
    cards.Add(Card(901, ""));
    cards.Add(Card(903, "7800000000000903"));  // its client is looked up: a round trip
  }});
  QueueAndProcess(file);
  // The journal joins the fields without separators. The expected text names client 901 with the
  // web id returned by AddClient, and not client 903, whose lookup was in flight when the failure
  // came back.
  EXPECT_TRUE(JournalHas(fmt::format("ClientPetrolID = 901TypeClient =1ClientWebID ={}", failing))) << JournalText();
  EXPECT_FALSE(JournalHas("ClientPetrolID = 903")) << JournalText();
  EXPECT_TRUE(JournalHas("null value in column \"card_num\"")) << JournalText();
  EXPECT_EQ(FilesIn(importFolder / "Error"), std::vector<std::string>{file.filename().string()});
}

TEST_F(RecordFailureTest, ArchivedCouponIsSkippedAndTheRestIsImported) {
  // Puts this guid in the archive so that its coupon is skipped.
  connection.session().Execute("INSERT INTO jvr_web_coupon_archive (vc_guid) VALUES ('TEST-ARCHIVED')");
  const fs::path file = MakePackage({.moreLists = [](package::TXMLGenerator& gen) {
    gen.BeginList("POS_PRICES_LIST").Add(Price("31.12.2024"));
    auto coupons = gen.BeginList("COUPON_LIST");
    coupons.Add(Coupon("TEST-ARCHIVED"));
    coupons.Add(Coupon("TEST-C2"));
  }});
  QueueAndProcess(file);
  EXPECT_TRUE(JournalHas("Coupon can't be updated, because it's placed in the archive (VCGuid = TEST-ARCHIVED)"))
      << JournalText();
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()});
  // Only TEST-C2 is stored, yet the package still counts as imported.
  EXPECT_EQ(Count("SELECT count(*) c FROM jvr_web_coupon WHERE vc_guid LIKE 'TEST-%'"), 1);
}

TEST_F(RecordFailureTest, ConnectionLostInTheMiddleOfTheBatchLeavesThePackageQueued) {
  // The server ends the import's session while storing the 150th of 300 services.
  SessionEnder ender(connection, "jvr_web_service", "NEW.service_petrol_id = 150");
  const fs::path file = MakePackage({.services = 300});
  QueueAndProcess(file);

  // The ended session may leave the fixture's connection closed, so reconnect before querying.
  if (!connection.Connected()) connection.Connect();
  EXPECT_TRUE(fs::exists(file)) << JournalText();
  EXPECT_EQ(OrderListStatus(file), "QUEUED") << JournalText();
  EXPECT_FALSE(fs::exists(importFolder / "Error" / file.filename()));
  EXPECT_FALSE(fs::exists(importFolder / "Back" / file.filename()));
  // None of the services stored before the session ended remain.
  EXPECT_EQ(Count(fmt::format("SELECT count(*) c FROM jvr_web_service WHERE emitent_web_id = {}", emitentWebId)), 0);

  // With the server back to normal the package is imported.
  ender.Lift();
  // Clears the first pass's messages so that a failure shows only the second pass's journal.
  journal.clear();
  ProcessQueued();
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()}) << JournalText();
  EXPECT_EQ(Count(fmt::format("SELECT count(*) c FROM jvr_web_service WHERE emitent_web_id = {}", emitentWebId)), 300);
}

}  // namespace
}  // namespace jvr::webin::test
