// The web database's side of the web-out export: which emitents have something to send, which
// confirmations go out and are marked, which packages are sent again.
#include <fmt/format.h>

#include "tests/exchange/webout/WebOutFixture.h"

namespace jvr::webout::test {
namespace {

class WebOutDatabaseTest : public WebOutFixture {
 protected:
  long long NewDataRows(int emitent) {
    return Count(fmt::format("SELECT count(*) FROM v_emitent_list_have_new_data WHERE emitent_web_id = {}", emitent));
  }
  void Register(const std::string& id, int emitent) {
    connection.session().Call("JVR_UTILS.ADD_ENTRIES_TO_PACKAGE",
                              db::Params{{"P_PACKAGE_ID", id},
                                         {"P_EMITENT_ID_WEB", std::int64_t{emitent}},
                                         {"P_DATETIME_CREATE", db::Timestamp{2024, 1, 2, 3, 4, 5}}});
  }
  void Execute(const std::string& sql) { connection.session().Execute(sql); }
};

// An emitent is listed for a new package only while it has something to send: no package every
// pass for nothing.
TEST_F(WebOutDatabaseTest, NewDataViewListsAnEmitentOnlyWithRequestsOrStatusRequestsToSend) {
  EXPECT_EQ(NewDataRows(kEmitentA), 0) << "nothing to send";

  AddRecharge(kEmitentA, 930001);
  EXPECT_EQ(NewDataRows(kEmitentA), 1) << "a new request";
  EXPECT_EQ(NewDataRows(kEmitentB), 0) << "another emitent's request";

  Register("{WO-DB-1}", kEmitentA);
  EXPECT_EQ(NewDataRows(kEmitentA), 0) << "the request is in a package";
  EXPECT_EQ(Text("SELECT package_id FROM v_jvr_request_package "
                 "WHERE request_table = 'jvr_dr_request' AND request_id = 930001"),
            "{WO-DB-1}");

  Execute(fmt::format("INSERT INTO jvr_web_package_status_request (emitent_web_id, package_id) VALUES ({}, '{{YD-1}}')",
                      kEmitentA));
  EXPECT_EQ(NewDataRows(kEmitentA), 1) << "a status request not yet answered";

  Execute(fmt::format("INSERT INTO jvr_package_import (package_id, emitent_id_web, status) VALUES ('{{YD-1}}', {}, 1)",
                      kEmitentA));
  EXPECT_EQ(NewDataRows(kEmitentA), 0) << "the asked-for package was imported meanwhile";
}

// A status request goes with a new package and stays to be answered until a package carrying it
// was delivered.
TEST_F(WebOutDatabaseTest, StatusRequestStaysPendingUntilItsPackageIsDelivered) {
  Execute(fmt::format("INSERT INTO jvr_web_package_status_request (emitent_web_id, package_id) VALUES ({}, '{{YD-2}}')",
                      kEmitentA));
  Register("{WO-DB-2}", kEmitentA);
  const auto listed = [&] {
    return Count(fmt::format("SELECT count(*) FROM jvr_utils__get_unconfirmed_packages({})", kEmitentA));
  };
  EXPECT_EQ(listed(), 1);
  EXPECT_EQ(NewDataRows(kEmitentA), 0) << "the status request is in a package on its way";

  // The delivery failed: the next package carries it again.
  Register("{WO-DB-3}", kEmitentA);
  EXPECT_EQ(Text("SELECT out_package_id FROM jvr_web_package_status_request WHERE package_id = '{YD-2}'"), "{WO-DB-3}");
  connection.session().Call("JVR_UTILS.ADD_SEND_DATE_TO_PACKAGE", db::Params{{"P_PACKAGE_ID", "{WO-DB-3}"}});
  EXPECT_EQ(listed(), 0);
  EXPECT_EQ(NewDataRows(kEmitentA), 0);
}

// Only the confirmations a list handed out are marked sent; rows imported meanwhile, and rows of
// a letter that never went out, are listed again.
TEST_F(WebOutDatabaseTest, ConfirmationListClaimsItsRowsAndOnlyThoseAreMarkedSent) {
  Execute(fmt::format("INSERT INTO jvr_package_import (package_id, emitent_id_web, status) VALUES ('{{C-1}}', {}, 1)",
                      kEmitentA));
  const auto confirmList = [&] {
    return Count(fmt::format("SELECT count(*) FROM jvr_utils__get_package_confirm_list({})", kEmitentA));
  };
  EXPECT_EQ(Count(fmt::format("SELECT count(*) FROM v_emitent_list_confirm WHERE emitent_id_web = {}", kEmitentA)), 1);
  EXPECT_EQ(confirmList(), 1);
  Execute(fmt::format("INSERT INTO jvr_package_import (package_id, emitent_id_web, status) VALUES ('{{C-2}}', {}, 1)",
                      kEmitentA));
  EXPECT_EQ(confirmList(), 2) << "a delivery that failed leaves its claimed row to be listed again";

  Execute(fmt::format("INSERT INTO jvr_package_import (package_id, emitent_id_web, status) VALUES ('{{C-3}}', {}, 1)",
                      kEmitentA));
  connection.session().Call("JVR_UTILS.UPD_CONFIRM_SENT_STATUS",
                            db::Params{{"P_EMITENT_ID_WEB", std::int64_t{kEmitentA}}});
  EXPECT_EQ(Text(fmt::format("SELECT string_agg(package_id, ',' ORDER BY package_id) FROM jvr_package_import "
                             "WHERE emitent_id_web = {} AND confirm_sent_at IS NULL",
                             kEmitentA)),
            "{C-3}");
  EXPECT_EQ(Count(fmt::format("SELECT count(*) FROM jvr_package_import WHERE emitent_id_web = {} AND "
                              "package_id = '{{C-3}}' AND confirm_claimed = 0",
                              kEmitentA)),
            1);

  // A status request about a confirmed package has it confirmed again.
  Execute(
      "UPDATE jvr_package_import SET confirm_sent_at = localtimestamp(0) - interval '1 hour' "
      "WHERE package_id = '{C-1}'");
  Execute(fmt::format("INSERT INTO jvr_web_package_status_request (emitent_web_id, package_id) VALUES ({}, '{{C-1}}')",
                      kEmitentA));
  EXPECT_EQ(Text(fmt::format("SELECT string_agg(package_id, ',' ORDER BY package_id) FROM "
                             "jvr_utils__get_package_confirm_list({})",
                             kEmitentA)),
            "{C-1},{C-3}");
}

// The repeat list: a failed delivery, a registration left unfinished for an hour or by a run that
// ended (found at the next start), a package left unconfirmed for more than a day; never one still on
// its way, and never one just sent.
TEST_F(WebOutDatabaseTest, RepeatViewListsFailedAndLongUnconfirmedPackagesOnly) {
  struct Case {
    const char* name;
    const char* update;  // applied to the registered package
    bool confirmed;
    bool listed;
  };
  const Case cases[] = {
      {"on its way", "", false, false},
      {"delivery failed", "delivery_failed = 1", false, true},
      {"left unfinished by an earlier run, found at the start", "delivery_failed = 2", false, true},
      {"unfinished for an hour", "registered_at = localtimestamp(0) - interval '2 hours'", false, true},
      {"sent today", "send_date = localtimestamp(0)", false, false},
      {"sent two days ago, unconfirmed", "send_date = localtimestamp(0) - interval '2 days'", false, true},
      {"sent two days ago, confirmed", "send_date = localtimestamp(0) - interval '2 days'", true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = fmt::format("{{WO-R-{}}}", ++n);
    Register(id, kEmitentB);
    if (*c.update) Execute(fmt::format("UPDATE jvr_web_out_package SET {} WHERE package_id = '{}'", c.update, id));
    Execute(fmt::format("DELETE FROM jvr_web_package_confirm WHERE package_id = '{}'", id));
    if (c.confirmed)
      Execute(fmt::format("INSERT INTO jvr_web_package_confirm (package_id, state) VALUES ('{}', 1)", id));
    EXPECT_EQ(Count(fmt::format("SELECT count(*) FROM v_emitent_list_repeated WHERE package_id = '{}'", id)),
              c.listed ? 1 : 0)
        << c.name;
    Execute(fmt::format("DELETE FROM jvr_web_package_confirm WHERE package_id = '{}'", id));
  }
}

TEST_F(WebOutDatabaseTest, RegistrationRefusesAnEmptyOrTakenPackageId) {
  EXPECT_THROW(Register("", kEmitentA), std::exception);
  Register("{WO-DB-T}", kEmitentA);
  EXPECT_THROW(Register("{WO-DB-T}", kEmitentA), std::exception);
}

}  // namespace
}  // namespace jvr::webout::test
