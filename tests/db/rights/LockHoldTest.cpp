// The locks that routines take to go in turn, and the advisory keys of the registrations, tried as
// each login that has no part in them: PREPARE (which locks what it names before it checks any
// right, and keeps the lock until the unit of work ends), LOCK, SELECT ... FOR UPDATE and the
// advisory functions. Each is refused, or holds nothing the routines wait for: with every hold of
// a login still open, the operations they target run at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/db/rights/RightsTestKit.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using webdb::test::FirstValue;

// What a login tries to hold, and what it gets: "42501" refused, "" allowed and harmless.
struct Hold {
  std::string sql;
  const char* state;
};

// An operation that a hold could keep waiting, run by a login of its own in a unit of work rolled
// back; a wait ends it with 55P03 after a bound, never later.
struct Target {
  const char* name;
  db::ConnectParams params;
  std::string sql;
  std::string expected;  // its first value
};

std::string Key(Side side, const char* function) {
  auto super = jvr::test::OpenSuperuserSession(side);
  return FirstValue(*super, std::string("select ") + function + "()");
}

// The advisory functions a login would hold a key with, shared or not, for the session or the
// unit of work.
void AddAdvisoryHolds(std::vector<Hold>& holds, const std::string& key) {
  for (const char* function : {"pg_advisory_lock", "pg_advisory_lock_shared", "pg_advisory_xact_lock",
                               "pg_advisory_xact_lock_shared", "pg_try_advisory_lock", "pg_try_advisory_lock_shared",
                               "pg_try_advisory_xact_lock", "pg_try_advisory_xact_lock_shared"}) {
    holds.push_back({fmt::format("select {}({})", function, key), "42501"});
  }
}

// The export lock of either side, where it lies and where it lay, and its routine.
void AddExportLockHolds(std::vector<Hold>& holds, const std::string& schema) {
  const std::string lock = "jvr_locks.jvr_exporter_lock";
  holds.push_back({"prepare zz_export_lock as select * from " + lock + " for update", "42501"});
  holds.push_back({"lock table " + lock + " in exclusive mode nowait", "42501"});
  holds.push_back({"select * from " + lock + " for update", "42501"});
  holds.push_back({"prepare zz_old_export_lock as select * from " + schema + ".jvr_exporter_lock for update", "42P01"});
  holds.push_back({"select * from " + schema + ".jvr_exporter_lock_take()", "42501"});
}

std::vector<Hold> WebHolds() {
  const std::string schema = jvr::test::TestDatabase(Side::Web).schema;
  std::vector<Hold> holds;
  AddExportLockHolds(holds, schema);
  const std::string lease = "jvr_locks.jvr_web_coupon_archive_lease";
  holds.push_back({"prepare zz_lease as delete from " + lease, "42501"});
  holds.push_back({"lock table " + lease + " in share row exclusive mode nowait", "42501"});
  holds.push_back({"select * from " + lease + " for update", "42501"});
  holds.push_back({"select " + schema + ".jvr_utils__archive_take_lock()", "42501"});
  for (const char* turn : {"jvr_locks.jvr_ad_range_turn", "jvr_locks.jvr_help_turn"}) {
    holds.push_back({fmt::format("lock table {} in exclusive mode nowait", turn), "42501"});
    holds.push_back({fmt::format("select * from {} for update", turn), "42501"});
  }
  // The tables the routines once locked: a login still locks them through PREPARE, and holds up
  // nothing by it.
  int n = 0;
  for (const char* table : {"jvr_web_coupon_archive_session", "jvr_web_ad_range", "jvr_web_help"}) {
    holds.push_back({fmt::format("prepare zz_table_{} as delete from {}.{}", ++n, schema, table), ""});
    holds.push_back({fmt::format("lock table {}.{} in share row exclusive mode nowait", schema, table), "42501"});
    holds.push_back({fmt::format("select * from {}.{} for update", schema, table), "42501"});
  }
  holds.push_back({"prepare zz_archive_view as select * from " + schema + ".v_archive_data for update", ""});
  holds.push_back({"lock table jvr_locks.jvr_web_registration_turn in exclusive mode nowait", "42501"});
  holds.push_back({"select " + schema + ".jvr_utils__registration_turn()", "42501"});
  holds.push_back({"select " + schema + ".jvr_utils__take_unfinished_packages()", "42501"});
  AddAdvisoryHolds(holds, Key(Side::Web, "jvr_utils__claim_lock_key"));
  return holds;
}

// What the web services' login may try on the claim lock: the key itself and the registrations'
// turn are refused, and the registrations' claim boundary, in a unit of work left open, holds
// nothing.
std::vector<Hold> WebServiceHolds() {
  std::vector<Hold> holds;
  AddAdvisoryHolds(holds, Key(Side::Web, "jvr_utils__claim_lock_key"));
  holds.push_back({"lock table jvr_locks.jvr_web_registration_turn in exclusive mode nowait", "42501"});
  holds.push_back({"select jvr_utils__claim_boundary() > 0", ""});
  return holds;
}

std::vector<Hold> YdHolds() {
  const std::string schema = jvr::test::TestDatabase(Side::YD).schema;
  std::vector<Hold> holds;
  AddExportLockHolds(holds, schema);
  holds.push_back({"prepare zz_tracked as delete from " + schema + ".yd_client", ""});
  holds.push_back({"lock table " + schema + ".yd_client in share mode nowait", "42501"});
  AddAdvisoryHolds(holds, Key(Side::YD, "yd_change_lock_key"));
  return holds;
}

std::vector<Target> WebTargets() {
  using jvr::test::WebLogin;
  const db::ConnectParams services = jvr::test::TestConnectParams(WebLogin::Exchange);
  const db::ConnectParams admin = jvr::test::TestConnectParams(WebLogin::Admin);
  return {
      {"the export lock taken", services, "select taken from jvr_exporter_lock_take()", "t"},
      {"a registration's claim boundary", services, "select jvr_utils__claim_boundary() > 0", "t"},
      // The run's first step, but for the check of the sessions connected (the holders' own).
      {"the archive's lease taken", jvr::test::TestSuperuserParams(Side::Web), "select jvr_utils__archive_take_lock()",
       "t"},
      {"a bonus range added", admin, "select jvr_utils__ins_ad_range(2147483000, 2147483001, 1, 0)", "0"},
      {"a help item added", admin, "select jvr_utils__ins_help_type('zz held', 'Text', '100', 25) > 0", "t"},
      // The portal's requests, which the claim lock numbers.
      {"a request inserted", jvr::test::TestConnectParams(Side::Web),
       "with r as (insert into jvr_dr_request (dr_request_id, emitent_web_id, amount) "
       "select 2147483001, coalesce(min(e.emitent_id_web), 1), 1 from jvr_emitent e returning claim_no) "
       "select count(*) from r where claim_no > 0",
       "1"},
  };
}

std::vector<Target> YdTargets() {
  const db::ConnectParams services = jvr::test::TestConnectParams(jvr::test::YdLogin::Exchange);
  return {
      {"the export lock taken", services, "select taken from jvr_exporter_lock_take()", "t"},
      // What the tracking trigger takes before it numbers a change.
      {"a change numbered", services,
       "select count(*) from (select pg_advisory_xact_lock_shared(yd_change_lock_key())) x", "1"},
      {"a package registered", services,
       "select count(*) from (select jvr_export_out_pack__add_entries_to_package('{ZZ-LOCK-HOLD}', localtimestamp)) x",
       "1"},
  };
}

// Every hold of `holder`, kept open in one unit of work; then each target, which must not wait.
void ExpectHoldsRefusedOrHarmless(const std::string& name, db::Session& holder, const std::vector<Hold>& holds,
                                  const std::vector<Target>& targets) {
  holder.StartTransaction();
  for (const Hold& hold : holds) {
    std::string message;
    EXPECT_EQ(StateWithin(holder, hold.sql, &message), hold.state) << name << ": " << hold.sql << ": " << message;
  }
  for (const Target& target : targets) {
    auto session = Open(target.params);
    (void)session->Execute("set lock_timeout = '10s'");
    session->StartTransaction();
    try {
      EXPECT_EQ(FirstValue(*session, target.sql), target.expected) << name << ": " << target.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << ": " << target.name << ": " << e.what();
    }
    session->Rollback();
  }
  holder.Rollback();
}

class LockHold : public webdb::test::WebAdminDb {};

TEST_F(LockHold, NoWebLoginHoldsALockOrAKeyOfTheRoutines) {
  const std::vector<Hold> holds = WebHolds();
  const std::vector<Target> targets = WebTargets();
  struct Holder {
    std::string name;
    std::function<std::unique_ptr<db::Session>()> open;
  };
  std::vector<Holder> holders;
  for (const Login& login : WebLogins()) {
    if (login.name == std::string("jvr_web_exch")) continue;  // the one that takes them
    holders.push_back({login.name, [params = login.params] { return dbrights::test::Open(params); }});
  }
  holders.push_back({"wge_sfehxqn with a manager signed in",
                     [] { return OpenManager(webdb::test::kManagerA, webdb::test::kPasswordA); }});
  for (const Holder& holder : holders) {
    auto session = holder.open();
    ExpectHoldsRefusedOrHarmless(holder.name, *session, holds, targets);
  }
  ExpectEveryLoginStillSignsIn();
}

// The web services' login takes the export lock, but neither holds the claim lock nor keeps the
// portal's requests waiting: a session of it that tried, left open, holds up no registration and no
// insert.
TEST_F(LockHold, TheWebServicesLoginHoldsNoClaimLock) {
  auto session = Open(jvr::test::WebLogin::Exchange);
  std::vector<Target> targets;
  for (Target& target : WebTargets()) {
    if (std::string(target.name) != "the export lock taken") targets.push_back(std::move(target));
  }
  ExpectHoldsRefusedOrHarmless("jvr_web_exch", *session, WebServiceHolds(), targets);
}

TEST_F(LockHold, NoYdLoginHoldsALockOrAKeyOfTheRoutines) {
  for (const Login& login : YdLogins()) {
    if (login.name == std::string("jvr_yd_exch")) continue;
    auto session = dbrights::test::Open(login.params);
    ExpectHoldsRefusedOrHarmless(login.name, *session, YdHolds(), YdTargets());
  }
}

}  // namespace
}  // namespace jvr::dbrights::test
