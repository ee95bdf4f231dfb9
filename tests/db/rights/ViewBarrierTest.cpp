#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/db/rights/RightsTestKit.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/TempDir.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using jvr::test::WebLogin;
using webdb::test::FailureState;
using webdb::test::FirstValue;

// A view the regional login reads that hides rows by the session's manager, and a column that
// names each of its rows' owner (a row is visible or hidden as a whole with that value).
struct HidingView {
  const char* name;
  const char* key;
};

constexpr HidingView kViews[] = {
    {"v_jvr_web_clients", "wbc_id"},
    {"v_jvr_web_client_logins", "wbl_id"},
    {"v_jvr_emitent", "emitent_id_web"},
    {"v_jvr_emitent_params", "emitent_id"},
    {"v_jvr_web_visit_journals", "wj_id"},
    {"v_jvr_events_journal", "journal_id"},
    {"v_jvr_max_limits_client", "client_web_id"},
    {"v_subscribed_clients", "wbc_id"},
    {"v_jvr_feedback_msg", "message_num"},
    {"v_news", "news_id"},
    {"v_jvr_card_holder", "card_holder_id"},
    {"v_jvr_web_describes", "wbd_id"},
};

// A condition of the caller that fails on the rows whose key is in `keys`, and how it would tell
// them: an error that carries a row's text, or one that answers yes or no.
struct Probe {
  const char* what;
  std::function<std::string(const std::string& view, const std::string& key, const std::string& keys)> sql;
  const char* state;  // the SQLSTATE it raises on a row it reaches
};

std::string KeyIn(const std::string& key, const std::string& keys) {
  return "v." + key + " = ANY (CAST('" + keys + "' AS integer[]))";
}

const std::vector<Probe>& Probes() {
  static const std::vector<Probe> probes = {
      {"a row's text cast to a number",
       [](const std::string& view, const std::string& key, const std::string& keys) {
         return "SELECT count(*) FROM jvr_exch." + view + " v WHERE CASE WHEN " + KeyIn(key, keys) +
                " THEN CAST(CAST(v AS text) AS integer) ELSE 0 END = 1";
       },
       "22P02"},
      {"a division by zero on a row's key",
       [](const std::string& view, const std::string& key, const std::string& keys) {
         return "SELECT count(*) FROM jvr_exch." + view + " v WHERE 1 / CASE WHEN " + KeyIn(key, keys) +
                " THEN 0 ELSE 1 END = 2";
       },
       "22012"},
  };
  return probes;
}

// The demo data of the web side (two regions: manager 9701 administers emitent 9701, manager 9702
// emitents 9702 and 9703), with the windows' rows: news, groups, journals, messages, limits.
class ViewBarrier : public webdb::test::WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    for (const char* seed : {"010_webadmin_demo.sql", "020_webadmin_windows_demo.sql"})
      OwnerExecute(jvr::test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/") + seed));
  }
  void TearDown() override {
    ExpectEveryLoginStillSignsIn();
    WebAdminDb::TearDown();
  }

  // The view's keys as a session reads them, as an array literal ("{}" for none).
  static std::string Keys(db::Session& session, const HidingView& view) {
    return FirstValue(
        session, std::string("SELECT coalesce(array_agg(DISTINCT ") + view.key + "), '{}') FROM jvr_exch." + view.name);
  }
  static std::string Without(const std::string& all, const std::string& seen, db::Session& session) {
    return FirstValue(session, "SELECT coalesce(array_agg(k ORDER BY k), '{}') FROM unnest(CAST('" + all +
                                   "' AS integer[])) k WHERE k <> ALL (CAST('" + seen + "' AS integer[]))");
  }
  // The regional login with no manager signed in, or signed in as the northern manager.
  static std::unique_ptr<db::Session> Regional(bool north) {
    return north ? OpenManager(9701, "North-2026") : Open(WebLogin::Manager);
  }
};

// As the regional login with no manager signed in (it sees no row) and signed in as the northern
// manager (who sees his emitent's rows only), a condition of the caller never runs on a row the
// view hides: no error carries a hidden row, no division answers for one. On the rows he sees, the
// same condition does run, so the probe reaches what it may.
TEST_F(ViewBarrier, ACallersConditionNeverRunsOnAHiddenRow) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  for (bool north : {false, true}) {
    const std::string caller = north ? "wge_sfehxqn, manager 9701" : "wge_sfehxqn, no manager";
    auto session = Regional(north);
    for (const HidingView& view : kViews) {
      const std::string all = Keys(*owner, view);
      const std::string seen = Keys(*session, view);
      const std::string hidden = Without(all, seen, *owner);
      ASSERT_NE(hidden, "{}") << caller << ", " << view.name << ": the demo data hides no row";
      for (const Probe& probe : Probes()) {
        std::string message;
        EXPECT_EQ(FailureState(*session, probe.sql(view.name, view.key, hidden), &message), "")
            << caller << ", " << view.name << ", " << probe.what << ": " << message;
        EXPECT_EQ(FirstValue(*session, probe.sql(view.name, view.key, hidden)), "0") << caller << ", " << view.name;
        if (seen != "{}") {
          EXPECT_EQ(FailureState(*session, probe.sql(view.name, view.key, seen)), probe.state)
              << caller << ", " << view.name << ", " << probe.what << " on a row he sees";
        }
      }
      // The same through a prepared statement, planned once and run again.
      const std::string prepared = "zz_barrier_probe";
      (void)session->Execute("PREPARE " + prepared + " AS " + Probes()[0].sql(view.name, view.key, hidden));
      for (int run = 0; run < 6; ++run) {
        std::string message;
        EXPECT_EQ(FailureState(*session, "EXECUTE " + prepared, &message), "")
            << caller << ", " << view.name << ", prepared, run " << run << ": " << message;
      }
      (void)session->Execute("DEALLOCATE " + prepared);
    }
  }
}

// The client's name and e-mail, cast to a number, tell no client of another region.
TEST_F(ViewBarrier, AClientsNameAndEmailNeverReachAnotherRegion) {
  for (bool north : {false, true}) {
    auto session = Regional(north);
    std::string message;
    EXPECT_EQ(FailureState(*session,
                           "SELECT 1 FROM jvr_exch.v_jvr_web_clients WHERE CASE WHEN wbc_id = 970004 "
                           "THEN (wbc_name || ' <' || wbc_email || '>')::int ELSE 0 END = 1",
                           &message),
              "")
        << (north ? "manager 9701: " : "no manager: ") << message;
  }
}

// The other logins read what they read before: every row of the views they may read.
TEST_F(ViewBarrier, TheOtherLoginsStillSeeEveryRow) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  const std::vector<Login> logins = WebLogins();
  for (const Login& login : logins) {
    if (std::string(login.name) == "wge_sfehxqn") continue;
    auto session = dbrights::test::Open(login.params);
    for (const HidingView& view : kViews) {
      const std::string readable =
          FirstValue(*session, std::string("SELECT has_table_privilege('jvr_exch.") + view.name + "', 'SELECT')");
      if (readable != "t") continue;
      EXPECT_EQ(Keys(*session, view), Keys(*owner, view)) << login.name << ", " << view.name;
    }
  }
}

}  // namespace
}  // namespace jvr::dbrights::test
