// The web-to-YD records against the real YD database: what each type leaves in its table (the
// recodings, the fixed send state, the null coupon GUID, the operation dispatch with and without
// ExportDQV), the refusal of block-card requests, and that an item stored twice leaves the same
// rows.
#include <map>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/requests/Requests.h"
#include "platform/db/Pipeline.h"
#include "tests/exchange/common/requests/YdStoreFixture.h"

namespace jvr::requests {
namespace {

using package::DbTarget;

// Every item carries this one creation time; the stored rows show it back as "2024-02-29
// 23:59:58", a leap day just before midnight, and with the 'Z' dropped.
constexpr const char* kCreated = "<DateCreate>2024-02-29T23:59:58Z</DateCreate>";

// A RECHARGE or DEBIT item under the element `tag`. Only the Id differs, so rows of both kinds
// share client, card, amount and service. Example: Payment("DEBIT", 900002) gives
// <DEBIT><Id>900002</Id>…</DEBIT>.
std::string Payment(const char* tag, int id) {
  return fmt::format(
      "<{0}><Id>{1}</Id><ClientId>17</ClientId><ClientType>2</ClientType>"
      "<CardNumber>7826010012345678</CardNumber><Amount>1234.5</Amount><ServiceId>95</ServiceId>{2}</{0}>",
      tag, id, kCreated);
}

// A CHANGE_CARD_ONLINE_LIMIT item whose limit type is the variable part. The limits use forms such
// as 1E20 so the expected rows show how the database holds them, here "1e+20".
std::string OnlineLimit(int id, int limitType) {
  return fmt::format(
      "<CHANGE_CARD_ONLINE_LIMIT><Id>{}</Id><ClientId>9</ClientId><ClientType>1</ClientType>"
      "<CardNumber>7826</CardNumber><DailyLimit>100.25</DailyLimit><WeeklyLimit>0.1</WeeklyLimit>"
      "<MonthlyLimit>1E20</MonthlyLimit><LimitType>{}</LimitType><ServiceId>95</ServiceId>{}"
      "<IsIndLimit>1</IsIndLimit></CHANGE_CARD_ONLINE_LIMIT>",
      id, limitType, kCreated);
}

std::string FleetManager(int operation) {
  return fmt::format(
      "<FLEET_MANAGER><ClientId>13</ClientId><ManaagerId>900501</ManaagerId><ManaagerName>Пётр ✓"
      "</ManaagerName><Phone>+7 (495) 1</Phone><OperationId>{}</OperationId></FLEET_MANAGER>",
      operation);
}

// A CARD_DETAIL item for one operation; the phone varies so a later item shows whether it replaced
// the row.
std::string CardDetail(int operation, const char* phone = "8 800") {
  return fmt::format(
      "<CARD_DETAIL><ClientId>14</ClientId><ClientType>2</ClientType><CardNumber>900782</CardNumber>"
      "<Phone>{}</Phone><OperationId>{}</OperationId></CARD_DETAIL>",
      phone, operation);
}

// Adds nothing to the fixture, so each test runs in the fixture's unit of work, which is rolled
// back afterwards.
class RequestStore : public test::YdStoreTest {};

// One item per row: what its table holds afterwards, the same after storing it a second time.
TEST_F(RequestStore, EachTypeLeavesItsRowAndStoringItTwiceLeavesTheSameRows) {
  // Creates package '{900-PKG}' so the STATUS_REQUEST and PACKAGE_CONFIRM cases (types 6 and 7)
  // find a jvr_out_package row to mark.
  session_->Execute("SELECT jvr_export_out_pack__add_entries_to_package('{900-PKG}', '2024-01-02 03:04:05')");
  // Each case gives the factory type, the item, a query that reads the row back, and the expected
  // rows as Rows formats them. The four online-limit cases show the limit-type recoding: 1 stays
  // 1, 2 is stored as 0, 3 as 2, and 7 as NULL.
  const struct {
    int type;
    std::string item;
    std::string query;
    std::string row;
  } cases[] = {
      {0, Payment("RECHARGE", 900001),
       "SELECT kind, request_id, client_id, client_type, card_number, service_id, amount, date_of, request_state_id, "
       "send_state FROM jvr_yd_payment_request WHERE request_id = 900001",
       "DR|900001|17|2|7826010012345678|95|1234.5|2024-02-29 23:59:58|0|0"},
      {1, Payment("DEBIT", 900002),
       "SELECT kind, request_id, client_id, client_type, card_number, service_id, amount, date_of, request_state_id "
       "FROM jvr_yd_payment_request WHERE request_id = 900002",
       "DD|900002|17|2|7826010012345678|95|1234.5|2024-02-29 23:59:58|0"},
      {2,
       fmt::format("<CHANGE_LIMIT><Id>900003</Id><ClientId>17</ClientId><ClientType>1</ClientType><CardNumber>7826"
                   "</CardNumber><Amount>0.1</Amount><ServiceId>95</ServiceId>{}<DateBegin>1999-12-31T00:00:00Z"
                   "</DateBegin><CurrentLimitType>1</CurrentLimitType><CurrentLimitKind>2</CurrentLimitKind>"
                   "<CurrentLimitAmount>2.5</CurrentLimitAmount><CurrentLimitService>Дизель ✓</CurrentLimitService>"
                   "</CHANGE_LIMIT>",
                   kCreated),
       "SELECT oil_request_id, client_type, amount, date_of, date_begin, current_limit, current_type, current_kind, "
       "current_services, request_state_id FROM jvr_yd_oil_request WHERE oil_request_id = 900003",
       "900003|1|0.1|2024-02-29 23:59:58|1999-12-31 00:00:00|2.5|1|2|Дизель \\u2713|0"},
      {3,
       fmt::format("<BLOCK_CARD><Id>900004</Id><ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>"
                   "782600000001</CardNumber>{}<Comment>Потеряна ✓</Comment></BLOCK_CARD>",
                   kCreated),
       "SELECT lost_card_req_id, client_id, client_type, card_number, date_create, lost_comment, send_state, "
       "request_state_id FROM jvr_yd_lost_card_request WHERE lost_card_req_id = 900004",
       "900004|17|2|782600000001|2024-02-29 23:59:58|Потеряна \\u2713|0|0"},
      {4,
       fmt::format("<CHANGE_HOLDER><Id>900005</Id><ClientId>6</ClientId><ClientType>1</ClientType><CardNumber>"
                   "782600000002</CardNumber>{}<NewHolderName>Ā Иванов</NewHolderName></CHANGE_HOLDER>",
                   kCreated),
       "SELECT ch_card_holder_req_id, card_holder_name, send_state, request_state_id FROM jvr_yd_ch_holder_request "
       "WHERE ch_card_holder_req_id = 900005",
       "900005|\\u0100 Иванов|0|0"},
      {5,
       "<CHANGE_CLIENT_STATE><Id>6</Id><ClientId>900007</ClientId><ClientType>2</ClientType><BeforeState>1"
       "</BeforeState><NewState>3</NewState></CHANGE_CLIENT_STATE>",
       "SELECT * FROM (SELECT client_id, client_type, new_state, request_state_id FROM jvr_yd_client_state_request "
       "WHERE client_id = 900007) s",
       "900007|2|3|0"},
      {6, "<STATUS_REQUEST><Id>{900-PKG}</Id></STATUS_REQUEST>",
       "SELECT package_id, repeat_requested_at IS NOT NULL FROM jvr_out_package WHERE package_id = '{900-PKG}'",
       "{900-PKG}|t"},
      {7,
       "<PACKAGE_CONFIRM><ID>{900-PKG}</ID><PackagesReceipt>2024-01-03T10:00:00Z</PackagesReceipt><PackagesCount>2"
       "</PackagesCount><PackagesState>1</PackagesState></PACKAGE_CONFIRM>",
       "SELECT p.package_id, p.date_confirm, r.datetime_receipt, r.state FROM jvr_out_package p "
       "JOIN jvr_yd_web_receipt r USING (package_id) WHERE package_id = '{900-PKG}'",
       "{900-PKG}|2024-01-03 10:00:00|2024-01-03 10:00:00|1"},
      {8, OnlineLimit(900081, 1),
       "SELECT request_id, card_number, daily_limit, weekly_limit, monthly_limit, limit_type, date_of, is_ind_limit, "
       "request_state_id FROM jvr_yd_ilo_card_request WHERE request_id = 900081",
       "900081|7826|100.25|0.1|1e+20|1|2024-02-29 23:59:58|1|0"},
      {8, OnlineLimit(900082, 2), "SELECT limit_type FROM jvr_yd_ilo_card_request WHERE request_id = 900082", "0"},
      {8, OnlineLimit(900083, 3), "SELECT limit_type FROM jvr_yd_ilo_card_request WHERE request_id = 900083", "2"},
      {8, OnlineLimit(900084, 7), "SELECT limit_type FROM jvr_yd_ilo_card_request WHERE request_id = 900084", "NULL"},
      {9,
       fmt::format("<CREATE_COUPON><Id>900009</Id><TypeVCRequestId>1</TypeVCRequestId><GroupId>{{G-900}}</GroupId>"
                   "<OrderId>77</OrderId><ClientId>10</ClientId><ClientType>2</ClientType><TypeVCLimitID>2"
                   "</TypeVCLimitID><ServiceId>95</ServiceId><Price>49.99</Price><Nominal>20</Nominal>"
                   "<DeclaredAmount>5</DeclaredAmount><DateExpiration>2030-01-01T00:00:00Z</DateExpiration>"
                   "<HolderName>Иванов</HolderName><PhoneNumber>+7</PhoneNumber><Email>a@b.ru</Email>"
                   "<NumSecurityCode>12</NumSecurityCode><SecurityCode>X9</SecurityCode>{}</CREATE_COUPON>",
                   kCreated),
       "SELECT request_id, type_request, group_coupons_id, vc_guid, client_id, client_type, date_create, "
       "request_state_id FROM jvr_yd_coupon_request WHERE request_id = 900009",
       "900009|1|{G-900}|NULL|10|2|2024-02-29 23:59:58|0"},
      {10,
       fmt::format("<COUPON_REQUEST><Id>900010</Id><TypeVCRequestId>2</TypeVCRequestId><GroupId>{{G-900}}</GroupId>"
                   "<VCGuid>{{V-1}}</VCGuid><NumSecurityCode>3</NumSecurityCode><SecurityCode/><ClientPetrolId>11"
                   "</ClientPetrolId><ClientTypePetrolId>1</ClientTypePetrolId>{}</COUPON_REQUEST>",
                   kCreated),
       "SELECT request_id, type_request, group_coupons_id, vc_guid, client_id, client_type FROM jvr_yd_coupon_request "
       "WHERE request_id = 900010",
       "900010|2|{G-900}|{V-1}|11|1"},
      {11,
       "<NOTIFICATION_REQUEST><ClientId>900012</ClientId><NotificationId>4</NotificationId><IsSubscribed>1"
       "</IsSubscribed></NOTIFICATION_REQUEST>",
       "SELECT client_id, type_notice_id, is_subscribed FROM jvr_yd_client_notice WHERE client_id = 900012",
       "900012|4|1"},
      {12, FleetManager(1),
       "SELECT manager_id, client_id, manager_name, phone FROM jvr_yd_fleet_manager WHERE manager_id = 900501",
       "900501|13|Пётр \\u2713|+7 (495) 1"},
      {13, CardDetail(1),
       "SELECT client_id, client_type, card_number, phone FROM jvr_yd_card_detail WHERE card_number = '900782'",
       "14|2|900782|8 800"},
  };
  // A duplicate row from the second store would show up as a second line in Rows, because each
  // query filters on one key.
  for (const auto& c : cases) {
    // Labels any failure with the item, since several cases share a type.
    SCOPED_TRACE(c.item);
    auto record = Read(c.type, c.item);
    Store(*record);
    EXPECT_EQ(Rows(c.query), c.row);
    // A freshly read record is stored the second time, as when the same package arrives again, and
    // it must leave exactly the rows of the first store.
    auto again = Read(c.type, c.item);
    Store(*again);
    EXPECT_EQ(Rows(c.query), c.row);
  }
  // The four online-limit items each left one row even after being stored twice: 4, not 8.
  EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_ilo_card_request WHERE request_id BETWEEN 900081 AND 900084"), "4");
}

// The requests window lists the four kinds that wait for a decision from one select over the
// request views, filtered by the date of the request.
TEST_F(RequestStore, TheRequestsWindowsSelectListsEveryKindThatWaitsForADecision) {
  // Service 900095 named 'ДТ' gives the views a service_name to show; ON CONFLICT keeps the insert
  // from failing if the row already exists.
  session_->Execute("INSERT INTO yd_service (srv_id, srv_name) VALUES (900095, 'ДТ') ON CONFLICT DO NOTHING");
  // 2024-03-01 12:00 lies inside the period bound below.
  const std::string created = "<DateCreate>2024-03-01T12:00:00Z</DateCreate>";
  // The body shared by recharge, debit and change-limit, so all three rows show the same client,
  // card, amount and service.
  const std::string payment =
      "<ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>7826</CardNumber>"
      "<Amount>10.5</Amount><ServiceId>900095</ServiceId>" +
      created;
  Store(*Read(0, "<RECHARGE><Id>900061</Id>" + payment + "</RECHARGE>"));
  Store(*Read(1, "<DEBIT><Id>900062</Id>" + payment + "</DEBIT>"));
  Store(*Read(2, "<CHANGE_LIMIT><Id>900063</Id>" + payment +
                     "<DateBegin>2024-03-02T00:00:00Z</DateBegin><CurrentLimitType>1</CurrentLimitType>"
                     "<CurrentLimitKind>0</CurrentLimitKind><CurrentLimitAmount>5</CurrentLimitAmount>"
                     "<CurrentLimitService/></CHANGE_LIMIT>"));
  // Limit type 2 is stored as 0, which the window's decode shows as 'quantity'. Its date,
  // kCreated, falls after the period's start.
  Store(*Read(8, OnlineLimit(900064, 2)));
  // Keeps the shared body up to its DateCreate and dates this recharge 2024-02-29 00:00:00. That
  // equals pBeginDate, and the filter is strict (date_of > :pBeginDate), so 900065 is not listed.
  Store(*Read(0, "<RECHARGE><Id>900065</Id>" + payment.substr(0, payment.find("<DateCreate>")) +
                     "<DateCreate>2024-02-29T00:00:00Z</DateCreate></RECHARGE>"));
  // One select over the four request views, tagged 0 to 3 in type_change. The online-limit branch
  // has no single amount, so it joins daily, weekly and monthly with '/', and it has no date
  // range, so date_begin and date_end are NULL. The oil and online-limit branches give a fixed
  // send_state of 0.
  const std::string select =
      "SELECT * FROM ("
      "SELECT 0 AS type_change, dr_request_id AS request_id, client_id, client_type, card_number, service_name, "
      "to_char(amount) AS amount, date_begin, date_end, request_state_id, cancel_cause_id, date_of, send_state "
      "FROM v_jvr_yd_dr_request WHERE date_of > :pBeginDate AND date_of <= :pEndDate "
      "UNION ALL SELECT 1, dd_request_id, client_id, client_type, card_number, service_name, to_char(amount), "
      "date_begin, date_end, request_state_id, cancel_cause_id, date_of, send_state FROM v_jvr_yd_dd_request "
      "WHERE date_of > :pBeginDate AND date_of <= :pEndDate "
      "UNION ALL SELECT 2, oil_request_id, client_id, client_type, card_number, service_name, to_char(amount), "
      "date_begin, date_end, request_state_id, cancel_cause_id, date_of, 0 FROM v_jvr_yd_oil_request "
      "WHERE date_of > :pBeginDate AND date_of <= :pEndDate "
      "UNION ALL SELECT 3, request_id, client_id, client_type, card_number, "
      "decode(limit_type, 2, service_name, 0, 'quantity', 1, 'sum', 'unknown'), "
      "daily_limit || '/' || weekly_limit || '/' || monthly_limit, NULL, NULL, request_state_id, cancel_cause_id, "
      "date_of, 0 FROM v_jvr_yd_ilo_card_request WHERE date_of > :pBeginDate AND date_of <= :pEndDate"
      ") l WHERE request_id BETWEEN 900061 AND 900065 ORDER BY request_id";
  // The period runs from 2024-02-29 00:00:00 (exclusive) to 2024-03-01 23:59:59 (inclusive).
  const db::Params period{{"pBeginDate", db::Timestamp{2024, 2, 29, 0, 0, 0}},
                          {"pEndDate", db::Timestamp{2024, 3, 1, 23, 59, 59}}};
  // Only the change-limit row has a date_begin, taken from its DateBegin. The online-limit row
  // keeps OnlineLimit's client 9, type 1 and its own date. Amounts come through to_char, e.g.
  // "10.5".
  EXPECT_EQ(Rows(select, period),
            "0|900061|17|2|7826|ДТ|10.5|NULL|NULL|0|NULL|2024-03-01 12:00:00|0\n"
            "1|900062|17|2|7826|ДТ|10.5|NULL|NULL|0|NULL|2024-03-01 12:00:00|0\n"
            "2|900063|17|2|7826|ДТ|10.5|2024-03-02 00:00:00|NULL|0|NULL|2024-03-01 12:00:00|0\n"
            "3|900064|9|1|7826|quantity|100.25/0.1/1e+20|NULL|NULL|0|NULL|2024-02-29 23:59:58|0");
}

// The window's decision goes out through yd_request_result with the request's kind; it is kept
// when the package comes again, and the answer is not sent a second time.
TEST_F(RequestStore, AnAnsweredRequestGoesOutOnceAndStoringItAgainKeepsTheAnswer) {
  // The same body as in the window test, with service 95 and kCreated.
  const std::string payment =
      "<ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>7826</CardNumber>"
      "<Amount>10.5</Amount><ServiceId>95</ServiceId>" +
      std::string(kCreated);
  // `decide` is the UPDATE standing in for the window's decision. `answer` is the expected
  // yd_request_result row without its last column, change_seq. All four items use Id 900021, so
  // the result rows are told apart only by kind.
  const struct {
    int type;
    std::string item;
    const char* decide;
    const char* answer;
  } cases[] = {
      {0, "<RECHARGE><Id>900021</Id>" + payment + "</RECHARGE>",
       "UPDATE jvr_yd_payment_request SET request_state_id = 1, date_begin = '2024-03-01', date_end = '2024-04-01', "
       "price = 49.5 WHERE kind = 'DR' AND request_id = 900021",
       "DR|900021|1|NULL|2024-03-01 00:00:00|2024-04-01 00:00:00|49.5|NULL"},
      {1, "<DEBIT><Id>900021</Id>" + payment + "</DEBIT>",
       "UPDATE jvr_yd_payment_request SET request_state_id = 2, cancel_cause_id = 11 "
       "WHERE kind = 'DD' AND request_id = 900021",
       "DD|900021|2|11|NULL|NULL|NULL|NULL"},
      {2,
       "<CHANGE_LIMIT><Id>900021</Id>" + payment +
           "<DateBegin>2024-03-02T00:00:00Z</DateBegin><CurrentLimitType>1</CurrentLimitType><CurrentLimitKind>0"
           "</CurrentLimitKind><CurrentLimitAmount>5</CurrentLimitAmount><CurrentLimitService/></CHANGE_LIMIT>",
       "UPDATE jvr_yd_oil_request SET request_state_id = 1, guid = '{OIL-1}' WHERE oil_request_id = 900021",
       "OIL|900021|1|NULL|2024-03-02 00:00:00|NULL|NULL|{OIL-1}"},
      {8, OnlineLimit(900021, 1),
       "UPDATE jvr_yd_ilo_card_request SET request_state_id = 2, cancel_cause_id = 14 WHERE request_id = 900021",
       "ONL_LIM|900021|2|14|NULL|NULL|NULL|NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Store(*Read(c.type, c.item));
    // The decision is made on the stored row; the answer row is expected to appear in
    // yd_request_result as a result of it.
    session_->Execute(c.decide);
    // Reads the answer of this case's kind, taking the kind from the text before the first '|' of
    // `answer`. Example: "DR|900021|1|…" selects kind = 'DR'.
    const std::string answer =
        "SELECT kind, request_id, request_state_id, cancel_cause_id, date_begin, date_end, "
        "price, guid, change_seq FROM yd_request_result WHERE request_id = 900021 AND kind = '" +
        std::string(c.answer).substr(0, std::string(c.answer).find('|')) + "'";
    // The full row, change_seq included, is kept to compare after the second store.
    const std::string sent = Rows(answer);
    // change_seq is cut off after the last '|' because its value is not fixed by the test; the
    // rest must match the decision.
    EXPECT_EQ(sent.substr(0, sent.rfind('|')), c.answer);
    Store(*Read(c.type, c.item));
    // After the same item is stored again, the answer row must be unchanged, change_seq included,
    // so the answer is not queued to go out a second time.
    EXPECT_EQ(Rows(answer), sent);
  }
  // Both payment rows kept their amount and their decided state after being stored again. In kind
  // order, DD (refused, 2) comes before DR (accepted, 1).
  EXPECT_EQ(Rows("SELECT amount, request_state_id FROM jvr_yd_payment_request WHERE request_id = 900021 "
                 "ORDER BY kind"),
            "10.5|2\n10.5|1");
}

// A bulk import sends its calls in a pipelined batch: the records that need an answer (block
// card, coupons) get it there too, and a refused block-card request leaves the batch usable.
TEST_F(RequestStore, ItemsGoThroughAPipelinedBatchAsThroughDirectCalls) {
  {
    // Calls made through `db` go into the pipelined batch instead of running one by one on the
    // session.
    db::Pipeline batch(*session_);
    DbTarget db(*session_, batch);
    // One recharge object is reused; only Id changes per call, so each SaveToDB must take the
    // values at the time of the call.
    TRechargeRequest recharge;
    recharge.ClientId = 17, recharge.ClientType = 2, recharge.ServiceId = 95;
    // 200 recharges, ids 900700 to 900899; with 900900 below that makes 201 rows of 0.5, summing
    // to 100.5.
    for (int id = 900700; id < 900900; ++id) {
      recharge.Id = id;
      recharge.Amount = 0.5;
      recharge.SaveToDB(db);
    }
    // DeclaredAmount 3 is expected to yield three coupons in group '{G-PIPE}'.
    TCreateCouponRequest create;
    create.Id = 900901, create.TypeVCRequestId = 1, create.GroupId = "{G-PIPE}", create.ClientId = 17;
    create.ClientType = 2, create.DeclaredAmount = 3;
    create.SaveToDB(db);
    // Generating coupons needs an answer from the database while the batch is still open; its
    // ErrorCode must report success.
    create.GenerateCoupons(db);
    EXPECT_EQ(create.ErrorCode, kCouponOk);
    // Writes the request's outcome, which shows up as kind COUPON, state 1 in yd_request_result.
    create.SetCouponRequestStatus(db);

    // Stored before the centre parameter is set to 0, so this block-card request is accepted and
    // keeps its row.
    TBlockCardRequest block;
    block.Id = 900902, block.ClientId = 17, block.ClientType = 2;
    block.SaveToDB(db);
    // Update then insert-if-missing, so row 1 of yd_centre_params ends with lost_card_requests = 0
    // whether or not it existed.
    batch.Execute("UPDATE yd_centre_params SET lost_card_requests = 0 WHERE id = 1");
    batch.Execute(
        "INSERT INTO yd_centre_params (id, lost_card_requests) SELECT 1, 0 "
        "WHERE NOT EXISTS (SELECT 1 FROM yd_centre_params WHERE id = 1)");
    block.Id = 900903;
    // The refusal must see the parameter change queued in the batch just before it.
    EXPECT_THROW(block.SaveToDB(db), BlockCardNotSupported);
    // A call after the refusal still lands, and Sync completes, so the exception left the batch
    // usable.
    recharge.Id = 900900;
    recharge.SaveToDB(db);
    batch.Sync();
  }
  EXPECT_EQ(Rows("SELECT count(*), sum(amount) FROM jvr_yd_payment_request WHERE request_id BETWEEN 900700 AND 900900"),
            "201|100.5");
  EXPECT_EQ(Rows("SELECT count(*) FROM yd_coupon WHERE vc_group_id = '{G-PIPE}'"), "3");
  EXPECT_EQ(Rows("SELECT kind, request_state_id FROM yd_request_result WHERE request_id = 900901"), "COUPON|1");
  // Only the accepted block-card request has a row; the refused 900903 left none.
  EXPECT_EQ(Rows("SELECT string_agg(lost_card_req_id::text, ',') FROM jvr_yd_lost_card_request "
                 "WHERE lost_card_req_id IN (900902, 900903)"),
            "900902");
}

// The operation decides what a fleet-manager item does: 1 writes, 2 deletes, 0 and 3 send nothing.
// With ExportDQV on, the _dqv table is the one affected. Step 5 deletes the DQV row while the
// plain row stays.
TEST_F(RequestStore, FleetManagersAndCardDetailsFollowTheOperationAndExportDqv) {
  const std::string plain = "SELECT client_id, manager_id FROM jvr_yd_fleet_manager WHERE manager_id = 900501";
  const std::string dqv = "SELECT client_id, manager_id FROM jvr_yd_fleet_manager_dqv WHERE manager_id = 900501";
  // The second member of RequestOptions is exportDqv, as read back in the trace below.
  const RequestOptions off{{}, false};
  const RequestOptions on{{}, true};
  const struct {
    std::string item;
    RequestOptions options;
    const char* plainRows;
    const char* dqvRows;
  } steps[] = {
      {FleetManager(1), off, "13|900501", "<no row>"},  {FleetManager(1), on, "13|900501", "13|900501"},
      {FleetManager(0), off, "13|900501", "13|900501"}, {FleetManager(3), on, "13|900501", "13|900501"},
      {FleetManager(2), on, "13|900501", "<no row>"},   {FleetManager(2), off, "<no row>", "<no row>"},
  };
  for (const auto& s : steps) {
    // Steps repeat the same item, so the trace also tells whether DQV was on.
    SCOPED_TRACE(s.item + (s.options.exportDqv ? " DQV" : ""));
    auto record = Read(12, s.item, s.options);
    db::Params params;
    // A reference cast, which throws if type 12 did not give a TFleetManager.
    const int operation = dynamic_cast<TFleetManager&>(*record).OperationId;
    // BuildCall gives no routine exactly for operations other than 1 and 2, which is why 0 and 3
    // leave both tables as they were.
    EXPECT_EQ(record->BuildCall(params) == nullptr, operation != 1 && operation != 2);
    // Storing is still called for operations 0 and 3, and it must not fail when there is no call
    // to make.
    Store(*record);
    EXPECT_EQ(Rows(plain), s.plainRows);
    EXPECT_EQ(Rows(dqv), s.dqvRows);
  }

  // Operation 1 inserts or replaces the phone ("8 800", then "8 900"). 0 and 3 leave it. 2 deletes
  // it, and deleting again when no row is left is not an error.
  const std::string detail = "SELECT phone FROM jvr_yd_card_detail WHERE card_number = '900782'";
  const struct {
    std::string item;
    const char* rows;
  } details[] = {
      {CardDetail(1), "8 800"},      {CardDetail(1, "8 900"), "8 900"}, {CardDetail(0, "1"), "8 900"},
      {CardDetail(3, "1"), "8 900"}, {CardDetail(2), "<no row>"},       {CardDetail(2), "<no row>"},
  };
  for (const auto& d : details) {
    SCOPED_TRACE(d.item);
    auto record = Read(13, d.item);
    Store(*record);
    EXPECT_EQ(Rows(detail), d.rows);
  }
}

TEST_F(RequestStore, ABlockCardRequestThatTheCentreDoesNotTakeRaisesAndLeavesNoRow) {
  // Upsert so the centre takes no block-card requests whether or not row 1 existed.
  session_->Execute(
      "INSERT INTO yd_centre_params (id, lost_card_requests) VALUES (1, 0) "
      "ON CONFLICT (id) DO UPDATE SET lost_card_requests = 0");
  auto record = Read(3, fmt::format("<BLOCK_CARD><Id>900031</Id><ClientId>17</ClientId><ClientType>2</ClientType>"
                                    "<CardNumber>1</CardNumber>{}<Comment/></BLOCK_CARD>",
                                    kCreated));
  // The store must throw; reaching the next line means it stored without refusing.
  try {
    Store(*record);
    ADD_FAILURE() << "stored";
  } catch (const BlockCardNotSupported& e) {
    // The message names the client and client type read from the item, 17 and 2.
    EXPECT_STREQ(e.what(), "Block card requests not supported client_id= 17 client_type = 2");
  }
  // Refusing leaves no row behind.
  EXPECT_EQ(Rows("SELECT count(*) FROM jvr_yd_lost_card_request WHERE lost_card_req_id = 900031"), "0");
}

// The database holds 40 Windows-1251 characters; a longer text is cut whole characters at a time
// (an escape is one unit) and the journal says so.
TEST_F(RequestStore, LongCommentsAndHolderNamesAreCutToTheirColumnWithAWarning) {
  // Main-level messages are kept as they are, others get " (detail)"; the expected journal has
  // exactly the two main warnings and nothing else.
  std::vector<std::string> journal;
  RequestOptions options;
  options.log = [&](std::string_view m, log::LogLevel level) {
    journal.push_back(std::string(m) + (level == log::LogLevel::Main ? "" : " (detail)"));
  };
  const std::string comment = std::string(35, 'c') + "✓tail";            // the escape would end at 41
  // 41 characters, so one is cut; the kept 40 end in a space after "колонны".
  const std::string name = "Иванов Пётр Сергеевич, водитель колонны 7";  // 41 characters
  auto block = Read(3,
                    fmt::format("<BLOCK_CARD><Id>900041</Id><ClientId>17</ClientId><ClientType>2</ClientType>"
                                "<CardNumber>1</CardNumber>{}<Comment>{}</Comment></BLOCK_CARD>",
                                kCreated, comment),
                    options);
  Store(*block);
  auto holder = Read(4,
                     fmt::format("<CHANGE_HOLDER><Id>900042</Id><ClientId>6</ClientId><ClientType>1</ClientType>"
                                 "<CardNumber>2</CardNumber>{}<NewHolderName>{}</NewHolderName></CHANGE_HOLDER>",
                                 kCreated, name),
                     options);
  Store(*holder);
  // 34 'a' plus the six-unit escape make exactly 40, so it is stored whole and logs no warning.
  auto shortOne = Read(4,
                       fmt::format("<CHANGE_HOLDER><Id>900043</Id><ClientId>6</ClientId><ClientType>1</ClientType>"
                                   "<CardNumber>2</CardNumber>{}<NewHolderName>{}</NewHolderName></CHANGE_HOLDER>",
                                   kCreated, std::string(34, 'a') + "✓"),
                       options);
  Store(*shortOne);

  EXPECT_EQ(Rows("SELECT lost_comment FROM jvr_yd_lost_card_request WHERE lost_card_req_id = 900041"),
            std::string(35, 'c'));
  EXPECT_EQ(
      Rows("SELECT card_holder_name FROM jvr_yd_ch_holder_request WHERE ch_card_holder_req_id IN (900042, 900043) "
           "ORDER BY ch_card_holder_req_id"),
      "Иванов Пётр Сергеевич, водитель колонны \n" + std::string(34, 'a') + "\\u2713");
  // Each warning names the item's element, its Id, the source element and the parameter it was cut
  // for.
  const std::vector<std::string> expected = {
      "Warning: BLOCK_CARD Id = 900041: \"Comment\" is longer than 40 characters and was cut for P_LOST_COMMENT",
      "Warning: CHANGE_HOLDER Id = 900042: \"NewHolderName\" is longer than 40 characters and was cut for "
      "P_CARD_HOLDER_NAME",
  };
  EXPECT_EQ(journal, expected);
}

// The fitting in the database itself: a caller that sends a longer coded text is not refused.
TEST_F(RequestStore, TheDatabaseNeverRefusesALongCodedText) {
  // The routine is called directly, without the record's cutting, with 37 'a' and two check marks.
  // The first escape would end at 43, so the database keeps 37 'a' and raises no error.
  db::Params p;
  p.Set("P_CH_CARD_HOLDER_REQ_ID", 900051).Set("P_CLIENT_ID", 1).Set("P_CLIENT_TYPE", 1);
  p.Set("P_CARD_HOLDER_NAME", std::string(37, 'a') + "✓✓");
  (void)session_->Call("JVR_EXPORT_OUT_PACK.P_SET_CH_HOLDER_REQUEST", p);
  EXPECT_EQ(Rows("SELECT card_holder_name FROM jvr_yd_ch_holder_request WHERE ch_card_holder_req_id = 900051"),
            std::string(37, 'a'));
}

// Collects, per routine, every parameter name a record binds, over all types, both ExportDQV
// settings and operations 1 and 2. The operation matters only to fleet managers and card details.
TEST_F(RequestStore, EveryRoutineTakesExactlyTheParametersItsRecordsBind) {
  std::map<std::string, std::set<std::string>> bound;
  for (int type = 0; type < kRequestTypeCount; ++type) {
    for (bool dqv : {false, true}) {
      for (int operation : {1, 2}) {
        auto record = TPersistentObjectFactory::CreateObject(type, RequestOptions{{}, dqv});
        if (auto* r = dynamic_cast<TFleetManager*>(record.get())) r->OperationId = operation;
        if (auto* r = dynamic_cast<TCardDetail*>(record.get())) r->OperationId = operation;
        db::Params params;
        const char* routine = record->BuildCall(params);
        // With these operations every type must build a call, so no type is skipped.
        ASSERT_NE(routine, nullptr) << type;
        for (const auto& [name, value] : params.Items()) bound[routine].insert(name);
      }
    }
  }
  // The coupon generator's call comes from BindFields over the record's field definitions rather
  // than from BuildCall, so its names are added on their own.
  db::Params generate;
  const TCreateCouponRequest create;
  const std::string generator = package::BindFields(create, TCreateCouponRequest::Def(), 1, generate);
  for (const auto& [name, value] : generate.Items()) bound[generator].insert(name);
  // Routines that records call with fixed parameter sets rather than through BuildCall, listed by
  // hand.
  bound["JVR_EXPORT_OUT_PACK.CHECK_SEC_CODE"] = {"P_CLIENT_ID", "P_CLIENT_TYPE", "P_NUM_SECURITY_CODE",
                                                 "P_SECURITY_CODE"};
  bound["JVR_EXPORT_OUT_PACK.REPEAT_BLOCK_COUPONS"] = {"P_GROUP_COUPONS_ID"};
  bound["JVR_EXPORT_OUT_PACK.BLOCK_COUPONS"] = {"P_GROUP_COUPONS_ID", "P_VC_GUID"};
  bound["JVR_EXPORT_OUT_PACK.PRINT_COUPONS"] = {"P_GROUP_COUPONS_ID", "P_VC_GUID"};
  bound["JVR_EXPORT_OUT_PACK.SET_VC_REQUEST_STATUS"] = {"P_ERROR_CODE", "P_REQUEST_ID"};
  // 23 distinct routines in total, so a routine missing from the map or added to it fails here.
  EXPECT_EQ(bound.size(), 23u);
  for (const auto& [routine, names] : bound) {
    std::string joined;
    for (const auto& n : names) joined += (joined.empty() ? "" : ",") + n;
    // std::set keeps the names sorted, so each routine's inputs in the database are compared as
    // one comma-joined list in that order.
    EXPECT_EQ(test::RoutineInputs(*session_, "jvr_export_out_pack__", routine), joined) << routine;
  }
}

}  // namespace
}  // namespace jvr::requests
