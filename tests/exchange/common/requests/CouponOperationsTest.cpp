// The coupon operations against the real YD database: the security check, the generation (once
// per group), blocking and printing with their answer codes, blocks that wait for their group, and
// the request's answer with the code that is kept.
#include <fmt/format.h>

#include "exchange/common/requests/CouponRequests.h"
#include "tests/exchange/common/requests/YdStoreFixture.h"

namespace jvr::requests {
namespace {

// Client id that SetUp gives its two security codes; every request built by this fixture carries
// it, so the check passes unless a test changes the client fields.
constexpr int kClient = 900100;
// Group id shared by most tests; the transaction is rolled back after each test, so tests reusing
// it do not see one another's coupons.
constexpr const char* kGroup = "{G-900100}";

class CouponOperations : public test::YdStoreTest {
 protected:
  void SetUp() override {
    YdStoreTest::SetUp();
    // Inserts two codes for client type 2: number 12 with code X9 and a null last column, and
    // number 13 with code Y7 whose last column is a day in the past. The security test expects the
    // first to be accepted and the second to be refused.
    session_->Execute(
        fmt::format("INSERT INTO jvr_yd_security_code VALUES ({0}, 2, 12, 'X9', NULL), "
                    "({0}, 2, 13, 'Y7', localtimestamp - interval '1 day')",
                    kClient));
  }

  // Builds a create-coupon request whose security number and code (12, X9) match SetUp's valid
  // row. Only the id, group and declared amount change from test to test.
  TCreateCouponRequest Create(int id, const std::string& group, int amount) {
    TCreateCouponRequest r;
    r.Id = id, r.TypeVCRequestId = 1, r.GroupId = group, r.OrderId = 1, r.ClientId = kClient, r.ClientType = 2;
    r.TypeVCLimitID = 1, r.ServiceId = 95, r.Price = 49.5, r.Nominal = 20, r.DeclaredAmount = amount;
    r.DateExpiration = package::EncodeDateTime(2030, 1, 1), r.HolderName = "Иванов";
    r.NumSecurityCode = 12, r.SecurityCode = "X9", r.DateCreate = package::EncodeDateTime(2024, 5, 6, 7, 8, 9);
    return r;
  }
  // Builds a block or print request (type 2 or 3 in the steps below) for one coupon, or, with an
  // empty guid, for the whole group. It carries the same valid code.
  TCouponRequest Coupons(int id, int type, const std::string& group, const std::string& guid) {
    TCouponRequest r;
    r.Id = id, r.TypeVCRequestId = type, r.GroupId = group, r.VCGuid = guid, r.ClientId = kClient;
    r.ClientType = 2, r.NumSecurityCode = 12, r.SecurityCode = "X9";
    return r;
  }
  // The coupons of a group by number: "state" each, joined by ",".
  std::string States(const std::string& group) {
    // Ordered by vc_number_view, so position i in the result is the i-th coupon of the group;
    // "2,1,4,1" means the first coupon is in state 2, the second in state 1, and so on.
    return Rows(
        fmt::format("SELECT string_agg(vc_state_id::text, ',' ORDER BY vc_number_view) FROM yd_coupon "
                    "WHERE vc_group_id = '{}'",
                    group));
  }
  // OFFSET n picks the zero-based n-th coupon in the same order States uses, so Guid(group, 0) is
  // the coupon whose state comes first there.
  std::string Guid(const std::string& group, int n) {
    return Rows(
        fmt::format("SELECT vc_id FROM yd_coupon WHERE vc_group_id = '{}' ORDER BY vc_number_view "
                    "OFFSET {} LIMIT 1",
                    group, n));
  }
  // Writes the state directly, without a request, to put a coupon into a state the requests must
  // respect.
  void SetState(const std::string& guid, int state) {
    session_->Execute("UPDATE yd_coupon SET vc_state_id = :s WHERE vc_id = :g", {{"s", state}, {"g", guid}});
  }
};

TEST_F(CouponOperations, TheSecurityCheckAcceptsOnlyTheClientsValidCodeUnderItsNumber) {
  const struct {
    int client, type, number;
    const char* code;
    int error;
  } cases[] = {
      {kClient, 2, 12, "X9", kCouponOk},
      {kClient, 2, 12, "x9", kCouponSecurityCodeRefused},
      {kClient, 2, 13, "Y7", kCouponSecurityCodeRefused},  // expired
      {kClient, 2, 14, "X9", kCouponSecurityCodeRefused},
      {kClient, 1, 12, "X9", kCouponSecurityCodeRefused},
      {kClient + 1, 2, 12, "X9", kCouponSecurityCodeRefused},
      {kClient, 2, 12, "", kCouponSecurityCodeRefused},
  };
  // ErrorCode is preset to 55 in every case, so each expected code (0 or the refusal) must have
  // been written by CheckSecurityCode itself. Lowercase x9, the expired 13, an unknown number, the
  // wrong client type, the wrong client and an empty code are all refused.
  for (const auto& c : cases) {
    TCouponRequest r = Coupons(1, 3, kGroup, "");
    r.ClientId = c.client, r.ClientType = c.type, r.NumSecurityCode = c.number, r.SecurityCode = c.code;
    r.ErrorCode = 55;
    package::DbTarget db(*session_);
    r.CheckSecurityCode(db);
    EXPECT_EQ(r.ErrorCode, c.error) << c.client << " " << c.type << " " << c.number << " " << c.code;
  }
}

TEST_F(CouponOperations, AGroupIsGeneratedOnceWithItsDeclaredCount) {
  package::DbTarget db(*session_);
  // A declared amount of 5 must produce exactly five coupons.
  TCreateCouponRequest r = Create(900201, kGroup, 5);
  r.SaveToDB(db);
  r.GenerateCoupons(db);
  EXPECT_EQ(r.ErrorCode, kCouponOk);
  const std::string coupons = fmt::format(
      "SELECT count(*), count(DISTINCT vc_id), min(price), min(vc_state_id) FROM yd_coupon WHERE vc_group_id = '{}'",
      kGroup);
  // Five rows and five distinct ids, price 49.5 taken from Create, and lowest state 1.
  EXPECT_EQ(Rows(coupons), "5|5|49.5|1");
  const std::string ids =
      Rows(fmt::format("SELECT string_agg(vc_id, ',' ORDER BY vc_id) FROM yd_coupon "
                       "WHERE vc_group_id = '{}'",
                       kGroup));
  EXPECT_EQ(Rows(fmt::format("SELECT client_id, declared_amount, type_vc_limit, nominal, name_holder "
                             "FROM jvr_yd_coupon_group WHERE group_coupons_id = '{}'",
                             kGroup)),
            "900100|5|1|20|Иванов");

  // The same request id and group with a declared amount of 7 still answers 0. It must neither add
  // coupons nor replace the ids that already exist.
  TCreateCouponRequest again = Create(900201, kGroup, 7);
  again.GenerateCoupons(db);
  EXPECT_EQ(again.ErrorCode, kCouponOk);
  EXPECT_EQ(Rows(coupons), "5|5|49.5|1");
  EXPECT_EQ(
      Rows(fmt::format("SELECT string_agg(vc_id, ',' ORDER BY vc_id) FROM yd_coupon WHERE vc_group_id = '{}'", kGroup)),
      ids);
}

TEST_F(CouponOperations, AnOrderThatCannotBeGeneratedAnswers102AndLeavesNoGroup) {
  package::DbTarget db(*session_);
  // GenerateCoupons sets ErrorCode, and the initializer_list elements are const, so each one is
  // copied first. The cases are a declared amount of 0, 10001, and an empty group.
  for (const auto& r : {Create(1, "{G-BAD-1}", 0), Create(2, "{G-BAD-2}", 10001), Create(3, "", 5)}) {
    TCreateCouponRequest copy = r;
    copy.GenerateCoupons(db);
    EXPECT_EQ(copy.ErrorCode, 102) << r.GroupId << " " << r.DeclaredAmount;
  }
  // The LIKE only matches the two named bad groups; the case with the empty group id falls outside
  // it.
  EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_coupon_group WHERE group_coupons_id LIKE '{G-BAD%'"), "0");
}

TEST_F(CouponOperations, BlockingAndPrintingAnswerWithTheCodesOfTheSchema) {
  package::DbTarget db(*session_);
  TCreateCouponRequest create = Create(900301, kGroup, 4);
  create.GenerateCoupons(db);
  const std::string first = Guid(kGroup, 0), second = Guid(kGroup, 1), third = Guid(kGroup, 2);
  SetState(third, 4);  // serviced at a service point
  const struct {
    int type;  // 2 block, 3 print
    std::string group, guid;
    int error;
    const char* states;
  } steps[] = {
      {2, kGroup, first, 0, "2,1,4,1"},      {2, kGroup, first, 0, "2,1,4,1"},
      {3, kGroup, first, 104, "2,1,4,1"},    {3, kGroup, second, 0, "2,3,4,1"},
      {3, kGroup, second, 0, "2,3,4,1"},     {2, kGroup, third, 103, "2,3,4,1"},
      {3, kGroup, third, 103, "2,3,4,1"},    {2, kGroup, "{NO-SUCH}", 101, "2,3,4,1"},
      {2, "{NO-GROUP}", "", 101, "2,3,4,1"}, {3, "{NO-GROUP}", first, 101, "2,3,4,1"},
      {3, kGroup, "", 0, "2,3,4,3"},         {2, kGroup, "", 0, "2,2,4,2"},
  };
  // Starting from "1,1,4,1": blocking a blocked coupon answers 0 with no change. Printing a
  // blocked one gives 104. Reprinting a printed one gives 0. Any action on the serviced coupon
  // gives 103, and an unknown guid or group gives 101. An empty guid prints only the remaining
  // state-1 coupon, then blocks every coupon except the serviced one, including the printed one.
  for (const auto& s : steps) {
    TCouponRequest r = Coupons(900302, s.type, s.group, s.guid);
    if (s.type == 2)
      r.BlockCoupons(db);
    else
      r.PrintCoupons(db);
    EXPECT_EQ(r.ErrorCode, s.error) << s.type << " " << s.group << " " << s.guid;
    EXPECT_EQ(States(kGroup), s.states) << s.type << " " << s.group << " " << s.guid;
  }
}

TEST_F(CouponOperations, ABlockThatArrivedBeforeItsGroupIsAppliedWhenTheGroupIsGenerated) {
  package::DbTarget db(*session_);
  TCouponRequest block = Coupons(900401, 2, kGroup, "");
  block.SaveToDB(db);
  // The group does not exist yet, so the block answers 101. The block was already saved by
  // SaveToDB, which lets the later generation find it.
  block.BlockCoupons(db);
  EXPECT_EQ(block.ErrorCode, 101);

  TCreateCouponRequest create = Create(900402, kGroup, 3);
  create.SaveToDB(db);
  create.GenerateCoupons(db);
  EXPECT_EQ(States(kGroup), "1,1,1");
  // RepeatBlockCoupons applies the block saved earlier for this group, turning all three coupons
  // from 1 to 2.
  create.RepeatBlockCoupons(db);
  EXPECT_EQ(States(kGroup), "2,2,2");

  TCreateCouponRequest other = Create(900403, "{G-OTHER}", 2);
  other.GenerateCoupons(db);
  // No block was saved for {G-OTHER}, so repeating blocks leaves its coupons in state 1.
  other.RepeatBlockCoupons(db);
  EXPECT_EQ(States("{G-OTHER}"), "1,1");
}

// The answer goes back to the web side through yd_request_result; a refused security code stays
// on the record for the items that follow, every other code is cleared.
TEST_F(CouponOperations, TheRequestsAnswerIsStoredAndOnly100StaysOnTheRecord) {
  package::DbTarget db(*session_);
  // Code 0 gives request state 1 with a null cancel cause. Any other code gives state 2 with the
  // code as the cause. Only 100 is left in ErrorCode after the call.
  const struct {
    int id, error, keeps;
    const char* request;
    const char* answer;
  } cases[] = {
      {900501, 0, 0, "1|NULL", "COUPON|1|NULL"},
      {900502, 100, 100, "2|100", "COUPON|2|100"},
      {900503, 104, 0, "2|104", "COUPON|2|104"},
      {900504, 101, 0, "2|101", "COUPON|2|101"},
  };
  for (const auto& c : cases) {
    TCouponRequest r = Coupons(c.id, 2, kGroup, "");
    r.SaveToDB(db);
    r.ErrorCode = c.error;
    r.SetCouponRequestStatus(db);
    EXPECT_EQ(r.ErrorCode, c.keeps) << c.id;
    const std::string request =
        fmt::format("SELECT request_state_id, cancel_cause_id FROM jvr_yd_coupon_request WHERE request_id = {}", c.id);
    const std::string answer = fmt::format(
        "SELECT kind, request_state_id, cancel_cause_id FROM yd_request_result WHERE kind = 'COUPON' "
        "AND request_id = {}",
        c.id);
    EXPECT_EQ(Rows(request), c.request) << c.id;
    EXPECT_EQ(Rows(answer), c.answer) << c.id;
    // Snapshot including date_of_answer and change_seq. Resending the same package must leave even
    // these unchanged, so the answer is not stamped a second time.
    const std::string before = Rows(
        "SELECT request_state_id, cancel_cause_id, date_of_answer, change_seq FROM "
        "yd_request_result WHERE kind = 'COUPON' AND request_id = " +
        std::to_string(c.id));
    r.ErrorCode = c.error;
    r.SaveToDB(db);
    r.SetCouponRequestStatus(db);  // the package again: the same rows
    EXPECT_EQ(Rows("SELECT request_state_id, cancel_cause_id, date_of_answer, change_seq FROM yd_request_result "
                   "WHERE kind = 'COUPON' AND request_id = " +
                   std::to_string(c.id)),
              before);
  }
  // The error table holds exactly the codes these tests answer with: 0 and 100 through 104.
  EXPECT_EQ(Rows("SELECT error_code FROM jvr_yd_coupon_error ORDER BY 1"), "0\n100\n101\n102\n103\n104");
}

}  // namespace
}  // namespace jvr::requests
