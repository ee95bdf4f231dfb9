// The export lock of each database: who may take it, what a second exporter is told, and what
// happens when the lock's session is lost.
#include "exchange/common/shell/ExporterLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/Worker.h"
#include "platform/db/DbError.h"
#include "platform/service/ExitCodes.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/ServiceTestSupport.h"

namespace jvr::shell::test {
namespace {

using jvr::test::Side;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set: run through scripts/run-tests.sh");
  return value;
}

// A login of the cluster, by the environment variables of its name and password.
struct Login {
  const char* name;
  const char* userVariable;
  const char* passwordVariable;
};

const Login kAdmin{"jvr_user", "JVR_YD_ADMIN_USER", "JVR_YD_ADMIN_PASSWORD"};
const Login kOperator{"jvr_operator", "JVR_WEB_OPERATOR_USER", "JVR_WEB_OPERATOR_PASSWORD"};
const Login kManager{"wge_sfehxqn", "JVR_WEB_MANAGER_USER", "JVR_WEB_MANAGER_PASSWORD"};
const Login kPortal{"jvr_portal", "JVR_WEB_PORTAL_USER", "JVR_WEB_PORTAL_PASSWORD"};
const Login kWebExchange{"jvr_web_exch", "JVR_WEB_EXCH_USER", "JVR_WEB_EXCH_PASSWORD"};
const Login kYdExchange{"jvr_yd_exch", "JVR_YD_EXCH_USER", "JVR_YD_EXCH_PASSWORD"};

const char* SideName(Side side) { return side == Side::Web ? "web" : "YD"; }

// The services' login of a side: the one login that may hold the lock.
const Login& ExchangeOf(Side side) { return side == Side::Web ? kWebExchange : kYdExchange; }

db::ConnectParams ParamsOf(Side side, const Login& login) {
  const auto t = jvr::test::TestDatabase(side);
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, Env(login.userVariable), Env(login.passwordVariable),
                                    t.schema);
}

std::unique_ptr<db::Session> OpenAs(Side side, const Login& login) {
  auto session = std::make_unique<db::Session>(ParamsOf(side, login));
  session->Connect();
  return session;
}

// The settings of a service of `side` that signs in as `login`, as Connection.ini gives them.
settings::TParamsStorage ServiceParams(Side side, const Login& login) {
  const auto t = jvr::test::TestDatabase(side);
  settings::TParamsStorage params(side == Side::Web ? settings::ServiceKind::WebOut : settings::ServiceKind::YDOut);
  params.server = t.host + ":" + t.port + "/" + t.dbname;
  params.oraHome = 0;
  params.schema = t.schema;
  params.userName = Env(login.userVariable);
  params.password = Env(login.passwordVariable);
  return params;
}

// The export lock as `side`'s services take it, under an application name of the test's own.
std::unique_ptr<ExporterLock> ServiceLock(Side side, const std::string& applicationName,
                                          std::vector<std::string>* journal = nullptr) {
  log::LogCallback log;
  if (journal) log = [journal](std::string_view line, log::LogLevel) { journal->emplace_back(line); };
  return std::make_unique<ExporterLock>(ServiceParams(side, ExchangeOf(side)), applicationName, log);
}

std::string LockName(Side side) { return jvr::test::TestDatabase(side).schema + ".jvr_exporter_lock"; }

// What the refusal says of the session that holds the lock, read as the services' login sees it.
std::string Holder(Side side, const std::string& applicationName) {
  auto session = OpenAs(side, ExchangeOf(side));
  return jvr::test::ExportLockHolder(*session, side, applicationName);
}

// Ends the lock's session of `applicationName` as the database's administrator would (no login
// signals another session), and waits until it is gone.
void EndSession(Side side, const std::string& applicationName) {
  auto session = jvr::test::OpenSuperuserSession(side);
  const db::RowSet rows = session->Query(
      "SELECT pg_terminate_backend(pid, 10000) AS ended FROM pg_stat_activity WHERE application_name = :app",
      db::Params{{"app", applicationName}});
  ASSERT_EQ(rows.RowCount(), 1) << applicationName;
  ASSERT_EQ(rows.First("ENDED").AsString(), "t");
}

// The web fixture's regional administrator signs in on the web side (webdb::test::WebAdminDb).
class ExporterLockTest : public webdb::test::WebAdminDb {
 protected:
  struct Caller {
    std::string name;
    Side side;
    std::function<std::unique_ptr<db::Session>()> open;
  };

  // Every login of the cluster but the owners, on each database it may connect to (the other side's
  // services and the web logins reach no other database at all).
  static std::vector<Caller> Callers() {
    std::vector<Caller> callers;
    for (const Login* login : {&kAdmin, &kOperator, &kManager, &kPortal, &kWebExchange}) {
      callers.push_back(
          {std::string(login->name) + " on web", Side::Web, [login] { return OpenAs(Side::Web, *login); }});
    }
    for (const Login* login : {&kAdmin, &kYdExchange}) {
      callers.push_back({std::string(login->name) + " on YD", Side::YD, [login] { return OpenAs(Side::YD, *login); }});
    }
    callers.push_back({"wge_sfehxqn signed in as a manager on web", Side::Web,
                       [] { return OpenManager(webdb::test::kManagerA, webdb::test::kPasswordA); }});
    return callers;
  }
};

// Only the side's services' login may lock the view, so no other login can take the export or hold
// it off: every mode but ACCESS SHARE conflicts with the exporter's EXCLUSIVE, and each is refused
// with 42501 (inside a transaction rolled back). ACCESS SHARE, which needs the right to read, is
// refused to the services too: they never read the view.
TEST_F(ExporterLockTest, OnlyTheServicesLoginOfItsSideMayLockTheExportLock) {
  struct Mode {
    const char* name;
    bool servicesMay;
  };
  const Mode modes[] = {
      {"ACCESS SHARE", false}, {"ROW SHARE", true},           {"ROW EXCLUSIVE", true}, {"SHARE UPDATE EXCLUSIVE", true},
      {"SHARE", true},         {"SHARE ROW EXCLUSIVE", true}, {"EXCLUSIVE", true},     {"ACCESS EXCLUSIVE", true}};
  for (const Caller& caller : Callers()) {
    auto session = caller.open();
    const bool services = caller.name == std::string(ExchangeOf(caller.side).name) + " on " + SideName(caller.side);
    for (const Mode& mode : modes) {
      std::string message;
      const std::string state = webdb::test::FailureState(
          *session, fmt::format("LOCK TABLE {} IN {} MODE NOWAIT", LockName(caller.side), mode.name), &message);
      EXPECT_EQ(state, services && mode.servicesMay ? "" : "42501")
          << caller.name << ", " << mode.name << ": " << message;
    }
    std::string message;
    EXPECT_EQ(webdb::test::FailureState(*session, "SELECT count(*) FROM " + LockName(caller.side), &message), "42501")
        << caller.name << " reads the lock: " << message;
  }
}

// A temporary table or view of the lock's name shadows it in its maker's session, where a LOCK
// without the schema takes it; it does not stand in for the real lock, which the service still
// takes while the maker holds it.
TEST_F(ExporterLockTest, ATemporaryObjectOfTheLocksNameHoldsNoExporterOff) {
  for (const Caller& caller : Callers()) {
    for (const char* kind : {"TABLE", "VIEW"}) {
      SCOPED_TRACE(caller.name + ", temporary " + kind);
      auto session = caller.open();
      // Only the services make temporary objects; every other login is refused the shadow itself.
      try {
        session->ExecuteScript(fmt::format(
            "CREATE TEMP {} jvr_exporter_lock AS SELECT 1 AS x; BEGIN; LOCK TABLE jvr_exporter_lock IN ACCESS "
            "EXCLUSIVE MODE NOWAIT",
            kind));
      } catch (const db::DbError& e) {
        EXPECT_EQ(e.sqlState(), "42501") << e.what();
        continue;
      }
      auto lock = ServiceLock(caller.side, "ExporterLockTest shadowed");
      EXPECT_NO_THROW(lock->Take());
      lock->Release();
      session->Rollback();
    }
  }
}

// A second exporter of the database is refused with the holder's name while the first runs, and
// takes the lock once the first released it. The first's session holds neither a transaction id
// nor a snapshot, so it holds back no vacuum.
TEST_F(ExporterLockTest, ASecondExporterIsRefusedWhileTheFirstHoldsTheLock) {
  for (const Side side : {Side::Web, Side::YD}) {
    SCOPED_TRACE(SideName(side));
    const std::string firstName = "ExporterLockTest first";
    auto first = ServiceLock(side, firstName);
    first->Take();
    const auto t = jvr::test::TestDatabase(side);
    EXPECT_EQ(first->Guarded(), fmt::format("database \"{}\" (schema {})", t.dbname, t.schema));

    auto second = ServiceLock(side, "ExporterLockTest second");
    try {
      second->Take();
      ADD_FAILURE() << "the second exporter took the lock";
    } catch (const ExporterLockHeld& e) {
      EXPECT_EQ(std::string(e.what()), Holder(side, firstName));
    }

    auto services = OpenAs(side, ExchangeOf(side));
    EXPECT_EQ(webdb::test::FirstValue(*services,
                                      "SELECT state || ' ' || (backend_xid IS NULL) || ' ' || (backend_xmin IS NULL) "
                                      "FROM pg_stat_activity WHERE application_name = :app",
                                      db::Params{{"app", firstName}}),
              "idle in transaction true true");

    first->Release();
    EXPECT_NO_THROW(second->Take());
  }
}

// The lock's session ends (an administrator ended it, the connection broke). Before the next
// export pass the lock is taken again when nobody took it meanwhile; when another exporter took it,
// the service ends as a second instance, and the pass does not run.
TEST_F(ExporterLockTest, ALostLockIsTakenAgainBeforeTheNextPassOrEndsTheService) {
  struct Case {
    const char* name;
    bool anotherStarted;
  };
  for (const Case c : {Case{"nobody took it", false}, Case{"another exporter took it", true}}) {
    SCOPED_TRACE(c.name);
    const std::string name = "ExporterLockTest running";
    const std::string otherName = "ExporterLockTest other";
    std::vector<std::string> journal;
    const ServiceDefinition service{};
    const settings::TParamsStorage params = ServiceParams(Side::Web, kWebExchange);
    std::vector<std::pair<std::string, int>> ended;
    WorkerContext context{
        service, params, {},
        {},      false,  [&ended](std::string reason, int code) { ended.emplace_back(std::move(reason), code); }};
    context.exporterLock = ServiceLock(Side::Web, name, &journal);
    context.exporterLock->Take();
    EXPECT_TRUE(MayExport(context));

    EndSession(Side::Web, name);
    auto other = ServiceLock(Side::Web, otherName);
    if (c.anotherStarted) other->Take();

    const std::string guarded = context.exporterLock->Guarded();
    const std::string lost = "Error: The export lock's session on " + guarded +
                             " was lost; nothing is exported until the lock is taken again";
    if (c.anotherStarted) {
      EXPECT_FALSE(MayExport(context));
      EXPECT_EQ(ended, (std::vector<std::pair<std::string, int>>{
                           {"Error! Export stopped. " + Holder(Side::Web, otherName), service::kExitAlreadyRunning}}));
      EXPECT_EQ(journal, std::vector<std::string>{lost});
    } else {
      EXPECT_TRUE(MayExport(context));
      EXPECT_TRUE(ended.empty());
      EXPECT_EQ(journal, (std::vector<std::string>{lost, "Export lock taken again: " + guarded}));
      EXPECT_THROW(other->Take(), ExporterLockHeld);
    }
  }
}

}  // namespace
}  // namespace jvr::shell::test
