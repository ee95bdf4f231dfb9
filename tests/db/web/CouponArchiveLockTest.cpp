#include <functional>
#include <memory>
#include <string>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

class CouponArchiveLock : public WebAdminDb {};

struct LockLogin {
  const char* name;
  std::function<std::unique_ptr<db::Session>()> open;
  bool archives;  // the administrator and the operator run the archive
};

// No login holds the archive up. No login may take the advisory key that runs once took, or any
// other; the lease lies in the schema of locks, which no login may use (42501 for every statement of
// a login on it); only the logins that archive may call the routines that read it or give it back,
// and nobody the one that takes it, which only a run's first step calls; a temporary table of the
// lease's name forges no lock. Beside every one of them a run's first step takes the lock.
TEST_F(CouponArchiveLock, NoLoginHoldsTheArchiveUp) {
  const std::string schema = jvr::test::TestDatabase(jvr::test::Side::Web).schema + ".";
  const std::string lease = "jvr_locks.jvr_web_coupon_archive_lease";
  const std::string statements[] = {
      "insert into " + lease + " (backend_pid, backend_start) values (pg_backend_pid(), now())",
      "update " + lease + " set backend_pid = pg_backend_pid()",
      "delete from " + lease,
      "truncate " + lease,
      "select count(*) from " + lease,
  };
  // Each in a unit of work rolled back: a lock taken there is given back with it.
  const std::string routines[] = {
      "select " + schema + "jvr_utils__archive_lock_held()",
      "select " + schema + "jvr_utils__archive_release_lock()",
      "select count(*) from " + schema + "jvr_utils__archive_blocking_sessions()",
  };
  const LockLogin logins[] = {
      {"administrator", [] { return Open(WebLogin::Admin); }, true},
      {"operator", [] { return Open(WebLogin::Operator); }, true},
      {"regional administrators, manager A signed in", [] { return OpenManager(kManagerA, kPasswordA); }, false},
      {"regional administrators, nobody signed in", [] { return Open(WebLogin::Manager); }, false},
      {"web services", [] { return Open(WebLogin::Exchange); }, false},
      {"portal", [] { return Open(WebLogin::Portal); }, false},
  };
  // A run's first step takes the lease through the owner's routine, called here by the superuser: the
  // sessions this case opens would stop a real run before that.
  auto runner = std::make_unique<db::Session>(jvr::test::TestSuperuserParams(jvr::test::Side::Web));
  runner->Connect();
  for (const auto& login : logins) {
    auto session = login.open();
    // The key of the advisory lock that runs took before the lease: no login of the web database
    // may take a key for its session.
    EXPECT_EQ(FailureState(*session, "select pg_advisory_lock(1247169034)"), "42501") << login.name;
    // A shadow of the lease where the login may make temporary tables at all (only the services).
    try {
      session->ExecuteScript(
          "create temporary table jvr_web_coupon_archive_lease as select true as only_one, pid as backend_pid, "
          "backend_start, localtimestamp(0) as taken from pg_stat_activity where pid = pg_backend_pid()");
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.sqlState(), "42501") << login.name;
    }
    for (const std::string& statement : statements) {
      std::string message;
      EXPECT_EQ(FailureState(*session, statement, &message), "42501")
          << login.name << ": " << statement << ": " << message;
    }
    for (const std::string& routine : routines) {
      std::string message;
      EXPECT_EQ(FailureState(*session, routine, &message), login.archives ? "" : "42501")
          << login.name << ": " << routine << ": " << message;
    }
    std::string message;
    EXPECT_EQ(FailureState(*session, "select " + schema + "jvr_utils__archive_take_lock()", &message), "42501")
        << login.name << ": " << message;
    if (login.archives) {
      EXPECT_EQ(FirstValue(*session, "select jvr_utils__archive_lock_held()"), "f") << login.name;
    }
    EXPECT_EQ(FirstValue(*runner, "select jvr_utils__archive_take_lock()"), "t") << login.name;
    (void)runner->Query("select jvr_utils__archive_release_lock()");
  }
}

}  // namespace
}  // namespace jvr::webdb::test
