/*
 * Prepares, and afterwards undoes, the database rows and environment that the report tests run
 * against. SetUp loads the demo seed, clears earlier test rows and records the current EMT_NAME.
 * It then inserts a client, a login and visit-journal rows tagged "report test", points
 * XDG_CONFIG_HOME at a temporary directory, creates a DesktopOpened and fixes the report clock.
 * TearDown reverses these steps in the opposite order. Open and OpenManager give tests their own
 * sessions under a chosen login.
 */
#include "tests/admin/web/reports/ReportsFixture.h"

#include <cstdlib>

#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {

void ReportsFixture::SetUp() {
  auto owner = OwnerSession();
  owner->ExecuteScript(jvr::test::ReadFile(JVR_SOURCE_DIR "/db/web/seed/010_webadmin_demo.sql"));
  // Clears rows left by an earlier run before the same fixed ids are inserted again.
  Remove();
  // Read after the seed runs but before the script below overwrites it, so TearDown can restore
  // this value, or delete the row if there was none.
  const db::RowSet owners = owner->Query("SELECT param_val FROM jvr_exchange_params WHERE param_name = 'EMT_NAME'");
  if (!owners.Empty()) ownerName_ = owners[0][0].AsString();
  // The journal rows sit exactly on a month's first and last second, and one lies on each side of
  // that month, so period bounds are exercised.
  owner->ExecuteScript(R"SQL(
    INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, is_tqn, client_name)
    VALUES (970901, 9703, 9901, 1, 0, '\u03A9mega \u00ABЮг\u00BB');
    INSERT INTO jvr_web_client_portal (client_web_id, client_state) VALUES (970901, 2);
    INSERT INTO jvr_web_login (wbl_id, client_web_id, wbl_login, wbl_is_active, stateholder)
    VALUES (970901, 970901, 'omega', 0, 1);
    INSERT INTO jvr_web_visit_journal (wbl_id, visit_date, operation_type, operation_name) VALUES
      (970001, '2025-03-01 00:00:00', 1, 'report test'), (970001, '2025-03-10 12:00:00', 1, 'report test'),
      (970001, '2025-03-31 23:59:59', 1, 'report test'), (970001, '2025-04-01 00:00:00', 1, 'report test'),
      (970002, '2025-03-05 09:00:00', 1, 'report test'), (970003, '2025-03-15 08:30:00', 1, 'report test'),
      (970005, '2025-02-28 23:59:59', 1, 'report test'), (970901, '2025-03-20 10:00:00', 1, 'report test');
    INSERT INTO jvr_exchange_params (param_name, param_val) VALUES ('EMT_NAME', 'Портал «Демо»')
    ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val;
  )SQL");
  config_ = std::make_unique<jvr::test::TempDir>("jvr-reports");
  // The earlier value is kept so TearDown can restore it, or unset the variable if it was not set.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
    hadXdg_ = true;
    xdgBefore_ = xdg;
  }
  ::setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
  desktop_ = std::make_unique<jvr::test::DesktopOpened>();
  // Reports see a fixed moment as now; the previous clock is returned and put back in TearDown.
  clockBefore_ = SetReportClock([] { return At(2025, 4, 2, 9, 8, 7); });
}

void ReportsFixture::TearDown() {
  SetReportClock(std::move(clockBefore_));
  desktop_.reset();
  if (hadXdg_) {
    ::setenv("XDG_CONFIG_HOME", xdgBefore_.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  Remove();
  if (ownerName_) {
    OwnerExecute("UPDATE jvr_exchange_params SET param_val = :v WHERE param_name = 'EMT_NAME'",
                 db::Params{{"v", *ownerName_}});
  } else {
    OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = 'EMT_NAME'");
  }
}

void ReportsFixture::Remove() {
  OwnerExecute("DELETE FROM jvr_web_visit_journal WHERE operation_name = 'report test'");
  OwnerExecute("DELETE FROM jvr_web_client WHERE client_web_id = 970901");
}

std::unique_ptr<db::Session> ReportsFixture::Open(WebLogin login) const {
  auto session = std::make_unique<db::Session>(LoginParams(login));
  session->Connect();
  return session;
}

// Authenticates the given manager id through JVR_UTILS.AUTHENTICATION_MANAGER. A result other than
// "0" fails the test, but the session is still returned.
std::unique_ptr<db::Session> ReportsFixture::OpenManager(int manager) const {
  auto session = Open(WebLogin::Manager);
  const auto answer = session->Call("JVR_UTILS.AUTHENTICATION_MANAGER",
                                    db::Params{{"P_MANAGER_ID", std::int64_t{manager}},
                                               {"P_PASSWORD", manager == 9701 ? "North-2026" : "South-2026"}});
  EXPECT_EQ(answer.Result().AsString(), "0") << "manager " << manager << " is not accepted";
  return session;
}

}  // namespace jvr::webadmin::test
