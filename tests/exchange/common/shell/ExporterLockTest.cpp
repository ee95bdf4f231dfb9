// The export lock of each database: who may take it, what a second exporter is told, and what
// happens when the lock's session is lost.
#include "exchange/common/shell/ExporterLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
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

const Login kWebAdmin{"jvr_user", "JVR_WEB_ADMIN_USER", "JVR_WEB_ADMIN_PASSWORD"};
const Login kYdAdmin{"jvr_yd_user", "JVR_YD_ADMIN_USER", "JVR_YD_ADMIN_PASSWORD"};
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

// The program name of the export lock's session of a service named `service`.
std::string LockProgram(const std::string& service) { return service + std::string(kExportLockProgram); }

// The export lock as `side`'s services take it, for a service of the test's own name, signed in as
// `login` (the services' login unless given).
std::unique_ptr<ExporterLock> ServiceLock(Side side, const std::string& service,
                                          std::vector<std::string>* journal = nullptr, const Login* login = nullptr) {
  log::LogCallback log;
  if (journal) log = [journal](std::string_view line, log::LogLevel) { journal->emplace_back(line); };
  return std::make_unique<ExporterLock>(ServiceParams(side, login ? *login : ExchangeOf(side)), LockProgram(service),
                                        log);
}

// The lock, in the schema of locks of either database, and the routine that takes it.
constexpr const char* kLockName = "jvr_locks.jvr_exporter_lock";
std::string TakeName(Side side) { return jvr::test::TestDatabase(side).schema + ".jvr_exporter_lock_take"; }

// What the refusal says of the session that holds the lock, read as the services' login sees it.
std::string Holder(Side side, const std::string& service) {
  auto session = OpenAs(side, ExchangeOf(side));
  return jvr::test::ExportLockHolder(*session, side, LockProgram(service));
}

// Ends the lock's session of the service named `service` as the database's administrator would (no login
// signals another session), and waits until it is gone.
void EndSession(Side side, const std::string& service) {
  const std::string applicationName = LockProgram(service);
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

  // Every login of the cluster but the owners, on the one database it may connect to.
  static std::vector<Caller> Callers() {
    std::vector<Caller> callers;
    for (const Login* login : {&kWebAdmin, &kOperator, &kManager, &kPortal, &kWebExchange}) {
      callers.push_back(
          {std::string(login->name) + " on web", Side::Web, [login] { return OpenAs(Side::Web, *login); }});
    }
    for (const Login* login : {&kYdAdmin, &kYdExchange}) {
      callers.push_back({std::string(login->name) + " on YD", Side::YD, [login] { return OpenAs(Side::YD, *login); }});
    }
    callers.push_back({"wge_sfehxqn signed in as a manager on web", Side::Web,
                       [] { return OpenManager(webdb::test::kManagerA, webdb::test::kPasswordA); }});
    return callers;
  }
};

// No login may name the lock, which lies in a schema only its owner uses, so none can lock it in any
// mode, read it, or hold it through PREPARE (which locks before it checks rights): each is refused
// with 42501 (inside a transaction rolled back), the services' login too. Only the services' login
// may call the routine that takes it.
TEST_F(ExporterLockTest, NoLoginNamesTheExportLockAndOnlyTheServicesLoginOfItsSideTakesIt) {
  const char* modes[] = {"ACCESS SHARE", "ROW SHARE",           "ROW EXCLUSIVE", "SHARE UPDATE EXCLUSIVE",
                         "SHARE",        "SHARE ROW EXCLUSIVE", "EXCLUSIVE",     "ACCESS EXCLUSIVE"};
  for (const Caller& caller : Callers()) {
    auto session = caller.open();
    const bool services = caller.name == std::string(ExchangeOf(caller.side).name) + " on " + SideName(caller.side);
    std::vector<std::string> statements;
    for (const char* mode : modes)
      statements.push_back(fmt::format("LOCK TABLE {} IN {} MODE NOWAIT", kLockName, mode));
    statements.push_back(fmt::format("SELECT count(*) FROM {}", kLockName));
    statements.push_back(fmt::format("SELECT * FROM {} FOR UPDATE", kLockName));
    statements.push_back(fmt::format("PREPARE zz_hold AS SELECT * FROM {} FOR UPDATE", kLockName));
    for (const std::string& statement : statements) {
      std::string message;
      EXPECT_EQ(webdb::test::FailureState(*session, statement, &message), "42501")
          << caller.name << ", " << statement << ": " << message;
    }
    std::string message;
    EXPECT_EQ(webdb::test::FailureState(*session, "SELECT * FROM " + TakeName(caller.side) + "()", &message),
              services ? "" : "42501")
        << caller.name << " takes the lock: " << message;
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
                                      db::Params{{"app", LockProgram(firstName)}}),
              "idle in transaction true true");

    first->Release();
    EXPECT_NO_THROW(second->Take());
  }
}

// A holder that is no exporter's lock session (the owner, who may name the lock) is named as
// another session by its program, whatever its login, as far as the services' login sees it: its
// program, its login and its server process. So is an owner's console when the services sign in as
// the owner too, as a site may set them up.
TEST_F(ExporterLockTest, AHolderThatIsNoExporterIsNamedByItsProgramLoginAndProcess) {
  const Login kWebOwner{"jvr_web", "JVR_WEB_USER", "JVR_WEB_PASSWORD"};
  const Login kYdOwner{"jvr_yd", "JVR_YD_USER", "JVR_YD_PASSWORD"};
  for (const Side side : {Side::Web, Side::YD}) {
    for (const Login* services : {&ExchangeOf(side), side == Side::Web ? &kWebOwner : &kYdOwner}) {
      SCOPED_TRACE(std::string(SideName(side)) + ", services as " + services->name);
      db::ConnectParams params = jvr::test::TestConnectParams(side);
      params.applicationName = "psql";
      db::Session owner(params);
      owner.Connect();
      owner.StartTransaction();
      owner.Execute(std::string("LOCK TABLE ") + kLockName + " IN ROW SHARE MODE");
      const std::string pid = webdb::test::FirstValue(owner, "SELECT pg_backend_pid()");
      const auto t = jvr::test::TestDatabase(side);
      try {
        ServiceLock(side, "ExporterLockTest refused", nullptr, services)->Take();
        ADD_FAILURE() << "the lock was taken beside its holder";
      } catch (const ExporterLockHeld& e) {
        // The services' own login sees its sessions' address and start too.
        const std::string refusal = e.what();
        EXPECT_EQ(refusal.rfind(fmt::format("Another session of database \"{}\" (schema {}) holds its export lock "
                                            "(psql, login {}, ",
                                            t.dbname, t.schema, params.user),
                                0),
                  0u)
            << refusal;
        EXPECT_NE(refusal.find("server process " + pid), std::string::npos) << refusal;
      }
      owner.Rollback();
      EXPECT_NO_THROW(ServiceLock(side, "ExporterLockTest after the owner", nullptr, services)->Take());
    }
  }
}

// The lock's session ends (an administrator ended it, the connection broke). Before the next
// export pass the lock is taken again when nobody took it meanwhile, and what the service settles
// then (the packages a stopped pass left) is journalled; when another exporter took it, the service
// ends as a second instance, and the pass does not run.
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
    ServiceDefinition service{};
    int settled = 0;
    service.takeUnfinished = [&settled](settings::TdmConnection&, const Writing&) {
      ++settled;
      return std::vector<std::string>{"{LEFT-1}", "{LEFT-2}"};
    };
    const settings::TParamsStorage params = ServiceParams(Side::Web, kWebExchange);
    std::vector<std::pair<std::string, int>> ended;
    WorkerContext context{
        service, params, {},
        {},      false,  [&ended](std::string reason, int code) { ended.emplace_back(std::move(reason), code); }};
    context.log = [&journal](std::string_view line, log::LogLevel) { journal.emplace_back(line); };
    context.exporterLock = ServiceLock(Side::Web, name, &journal);
    context.exporterLock->Take();
    settings::TdmConnection connection;
    EXPECT_TRUE(MayExport(context, connection));
    EXPECT_EQ(settled, 0) << "nothing is settled while the lock is held";

    EndSession(Side::Web, name);
    auto other = ServiceLock(Side::Web, otherName);
    if (c.anotherStarted) other->Take();

    const std::string guarded = context.exporterLock->Guarded();
    const std::string lost = "Error: The export lock's session on " + guarded +
                             " was lost; nothing is exported until the lock is taken again";
    if (c.anotherStarted) {
      EXPECT_FALSE(MayExport(context, connection));
      EXPECT_EQ(ended, (std::vector<std::pair<std::string, int>>{
                           {"Error! Export stopped. " + Holder(Side::Web, otherName), service::kExitAlreadyRunning}}));
      EXPECT_EQ(journal, std::vector<std::string>{lost});
      EXPECT_EQ(settled, 0);
    } else {
      EXPECT_TRUE(MayExport(context, connection));
      EXPECT_TRUE(ended.empty());
      EXPECT_EQ(journal, (std::vector<std::string>{
                             lost, "Export lock taken again: " + guarded,
                             "Packages left unfinished when the export lock was lost, sent again by the next pass: "
                             "{LEFT-1}, {LEFT-2}"}));
      EXPECT_EQ(settled, 1);
      EXPECT_THROW(other->Take(), ExporterLockHeld);
    }
  }
}

// Every step of a pass that writes runs through the pass, which answers at once: while the lock is
// held the step runs; once its session is lost, each step is refused (one journal line), and the
// lock is not taken again before the next pass asks. The pass that was stopped stays stopped after
// the lock was taken again: only the next pass writes. A context that holds no lock gets no pass.
TEST_F(ExporterLockTest, ThePassesGuardStopsItOnceTheLockIsLost) {
  const std::string name = "ExporterLockTest guarded";
  std::vector<std::string> journal;
  const ServiceDefinition service{};
  const settings::TParamsStorage params = ServiceParams(Side::YD, kYdExchange);
  WorkerContext context{service, params, {}, {}, false, {}};
  settings::TdmConnection connection;
  int steps = 0;
  const auto step = [&steps](const Writing&) { ++steps; };
  EXPECT_FALSE(MayExport(context, connection)) << "no lock, no pass";

  context.exporterLock = ServiceLock(Side::YD, name, &journal);
  context.exporterLock->Take();
  const std::optional<ExportPass> pass = MayExport(context, connection);
  ASSERT_TRUE(pass);
  EXPECT_NO_THROW(pass->Write(step));
  EXPECT_EQ(pass->Write([](const Writing&) { return 42; }), 42);

  EndSession(Side::YD, name);
  const std::string guarded = context.exporterLock->Guarded();
  const std::string refused = "The export lock of " + guarded + " was lost: this pass writes nothing more";
  const auto expectRefused = [&](const char* when) {
    try {
      pass->Write(step);
      ADD_FAILURE() << "the pass wrote " << when;
    } catch (const ExportLockLost& e) {
      EXPECT_EQ(std::string(e.what()), refused) << when;
    }
  };
  expectRefused("without the lock");
  expectRefused("without the lock, asked again");
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(journal, std::vector<std::string>{"Error: The export lock's session on " + guarded +
                                              " was lost; nothing is exported until the lock is taken again"});
  const std::optional<ExportPass> next = MayExport(context, connection);
  ASSERT_TRUE(next);
  EXPECT_NO_THROW(next->Write(step));
  EXPECT_EQ(steps, 2);
  expectRefused("under the new hold, once stopped");
  EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace jvr::shell::test
