/*
 * Tests, through an administrator session, the news and subscriber-group routines of JVR_UTILS,
 * the request views and the bonus range functions. Each test writes rows through the package or
 * the owner connection, reads them back as text with FirstValue, and compares that text with fixed
 * values. Two tests wrap several calls in a db::UnitOfWork and roll back on the first DbError,
 * then check that the earlier calls were undone. TearDown removes what the tests can leave,
 * matched by the 'Test news' and 'Test group' prefixes, the ids 980000 to 980099 and cause 9801.
 */
#include <string>

#include "platform/db/DbError.h"
#include "platform/db/UnitOfWork.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// News, subscriber groups and the request views, as the administrator.
class NewsRequests : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    // Every test calls through this one administrator session.
    admin_ = Open(WebLogin::Admin);
  }
  void TearDown() override {
    // The owner connection does the cleanup. The second LIKE pattern reaches headlines that begin
    // with the escaped euro rather than "Test news", as the escaped-limit case stores. In a raw
    // string, '\\' is the LIKE escape for one backslash.
    OwnerExecute(R"(
DELETE FROM jvr_web_news WHERE headline_news LIKE 'Test news%' OR headline_news LIKE '\\u20AC%';
DELETE FROM jvr_web_news_group WHERE name_group LIKE 'Test group%';
DELETE FROM jvr_dr_request WHERE dr_request_id BETWEEN 980000 AND 980099;
DELETE FROM jvr_dd_request WHERE dd_request_id BETWEEN 980000 AND 980099;
DELETE FROM jvr_onl_limit_card_request WHERE request_id BETWEEN 980000 AND 980099;
DELETE FROM jvr_web_cancel_cause WHERE cancel_cause_id = 9801;)");
    WebAdminDb::TearDown();
  }
  // The group id comes back in the out parameter P_GROUP_ID, not as a result row.
  [[nodiscard]] std::int64_t NewGroup(const std::string& name) {
    return admin_->Call("JVR_UTILS.CREATE_GROUP_FOR_NEWS", db::Params{{"P_GROUP_NAME", name}})
        .Out("P_GROUP_ID")
        .AsInt();
  }
  std::unique_ptr<db::Session> admin_;
};

// One headline case: `stored` is compared only when `refusal` is null. Otherwise `refusal` must be
// a substring of the DbError message.
struct NewsCase {
  const char* name;
  std::string typed;
  std::string stored;   // what the layer's escaping makes of it
  const char* refusal;  // nullptr when stored
};

// A headline holds the escaped form of the longest headline the editor takes: 255 characters of
// six stored ones each ("\u20AC" for a "€", "\u00E9" for an "é").
TEST_F(NewsRequests, NewsKeepEscapedTextsUpToTheEscapedLimit) {
  // Typed, each euro is three UTF-8 bytes, so 765 bytes in all. Stored, each is six characters, so
  // 1530 characters in all.
  std::string typedLongest;
  std::string storedLongest;
  for (int i = 0; i < 255; ++i) {
    typedLongest += "\xE2\x82\xAC";
    storedLongest += "\\u20AC";
  }
  // "one over the limit" is 256 typed characters. "blank" is three spaces, which the routine
  // refuses as an empty headline.
  const NewsCase cases[] = {
      {"e acute", "Test news caf\xC3\xA9", "Test news caf\\u00E9", nullptr},
      {"euro sign", "Test news 100 \xE2\x82\xAC", "Test news 100 \\u20AC", nullptr},
      {"escaped limit", typedLongest, storedLongest, nullptr},
      {"one over the limit", typedLongest + "x", "", "value too long"},
      {"blank", "   ", "", "ORA-01400: the headline of a news item is empty"},
  };
  for (const auto& c : cases) {
    // A success must be a case with no refusal, and a DbError must be one with a refusal. Either
    // way, the loop goes on to the next case.
    try {
      const std::int64_t id =
          admin_
              ->Call("JVR_UTILS.CREATE_NEWS", db::Params{{"P_HEADLINE", c.typed},
                                                         {"P_NEWSDATE", "2026-12-01 10:30:00"},
                                                         {"P_BODY", "Body \xE2\x82\xAC"},
                                                         {"P_CARDHOLDER_VISIBILITY", std::int64_t{1}}})
              .Out("P_NEWS_ID")
              .AsInt();
      EXPECT_EQ(c.refusal, nullptr) << c.name << " was stored";
      EXPECT_EQ(FirstValue(*admin_, "select headline_news from v_news where news_id = :n", {{"n", id}}), c.stored)
          << c.name;
      // The body is escaped like the headline, and the date comes back in the format it was given.
      EXPECT_EQ(FirstValue(*admin_, "select body_news || '|' || date_news from v_news where news_id = :n", {{"n", id}}),
                "Body \\u20AC|2026-12-01 10:30:00")
          << c.name;
    } catch (const db::DbError& e) {
      ASSERT_NE(c.refusal, nullptr) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// Binding the groups of a news item runs in one unit of work: a failing binding (a group deleted
// meanwhile) leaves every binding as it was.
TEST_F(NewsRequests, AFailingGroupBindingLeavesEveryBindingAsItWas) {
  const std::int64_t news =
      admin_
          ->Call("JVR_UTILS.CREATE_NEWS",
                 db::Params{{"P_HEADLINE", "Test news"}, {"P_CARDHOLDER_VISIBILITY", std::int64_t{0}}})
          .Out("P_NEWS_ID")
          .AsInt();
  const std::int64_t kept = NewGroup("Test group kept");
  const std::int64_t added = NewGroup("Test group added");
  (void)admin_->Call("JVR_UTILS.BIND_GROUP_TO_NEWS",
                     db::Params{{"P_NEWS_ID", news}, {"P_GROUP_ID", kept}, {"P_CHECK_OPERATION", std::int64_t{1}}});
  // Comma list of the bound group ids in id order, so the result is the same on each read.
  const std::string bound =
      "select string_agg(group_id::text, ',' order by group_id) from v_group_news where news_id = :n";
  // Read after the committed binding of `kept`, so `before` must equal that group's id alone
  // (checked below).
  const std::string before = FirstValue(*admin_, bound, {{"n", news}});
  {
    // Inside the unit of work, `kept` is unbound (check 0) and `added` is bound. Group -1 then
    // fails, and the rollback must undo both changes.
    db::UnitOfWork work(*admin_);
    try {
      (void)admin_->Call("JVR_UTILS.BIND_GROUP_TO_NEWS",
                         db::Params{{"P_NEWS_ID", news}, {"P_GROUP_ID", kept}, {"P_CHECK_OPERATION", std::int64_t{0}}});
      (void)admin_->Call(
          "JVR_UTILS.BIND_GROUP_TO_NEWS",
          db::Params{{"P_NEWS_ID", news}, {"P_GROUP_ID", added}, {"P_CHECK_OPERATION", std::int64_t{1}}});
      (void)admin_->Call(
          "JVR_UTILS.BIND_GROUP_TO_NEWS",
          db::Params{{"P_NEWS_ID", news}, {"P_GROUP_ID", std::int64_t{-1}}, {"P_CHECK_OPERATION", std::int64_t{1}}});
      // Reached only if group -1 was bound, which the test counts as a failure.
      work.Commit();
      ADD_FAILURE() << "a missing group was bound";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), db::ora::kParentKeyMissing) << e.what();
      work.Rollback();
    }
  }
  EXPECT_EQ(FirstValue(*admin_, bound, {{"n", news}}), before);
  EXPECT_EQ(before, std::to_string(kept));
  // After the rollback, `kept` shows as bound (1) and `added` as unbound (0).
  EXPECT_EQ(FirstValue(*admin_,
                       "select string_agg(isvisible || ':' || name_group, ',' order by group_id) from "
                       "jvr_utils__get_group_list_for_news(:n) where name_group like 'Test group%'",
                       {{"n", news}}),
            "1:Test group kept,0:Test group added");
}

// Moving the marked members into a group runs in one unit of work: a member that cannot move (a
// client already in the group) undoes the moves before it.
TEST_F(NewsRequests, AFailingMemberMoveUndoesTheMovesBeforeIt) {
  // Client B joins outside the unit of work, so his membership is committed before the block
  // starts.
  const std::int64_t group = NewGroup("Test group members");
  (void)admin_->Call("JVR_UTILS.INS_CLIENT_IN_GROUP",
                     db::Params{{"P_GROUP_ID", group}, {"P_CLIENT_WEB_ID", std::int64_t{kClientB}}});
  {
    // Emitent A and client A join, then client B joins again and breaks uniqueness. The rollback
    // must remove both earlier joins.
    db::UnitOfWork work(*admin_);
    try {
      (void)admin_->Call("JVR_UTILS.INS_EMITENT_IN_GROUP",
                         db::Params{{"P_GROUP_ID", group}, {"P_EMITENT_WEB_ID", std::int64_t{kEmitentA}}});
      (void)admin_->Call("JVR_UTILS.INS_CLIENT_IN_GROUP",
                         db::Params{{"P_GROUP_ID", group}, {"P_CLIENT_WEB_ID", std::int64_t{kClientA}}});
      (void)admin_->Call("JVR_UTILS.INS_CLIENT_IN_GROUP",
                         db::Params{{"P_GROUP_ID", group}, {"P_CLIENT_WEB_ID", std::int64_t{kClientB}}});
      work.Commit();
      ADD_FAILURE() << "a client joined his group twice";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), db::ora::kUniqueViolation) << e.what();
      work.Rollback();
    }
  }
  EXPECT_EQ(FirstValue(*admin_, "select string_agg(wbc_id::text, ',') from v_subscribed_clients where group_id = :g",
                       {{"g", group}}),
            std::to_string(kClientB));
  EXPECT_EQ(FirstValue(*admin_, "select count(*) from v_subscribed_emitents where group_id = :g", {{"g", group}}), "0");
  // For emitent kEmitentB, no client is listed as free for this group.
  EXPECT_EQ(FirstValue(*admin_,
                       "select string_agg(wbc_id::text, ',') from jvr_utils__get_free_clients_for_group(:g, "
                       ":e, 0)",
                       {{"g", group}, {"e", std::int64_t{kEmitentB}}}),
            "");
}

// The request views over every state and both ways of sending: the recharge and the debit show
// the state, whether it went out, the client and the service as "[number] name".
TEST_F(NewsRequests, RequestViewsShowEveryStateAndWhetherItWentOut) {
  // The dr requests 980001 to 980006 take states 1 to 6, and only state 4 has a cancel cause. The
  // dd requests take states 0 to 6. Dr request 980000 is inserted after the package call, so it is
  // the one request left out of the package.
  OwnerExecute(R"(
INSERT INTO jvr_web_cancel_cause (cancel_cause_id, cancel_cause_name) VALUES (9801, 'Test cause');
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, service_id, amount, request_state_id,
                            cancel_cause_id)
SELECT 980000 + s, 9801, 980001, 2, 10.5, s, CASE WHEN s = 4 THEN 9801 END FROM generate_series(1, 6) s;
INSERT INTO jvr_dd_request (dd_request_id, emitent_web_id, client_web_id, service_id, amount, request_state_id)
SELECT 980000 + s, 9801, 980001, 9, 1, s FROM generate_series(0, 6) s;
SELECT jvr_utils__add_entries_to_package('{00000000-9801-4000-8000-000000000001}', 9801, localtimestamp);
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, service_id, amount, request_state_id)
VALUES (980000, 9801, 980001, 2, 10.5, 0);)");
  // Only 980000 shows send_yd 0, even though dd request 980000 in state 0 shows 1. So "went out"
  // follows the package, not the state.
  EXPECT_EQ(FirstValue(*admin_,
                       "select string_agg(request_state_id || ':' || send_yd, ',' order by dr_request_id) "
                       "from v_jvr_dr_request where dr_request_id between 980000 and 980099"),
            "0:0,1:1,2:1,3:1,4:1,5:1,6:1");
  // Client and service come out as "[id] name", and the cancel cause is joined by its id.
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', change_type, change_type_str, client_name, wbc_petrol_type_id, "
                       "service_name, amount, cancel_cause_name) from v_jvr_dr_request "
                       "where dr_request_id = 980004"),
            "0|ОП|[1] Client A|1|[2] Fuel A|10.5|Test cause");
  // Service 9 shows its bracketed id followed by an empty name.
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', change_type, service_name) from v_jvr_dd_request "
                       "where dd_request_id = 980006"),
            "1|[9] ");
  EXPECT_EQ(FirstValue(*admin_,
                       "select count(*) from v_jvr_dd_request where dd_request_id between 980000 and 980099 "
                       "and send_yd = 1"),
            "7");
}

// An online card limit request has no service for limit types 1 and 2; its limits may be missing.
TEST_F(NewsRequests, OnlineCardLimitRequestsKeepMissingPartsEmpty) {
  // Request 980001 has limit type 1, no service and no weekly limit. Request 980002 has type 3,
  // service 1 and all three limits.
  OwnerExecute(R"(
INSERT INTO jvr_onl_limit_card_request (request_id, emitent_web_id, client_web_id, card_num, request_state_id,
                                        limit_type_id, service_id, daily_limit, weekly_limit, monthly_limit)
VALUES (980001, 9801, 980001, '123', 0, 1, NULL, 3, NULL, 30), (980002, 9801, 980001, '124', 3, 3, 1, 5, 6, 7);)");
  // coalesce marks the missing service as 'none'. concat turns the null weekly limit into nothing,
  // giving "3//30".
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', change_type, limit_type_id, coalesce(service_name, 'none'), "
                       "concat(daily_limit, '/', weekly_limit, '/', monthly_limit), send_yd) "
                       "from v_jvr_onl_limit_card_request where request_id = 980001"),
            "3|1|none|3//30|0");
  EXPECT_EQ(FirstValue(*admin_, "select service_name from v_jvr_onl_limit_card_request where request_id = 980002"),
            "[1] Money A");
}

// `call` is the whole statement, and `code` is the number it must answer.
struct RangeCase {
  const char* name;
  std::string call;
  int code;
};

// Bonus range codes: 0 done, 1 wrong range (left above right, a border outside 32 bits), 2 a range
// that shares a number with another of its type (touching counts), 3 error; an update never
// overlaps its own range; no other code is ever answered.
TEST_F(NewsRequests, BonusRangesAnswerTheirCodes) {
  // The test works on empty tables; the ranges there are put back after it.
  OwnerExecute("CREATE TEMPORARY TABLE saved_ranges AS SELECT * FROM jvr_web_ad_range");
  // With the table emptied, only the ranges made here decide overlaps. The saved copy is written
  // back at the end.
  OwnerExecute("DELETE FROM jvr_web_ad_range");
  // `first` is the id of range 100–199 of type 1, and it is looked up only if that insert answered
  // 0. Otherwise it stays empty and the assertion below stops the test.
  const std::string first =
      FirstValue(*admin_, "select jvr_utils__ins_ad_range(100, 199, 1.5, 1)") == "0"
          ? OwnerValue("select ad_ranges_id from jvr_web_ad_range where bonus_type = 1 and left_range_border = 100")
          : "";
  ASSERT_FALSE(first.empty());
  // Each update case appends the new borders and the percent to this prefix.
  const std::string update = "select jvr_utils__upd_ad_range('" + first + "', ";
  // The cases run in order and depend on each other. 199–250 shares 199 with 100–199, so it
  // answers 2. 200–299 only borders it, so it answers 0. 2147483648 is one above the 32-bit
  // maximum, so it answers 1. "update onto a neighbour" answers 2 only because the "adjacent" case
  // already inserted 200–299.
  const RangeCase cases[] = {
      {"apart", "select jvr_utils__ins_ad_range(300, 399, 2, 1)", 0},
      {"inside another", "select jvr_utils__ins_ad_range(150, 160, 2, 1)", 2},
      {"touching at the right", "select jvr_utils__ins_ad_range(199, 250, 2, 1)", 2},
      {"touching at the left", "select jvr_utils__ins_ad_range(50, 100, 2, 1)", 2},
      {"adjacent", "select jvr_utils__ins_ad_range(200, 299, 2, 1)", 0},
      {"covering others", "select jvr_utils__ins_ad_range(0, 1000, 2, 1)", 2},
      {"other type", "select jvr_utils__ins_ad_range(100, 199, 2, 0)", 0},
      {"left above right", "select jvr_utils__ins_ad_range(20, 10, 2, 1)", 1},
      {"right beyond 32 bits", "select jvr_utils__ins_ad_range(5000, 2147483648, 2, 1)", 1},
      {"left beyond 32 bits", "select jvr_utils__ins_ad_range(-2147483649, -5, 2, 1)", 1},
      {"32-bit borders", "select jvr_utils__ins_ad_range(2147483000, 2147483647, 2, 1)", 0},
      {"unknown bonus type", "select jvr_utils__ins_ad_range(5000, 6000, 2, 7)", 3},
      {"no percent", "select jvr_utils__ins_ad_range(5000, 6000, null, 1)", 3},
      {"update over itself", update + "100, 180, 3)", 0},
      {"update onto a neighbour", update + "100, 200, 3)", 2},
      {"update of an unknown id", "select jvr_utils__upd_ad_range('999999999', 1, 2, 3)", 3},
      {"update of an id not a number", "select jvr_utils__upd_ad_range('x', 1, 2, 3)", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstValue(*admin_, c.call), std::to_string(c.code)) << c.name;
  // Only type 1 ranges are listed, and those that answered nonzero are absent. The first range
  // shows its updated borders 100 - 180 and its percent 3.
  EXPECT_EQ(FirstValue(*admin_,
                       "select string_agg(bonus_range || '=' || percent, ',' order by left_range_border) "
                       "from jvr_utils__get_ad_ranges(1)"),
            "100 - 180=3,200 - 299=2,300 - 399=2,2147483000 - 2147483647=2");
  // The owner deletes the test's ranges and puts the saved rows back.
  OwnerExecute("DELETE FROM jvr_web_ad_range");
  OwnerExecute("INSERT INTO jvr_web_ad_range SELECT * FROM saved_ranges");
}

}  // namespace
}  // namespace jvr::webdb::test
