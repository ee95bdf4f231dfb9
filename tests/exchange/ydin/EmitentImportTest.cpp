// The import of one web-to-YD data file into the real YD database: what is stored, what each bad
// package raises with its journal text, a refused block-card request, and the coupon steps.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/package/Errors.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/ydin/import/EmitentPackageImport.h"
#include "exchange/ydin/import/YDInDataModule.h"
#include "tests/exchange/ydin/OwnEmitent.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydin {
namespace {

namespace fs = std::filesystem;
// Clean deletes receipts whose package_id starts with '{7E57D000-0013-', so this id has to keep
// that prefix for each test to remove its own receipt.
constexpr const char* kId = "{7E57D000-0013-4000-8000-000000000001}";
// Import writes every package under this name in the test's temporary folder, and the job reads it
// from there; MissingDataFileIsPermanent expects the same path in its message.
constexpr const char* kFile = "JVRWebExport_1234501_20260306101112000.xml";
// SetUp gives this client the security code 'X9', and CreateCoupon puts it in every coupon
// request, so SecurityCode "X9" matches it and "WRONG" does not.
constexpr int kClient = 991300;

// Each request id stays between 991300 and 991399, the range that Clean and the count queries use;
// an amount such as "ten" makes the bad-value package.
std::string Recharge(int id, const char* amount = "10.5") {
  return fmt::format(
      "<RECHARGE><Id>{}</Id><ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>7826"
      "</CardNumber><Amount>{}</Amount><ServiceId>95</ServiceId><DateCreate>2026-03-06T10:00:00Z"
      "</DateCreate></RECHARGE>",
      id, amount);
}
// The client 17 of type 2 comes back in the journal line of the refused-block-card test.
std::string BlockCard(int id) {
  return fmt::format(
      "<BLOCK_CARD><Id>{}</Id><ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>7826"
      "</CardNumber><DateCreate>2026-03-06T10:00:00Z</DateCreate><Comment>lost</Comment></BLOCK_CARD>",
      id);
}
// The arguments follow the placeholders in order (Id, GroupId, OrderId, ClientId, DeclaredAmount,
// SecurityCode); each request gets its own group, so counting yd_coupon by group counts that
// request's coupons only.
std::string CreateCoupon(int id, int order, const char* group, const char* code, int amount = 3) {
  return fmt::format(
      "<CREATE_COUPON><Id>{}</Id><TypeVCRequestId>1</TypeVCRequestId><GroupId>{}</GroupId>"
      "<OrderId>{}</OrderId><ClientId>{}</ClientId><ClientType>2</ClientType><TypeVCLimitID>1"
      "</TypeVCLimitID><ServiceId>95</ServiceId><Price>49.5</Price><Nominal>20</Nominal>"
      "<DeclaredAmount>{}</DeclaredAmount><DateExpiration>2030-01-01T00:00:00Z</DateExpiration>"
      "<HolderName>H</HolderName><PhoneNumber>+7</PhoneNumber><Email>a@b.ru</Email><NumSecurityCode>12</"
      "NumSecurityCode><SecurityCode>{}</SecurityCode>"
      "<DateCreate>2026-03-06T10:00:00Z</DateCreate></CREATE_COUPON>",
      id, group, order, kClient, amount, code);
}

class EmitentImport : public ::testing::Test {
 protected:
  test::TempDir dir;
  settings::TdmConnection connection;
  SelfEmitent self;
  std::string journal;

  // Clean runs before the insert because it deletes kClient's security code row too; it also drops
  // rows left by an earlier run.
  void SetUp() override {
    self = ConnectYdTestDatabase(connection);
    Clean();
    connection.session().Execute(
        fmt::format("INSERT INTO jvr_yd_security_code VALUES ({}, 2, 12, 'X9', NULL)", kClient));
  }
  // The rollback comes first so that Clean's deletes do not run inside a transaction the test left
  // open; nothing is cleaned when the connection never came up.
  void TearDown() override {
    if (connection.Connected()) {
      if (connection.session().InTransaction()) connection.session().Rollback();
      Clean();
    }
  }
  void Clean() {
    auto& s = connection.session();
    s.Execute("DELETE FROM yd_in_package_receipt WHERE package_id LIKE '{7E57D000-0013-%'");
    s.Execute("DELETE FROM jvr_yd_payment_request WHERE request_id BETWEEN 991300 AND 991399");
    s.Execute("DELETE FROM jvr_yd_lost_card_request WHERE lost_card_req_id BETWEEN 991300 AND 991399");
    s.Execute("DELETE FROM jvr_yd_coupon_request WHERE request_id BETWEEN 991300 AND 991399");
    s.Execute("DELETE FROM yd_coupon WHERE vc_group_id LIKE '{G-9913%'");
    s.Execute("DELETE FROM jvr_yd_coupon_group WHERE group_coupons_id LIKE '{G-9913%'");
    s.Execute(fmt::format("DELETE FROM jvr_yd_security_code WHERE client_id = {}", kClient));
  }

  std::string Package(const std::string& lists, const std::string& version = "2.9.2.0", int emitent = -1) {
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WebExport PackageId=\"{}\" Emitent=\"{}\" "
        "Filial=\"{}\" DateTimeCreate=\"2026-03-06T10:11:12Z\" Version=\"{}\">{}</WebExport>",
        kId, emitent < 0 ? self.emitent : emitent, self.filial, version, lists);
  }
  // One lambda serves both the request options and the job's log callback, so lines from the
  // request handlers and from the job land in journal in the order they were logged.
  void Import(const std::string& content) {
    test::WriteFile(dir / kFile, content);
    TEmitentPackageImport job(
        self.emitent, connection, kFile, dir.path(), self.filial,
        requests::RequestOptions{[this](std::string_view m, log::LogLevel) { journal += std::string(m) + "\n"; }});
    job.SetLogCallback([this](std::string_view m, log::LogLevel) { journal += std::string(m) + "\n"; });
    job.Import();
  }
  // Rows are joined by "\n" and columns by "|", with NULL written as "NULL", and an empty result
  // gives "": rows (1,1) and (2,NULL) give "1|1\n2|NULL".
  std::string Rows(const std::string& sql) {
    const db::RowSet rows = connection.session().Query(sql);
    std::string out;
    for (int r = 0; r < rows.RowCount(); ++r) {
      if (r) out += "\n";
      for (int c = 0; c < rows.ColumnCount(); ++c) {
        if (c) out += "|";
        out += rows[r][c].IsNull() ? std::string("NULL") : std::string(rows[r][c].Raw());
      }
    }
    return out;
  }
  // Gives "count|state" of kId's receipt, or "" when the package was never registered.
  std::string Receipt() {
    return Rows(fmt::format("SELECT count_receipt, state FROM yd_in_package_receipt WHERE package_id = '{}'", kId));
  }
};

TEST_F(EmitentImport, StoresEveryListMarksThePackageAndARepeatLeavesTheSameRows) {
  const std::string package = Package("<RECHARGE_LIST>" + Recharge(991301) + Recharge(991302) +
                                      "</RECHARGE_LIST><BLOCK_CARD_LIST>" + BlockCard(991303) + "</BLOCK_CARD_LIST>");
  Import(package);
  EXPECT_EQ(Receipt(), "1|1");
  EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_payment_request WHERE request_id BETWEEN 991300 AND 991399"), "2");
  EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_lost_card_request WHERE lost_card_req_id = 991303"), "1");
  EXPECT_NE(journal.find("Process PackageId = " + std::string(kId) + "\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("RECHARGE_LIST\nCodeName = RECHARGE\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("RequestsPackage end\n"), std::string::npos) << journal;

  // The same package again: the receipt count rises to 2 while the payment rows stay at 2, so a
  // repeat adds no requests.
  Import(package);
  EXPECT_EQ(Receipt(), "2|1");
  EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_payment_request WHERE request_id BETWEEN 991300 AND 991399"), "2");
}

// Packages that can never be imported: what leaves the import, and what the database holds.
TEST_F(EmitentImport, PackagesThatCanNeverBeImported) {
  const std::string full = (dir / kFile).string();
  const struct {
    const char* name;
    std::string content;
    std::string message;
    const char* receipt;  // the registration that stays
  } cases[] = {
      {"version with a blank", Package("", "2.9.2.0 "),
       "Version of the package and services are not the same. Service version = 2.9.2.0 Package version = 2.9.2.0 ",
       ""},
      {"another issuer", Package("", "2.9.2.0", 2),
       fmt::format("Package to other issuers EmitentPetrolId = 2 FilialPetrolId = {}", self.filial), ""},
      {"no root", "<?xml version=\"1.0\"?>\n", "File " + full + " holds no package data", ""},
      {"unknown list in the middle",
       Package("<RECHARGE_LIST>" + Recharge(991311) + "</RECHARGE_LIST><NO_SUCH_LIST><X/></NO_SUCH_LIST>"), "", "1|0"},
      {"bad value", Package("<RECHARGE_LIST>" + Recharge(991312, "ten") + "</RECHARGE_LIST>"), "", "1|0"},
  };
  // Clean runs before each case so that a receipt left by an earlier case is not taken for this
  // one's; "" means the package was refused before it was registered, and "1|0" means it was
  // registered and then rolled back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    std::string message;
    bool permanent = false;
    try {
      Import(c.content);
    } catch (const std::exception& e) {
      message = e.what();
      // permanent stays false when Import throws nothing, so that case fails the check below.
      permanent = !importer::ClassifyFailure(std::current_exception()).transient();
    }
    EXPECT_TRUE(permanent) << message;
    // An empty expected message skips the text check for the two cases whose message is not fixed
    // here.
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(Receipt(), c.receipt);
    // No payment row survives, even where a valid RECHARGE comes before the bad part.
    EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_payment_request WHERE request_id BETWEEN 991300 AND 991399"), "0");
  }
}

// Nothing is written to dir, so the job finds no data file.
TEST_F(EmitentImport, MissingDataFileIsPermanent) {
  TEmitentPackageImport job(self.emitent, connection, kFile, dir.path(), self.filial);
  try {
    job.Import();
    // Only EFatalError is caught; a return from Import, or any other exception, fails the test.
    FAIL();
  } catch (const importer::EFatalError& e) {
    EXPECT_EQ(std::string(e.what()), "File " + (dir / kFile).string() + " not found ");
  }
}

TEST_F(EmitentImport, RefusedBlockCardRequestIsJournalledAndTheRestImported) {
  // The processing centre takes no block-card requests for the length of this test.
  struct CentreRefusesBlockCards {
    db::Session& s;
    // The earlier lost_card_requests value as text, empty when the row did not exist.
    std::string had;
    explicit CentreRefusesBlockCards(db::Session& session) : s(session) {
      const db::RowSet rows = s.Query("SELECT lost_card_requests FROM yd_centre_params WHERE id = 1");
      if (!rows.Empty()) had = std::string(rows[0][0].Raw());
      s.Execute(
          "INSERT INTO yd_centre_params (id, lost_card_requests) VALUES (1, 0) "
          "ON CONFLICT (id) DO UPDATE SET lost_card_requests = 0");
    }
    // The function-try-block turns a failed restore into a test failure, so the exception never
    // leaves the destructor.
    ~CentreRefusesBlockCards() try {
      if (had.empty()) {
        s.Execute("DELETE FROM yd_centre_params WHERE id = 1");
      } else {
        s.Execute("UPDATE yd_centre_params SET lost_card_requests = " + had + " WHERE id = 1");
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << "cannot restore yd_centre_params: " << e.what();
    }
  } refuses(connection.session());
  // The block-card list comes first, to show that its refusal does not stop the recharge list
  // after it.
  Import(Package("<BLOCK_CARD_LIST>" + BlockCard(991321) + "</BLOCK_CARD_LIST><RECHARGE_LIST>" + Recharge(991322) +
                 "</RECHARGE_LIST>"));
  EXPECT_NE(journal.find("Error: Block card requests not supported client_id= 17 client_type = 2\n"), std::string::npos)
      << journal;
  EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_lost_card_request WHERE lost_card_req_id = 991321"), "0");
  EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_payment_request WHERE request_id = 991322"), "1");
  EXPECT_EQ(Receipt(), "1|1");
}

// The coupon steps: an order whose check failed generates nothing for any of its items, another
// order is checked again, a generation error keeps its request row with its answer.
TEST_F(EmitentImport, CouponStepsPerOrder) {
  // Order 1 holds 991331 (wrong code), 991332 and 991335; order 2 holds 991333; order 3 holds
  // 991334, which declares 0 coupons.
  Import(Package("<CREATE_COUPON_LIST>" + CreateCoupon(991331, 1, "{G-991331}", "WRONG") +
                 CreateCoupon(991332, 1, "{G-991332}", "X9") + CreateCoupon(991333, 2, "{G-991333}", "X9") +
                 CreateCoupon(991334, 3, "{G-991334}", "X9", 0) + CreateCoupon(991335, 1, "{G-991335}", "X9") +
                 "</CREATE_COUPON_LIST>"));
  // Every item of order 1 is refused with cause 100 and no coupons, even the two with the right
  // code; 991333 is accepted with 3 coupons; 991334 is refused with the database's 'order' error
  // code and no coupons.
  EXPECT_EQ(
      Rows("SELECT request_id, request_state_id, coalesce(cancel_cause_id, 0), "
           "(SELECT count(*) FROM yd_coupon c WHERE c.vc_group_id = r.group_coupons_id) FROM jvr_yd_coupon_request r "
           "WHERE request_id BETWEEN 991300 AND 991399 ORDER BY request_id"),
      "991331|2|100|0\n991332|2|100|0\n991333|1|0|3\n991334|2|" + Rows("SELECT jvr_yd_coupon_error_code('order')") +
          "|0\n991335|2|100|0");
  // The package counts as imported once even though most of its coupon requests were refused.
  EXPECT_EQ(Receipt(), "1|1");
}

}  // namespace
}  // namespace jvr::ydin
