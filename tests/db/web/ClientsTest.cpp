/*
 * Tests the client card's stored routines as an administrator session calls them, then reads the
 * results back through the clients and describes views. The fixture opens that session once per
 * case, and each case checks client 980001. Covered: state filtering, line breaks in the
 * description, the group edit's partial updates, the test mark, and subscription end dates.
 */
#include <string>

#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

class ClientCard : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    // Opened only after the base SetUp has run; every helper and case below goes through this one
    // session.
    admin_ = Open(WebLogin::Admin);
  }
  // The client card's call, as the window makes it.
  void UpdateClient(db::Value state, const std::string& description) {
    (void)admin_->Call("JVR_UTILS.UPDATE_CLIENT", db::Params{{"pID", std::int64_t{kClientA}},
                                                             {"pEMail", " new@test.invalid "},
                                                             {"pState", state},
                                                             {"pDescription", description},
                                                             {"pAllowDR", std::int64_t{1}},
                                                             {"pAllowOIL", std::int64_t{0}},
                                                             {"pUpdEmail", std::int64_t{0}},
                                                             {"pAllowDD", std::int64_t{1}},
                                                             {"pAllowChHolder", std::int64_t{0}},
                                                             {"pAllowLostCrd", std::int64_t{1}},
                                                             {"pAllowChOnlParams", std::int64_t{0}}});
  }
  std::string Shown(const std::string& columns) {
    // concat_ws joins the columns with '|' so one string compares several fields, but it drops
    // NULL columns, which is why a column that may be NULL needs a coalesce (see the last group
    // edit).
    return FirstValue(*admin_, "select concat_ws('|', " + columns + ") from v_jvr_web_clients where wbc_id = 980001");
  }
  std::unique_ptr<db::Session> admin_;
};

TEST_F(ClientCard, AStateOutsideTheListKeepsTheStoredOne) {
  UpdateClient(std::int64_t{3}, "first");
  // The padded email comes back trimmed, and each allow flag lands in its column: DR 1, DD 1, lost
  // card 1, update email 0.
  EXPECT_EQ(Shown("wbc_client_state, wbc_email, allow_create_dr, allow_create_dd, allow_lost_card, wbc_update_email"),
            "3|new@test.invalid|1|1|1|0");
  // 0, 6, -1 and NULL all lie outside the accepted states, so each call leaves the stored 3 in
  // place; 5 is then accepted.
  for (const db::Value& state :
       {db::Value(std::int64_t{0}), db::Value(std::int64_t{6}), db::Value(std::int64_t{-1}), db::Value(db::Null{})}) {
    UpdateClient(state, "again");
    EXPECT_EQ(Shown("wbc_client_state"), "3");
  }
  UpdateClient(std::int64_t{5}, "blocked");
  EXPECT_EQ(Shown("wbc_client_state, wbc_description"), "5|blocked");
}

TEST_F(ClientCard, TheDescriptionKeepsItsLineBreaks) {
  // Mixes CRLF and bare LF endings, including a trailing CRLF, to show none is normalised or
  // trimmed.
  UpdateClient(std::int64_t{1}, "first line\r\nsecond line\nthird\r\n");
  EXPECT_EQ(FirstValue(*admin_, "select wbc_description from v_jvr_web_clients where wbc_id = 980001"),
            "first line\r\nsecond line\nthird\r\n");
}

TEST_F(ClientCard, TheGroupEditChangesOnlyWhatItIsGiven) {
  UpdateClient(std::int64_t{4}, "kept");
  const auto group = [this](db::Params params) { (void)admin_->Call("JVR_UTILS.UPDATE_CLIENT_FROM_GROUP", params); };
  // An unchecked row: every argument NULL.
  group(db::Params{});
  // With every argument NULL, no column changes, not even for a missing id.
  EXPECT_EQ(Shown("wbc_client_state, wbc_description, allow_create_dr, allow_create_oil, test_client"), "4|kept|1|0|0");
  // State 9 is rejected and 4 stays, while the OIL flag and the test mark given here are set; the
  // absent description and DR flag keep their values.
  group(db::Params{{"P_JVR_ID", std::int64_t{kClientA}},
                   {"P_JVR_ALLOW_CREATE_OIL", std::int64_t{1}},
                   {"P_IS_TEST_CLIENTS", std::int64_t{1}},
                   {"P_JVR_STATE", std::int64_t{9}}});
  EXPECT_EQ(Shown("wbc_client_state, wbc_description, allow_create_dr, allow_create_oil, test_client"), "4|kept|1|1|1");
  group(db::Params{{"P_JVR_ID", std::int64_t{kClientA}},
                   {"P_JVR_DESCRIPTION", "EmptyString"},
                   {"P_JVR_ALLOW_CREATE_DR", std::int64_t{0}},
                   {"P_IS_TEST_CLIENTS", std::int64_t{0}},
                   {"P_JVR_STATE", std::int64_t{2}}});
  EXPECT_EQ(Shown("wbc_client_state, coalesce(wbc_description, '<none>'), allow_create_dr, test_client"),
            "2|<none>|0|0");
}

TEST_F(ClientCard, TheTestMarkIsSetAndCleared) {
  const db::Params client{{"P_WBL_ID", std::int64_t{kClientA}}};
  (void)admin_->Call("JVR_UTILS.INS_WEB_TEST_CLIENTS", client);
  (void)admin_->Call("JVR_UTILS.INS_WEB_TEST_CLIENTS", client);
  // The second insert leaves the mark at 1 rather than counting it twice.
  EXPECT_EQ(Shown("test_client"), "1");
  (void)admin_->Call("JVR_UTILS.DEL_WEB_TEST_CLIENTS", client);
  EXPECT_EQ(Shown("test_client"), "0");
}

TEST_F(ClientCard, ASubscriptionEndingTwiceIsReportedAndNotStored) {
  const auto create = [this](const char* end, const char* comment) {
    return admin_
        ->Call("JVR_UTILS.CREATE_DESCRIBE",
               db::Params{{"P_CLIENT_ID", std::int64_t{kClientA}}, {"P_DATE_END", end}, {"P_COMMENT", comment}})
        .Out("P_ERROR")
        .AsString();
  };
  // P_ERROR reports "0" for a new end date and "1" when the same end date is given again.
  EXPECT_EQ(create("2031-05-01 10:20:30", "first"), "0");
  EXPECT_EQ(create("2031-05-01 10:20:30", "second"), "1");
  const std::string id =
      FirstValue(*admin_, "select wbd_id from v_jvr_web_describes where wbd_date_end = '2031-05-01 10:20:30'");
  // Only the first comment is stored, and its wbd_date_of is filled; "t" is PostgreSQL's text for
  // true.
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', wbd_comment, wbd_date_of is not null) from v_jvr_web_describes "
                       "where wbc_id = 980001 and wbd_date_end = '2031-05-01 10:20:30'"),
            "first|t");
  (void)admin_->Call("JVR_UTILS.CHANGE_DESCRIBE", db::Params{{"P_DESCRIBE_ID", std::int64_t{std::stoll(id)}},
                                                             {"P_DATE_END", "2031-06-01 00:00:00"},
                                                             {"P_COMMENT", "moved"}});
  // CHANGE_DESCRIBE replaces both the end date and the comment of the row with that id.
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', wbd_date_end, wbd_comment) from v_jvr_web_describes where "
                       "wbd_id = " +
                           id),
            "2031-06-01 00:00:00|moved");
  (void)admin_->Call("JVR_UTILS.DELETE_DESCRIBE", db::Params{{"P_DESCRIBE_ID", std::int64_t{std::stoll(id)}}});
  EXPECT_EQ(FirstValue(*admin_, "select count(*) from v_jvr_web_describes where wbd_id = " + id), "0");
}

}  // namespace
}  // namespace jvr::webdb::test
