#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/web/WebAdminSide.h"
#include "admin/yd/YDAdminSide.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerSession.h"
#include "platform/db/UnitOfWork.h"
#include "tests/db/rights/RightsTestKit.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using jvr::test::WebLogin;
using jvr::test::YdLogin;
using webdb::test::Afterwards;
using webdb::test::FailureState;
using webdb::test::FirstValue;
using webdb::test::kEmitentA;
using webdb::test::kEmitentB;
using webdb::test::kManagerA;
using webdb::test::kManagerB;
using webdb::test::kPasswordA;
using webdb::test::kPasswordB;

// What the logins that several people share (above all the regional administrators' one, whose
// password every regional administrator knows) can still do to each other, replayed as the real
// logins: a login's own defaults change no session of the programs, no login ends or cancels
// another session, no schema owner puts his own routine where the services' password is set, and
// the packages of another region's emitents are not told.
class RegionalLogin : public LoginReplay {
 protected:
  // The defaults `role` holds, of its own or in any database, as the superuser reads them; the bound
  // on its temporary files, the installer's, left out.
  static std::string RoleDefaults(const std::string& role) {
    auto superuser = jvr::test::OpenSuperuserSession(Side::Web);
    return FirstValue(*superuser,
                      "select coalesce(string_agg(c, ','), '') from pg_db_role_setting s, unnest(s.setconfig) c "
                      "where s.setrole = to_regrole(:r) and c not like 'temp\\_file\\_limit=%'",
                      db::Params{{"r", role}});
  }

  // What an administrator does to undo them, giving back the installer's bound.
  static void ResetRoleDefaults(const std::string& role) {
    auto superuser = jvr::test::OpenSuperuserSession(Side::Web);
    superuser->ExecuteScript("alter role " + role + " reset all");
    for (Side side : {Side::Web, Side::YD}) {
      superuser->ExecuteScript("alter role " + role + " in database " + jvr::test::TestDatabase(side).dbname +
                               " reset all");
    }
    if (const char* limit = std::getenv("JVR_TEMP_FILE_LIMIT"); limit != nullptr && *limit) {
      superuser->Execute(FirstValue(*superuser,
                                    "select format('alter role %I set temp_file_limit = %L', :r::text, :l::text)",
                                    db::Params{{"r", role}, {"l", std::string(limit)}}));
    }
  }
};

struct RoleDefault {
  const char* setting;
  const char* attack;  // what the login gives itself
  const char* check;   // true in a session of the programs nevertheless
};

// The regional administrators' login gives itself defaults that would make every later session read
// only (no manager could sign in), serializable, timed out at once, or speak another date and number
// format. The programs set what they rely on when they connect: a manager still signs in and his
// session keeps the settings the programs expect; the administrator's RESET ALL takes the defaults
// away.
TEST_F(RegionalLogin, ItsOwnDefaultsChangeNoSessionOfThePrograms) {
  const std::string web = jvr::test::TestDatabase(Side::Web).dbname;
  const RoleDefault defaults[] = {
      {"default_transaction_read_only", "on", "current_setting('transaction_read_only') = 'off'"},
      {"default_transaction_isolation", "'serializable'",
       "current_setting('transaction_isolation') = 'read committed'"},
      {"default_transaction_deferrable", "on", "current_setting('default_transaction_deferrable') = 'off'"},
      {"statement_timeout", "1", "current_setting('statement_timeout') = '0'"},
      {"lock_timeout", "1", "current_setting('lock_timeout') = '0'"},
      {"idle_in_transaction_session_timeout", "1", "current_setting('idle_in_transaction_session_timeout') = '0'"},
      {"idle_session_timeout", "1", "current_setting('idle_session_timeout') = '0'"},
      {"DateStyle", "'SQL, DMY'", "current_setting('DateStyle') like 'ISO,%' and now()::date::text ~ '^\\d{4}-'"},
      {"IntervalStyle", "'sql_standard'", "interval '1 day' ::text = '1 day'"},
      {"extra_float_digits", "-15", "(1 / 3::float8)::text = '0.3333333333333333'"},
      {"bytea_output", "'escape'", "'\\x41'::bytea::text = '\\x41'"},
      {"standard_conforming_strings", "off", "'a\\b' = E'a\\\\b'"},
  };
  const Afterwards undo{[] { ResetRoleDefaults("wge_sfehxqn"); }};
  {
    auto attacker = Open(WebLogin::Manager);
    for (const RoleDefault& d : defaults) {
      // Half of them for the login everywhere, half in the web database only.
      const bool inDatabase = (&d - defaults) % 2 == 1;
      EXPECT_NO_THROW(attacker->Execute(std::string("alter role current_user ") +
                                        (inDatabase ? "in database " + web + " " : std::string()) + "set " + d.setting +
                                        " = " + d.attack))
          << d.setting;
    }
  }
  ASSERT_NE(RoleDefaults("wge_sfehxqn"), "");

  auto manager = Open(WebLogin::Manager);
  for (const RoleDefault& d : defaults) {
    EXPECT_EQ(FirstValue(*manager, std::string("select ") + d.check), "t") << d.setting;
  }
  const auto answer = manager->Call("JVR_UTILS.AUTHENTICATION_MANAGER",
                                    db::Params{{"P_MANAGER_ID", std::int64_t{kManagerA}}, {"P_PASSWORD", kPasswordA}});
  EXPECT_EQ(answer.Result().AsString(), "0");
  EXPECT_EQ(FirstValue(*manager, "select jvr_utils__current_manager_id()"), std::to_string(kManagerA));
  EXPECT_EQ(FirstValue(*manager, "select count(*) from v_jvr_emitent where emitent_id_web = :e",
                       db::Params{{"e", std::int64_t{kEmitentA}}}),
            "1");

  ResetRoleDefaults("wge_sfehxqn");
  EXPECT_EQ(RoleDefaults("wge_sfehxqn"), "");
}

// The same holds for every login and both owners: whoever gives his login a read-only default
// makes no session of the programs read only.
TEST_F(RegionalLogin, NoLoginsOwnReadOnlyDefaultReachesThePrograms) {
  for (const Login& login : EveryLoginAndOwner()) {
    const Afterwards undo{[&login] { ResetRoleDefaults(login.params.user); }};
    (void)dbrights::test::Open(login.params)->Execute("alter role current_user set default_transaction_read_only = on");
    ASSERT_NE(RoleDefaults(login.params.user), "") << login.name;
    auto session = dbrights::test::Open(login.params);
    EXPECT_EQ(FirstValue(*session, "select current_setting('transaction_read_only')"), "off") << login.name;
  }
}

struct SessionBreaker {
  const char* setting;
  const char* attack;  // what the login gives itself
  const char* check;   // true in a session of the programs nevertheless
};

// The shared regional login and the services' logins give themselves defaults (half of them in
// their database only) that would end a program session at its first error, refuse every session
// of the login, journal its times in another zone, lose its commits in a crash, change how its
// texts and arrays are read or spend most of a list's time compiling its plan. A program session
// still connects, survives an error and writes the server's time; the journal of a regional
// administrator's parameter change bears it too.
TEST_F(RegionalLogin, NoLoginsOwnDefaultEndsRefusesOrMisleadsAProgramSession) {
  const SessionBreaker breakers[] = {
      {"exit_on_error", "on", "current_setting('exit_on_error') = 'off'"},
      {"local_preload_libraries", "'missing'", "current_setting('local_preload_libraries') = ''"},
      {"TimeZone", "'Pacific/Kiritimati'", "current_setting('TimeZone') <> 'Pacific/Kiritimati'"},
      {"synchronous_commit", "off", "current_setting('synchronous_commit') = 'on'"},
      {"client_encoding", "'WIN1251'", "current_setting('client_encoding') = 'UTF8'"},
      {"array_nulls", "off", "('{NULL}'::text[])[1] is null"},
      {"tcp_user_timeout", "1", "current_setting('tcp_user_timeout') = '0'"},
      {"jit", "on", "current_setting('jit') = 'off'"},
  };
  const Login logins[] = {
      {"wge_sfehxqn", Side::Web, jvr::test::TestConnectParams(WebLogin::Manager)},
      {"jvr_web_exch", Side::Web, jvr::test::TestConnectParams(WebLogin::Exchange)},
      {"jvr_yd_exch", Side::YD, jvr::test::TestConnectParams(YdLogin::Exchange)},
  };
  for (const Login& login : logins) {
    const Afterwards undo{[&login] { ResetRoleDefaults(login.params.user); }};
    {
      auto attacker = dbrights::test::Open(login.params);
      const std::string database = jvr::test::TestDatabase(login.side).dbname;
      for (const SessionBreaker& b : breakers) {
        const bool inDatabase = (&b - breakers) % 2 == 1;
        EXPECT_NO_THROW(attacker->Execute(std::string("alter role current_user ") +
                                          (inDatabase ? "in database " + database + " " : std::string()) + "set " +
                                          b.setting + " = " + b.attack))
            << login.name << ", " << b.setting;
      }
    }
    ASSERT_NE(RoleDefaults(login.params.user), "") << login.name;

    const std::string serverTime =
        FirstValue(*jvr::test::OpenSuperuserSession(login.side), "select localtimestamp(0)::text");
    std::unique_ptr<db::Session> session;
    ASSERT_NO_THROW(session = dbrights::test::Open(login.params)) << login.name;
    for (const SessionBreaker& b : breakers) {
      EXPECT_EQ(FirstValue(*session, std::string("select ") + b.check), "t") << login.name << ", " << b.setting;
    }
    EXPECT_EQ(FailureState(*session, "select 1 / 0"), "22012") << login.name;
    EXPECT_EQ(FirstValue(*session, "select 1"), "1") << login.name;
    EXPECT_EQ(FirstValue(*session, "select abs(extract(epoch from localtimestamp(0) - :t::timestamp)) < 60",
                         db::Params{{"t", serverTime}}),
              "t")
        << login.name << " against the server's " << serverTime;
  }
}

// A regional administrator whose login journals in another zone: his parameter change is journalled
// at the server's time, as the journal window shows every other one.
TEST_F(RegionalLogin, AParameterChangeIsJournalledAtTheServersTimeWhateverTheLoginsZone) {
  const Afterwards undo{[] { ResetRoleDefaults("wge_sfehxqn"); }};
  (void)Open(WebLogin::Manager)->Execute("alter role current_user set TimeZone = 'Pacific/Kiritimati'");
  auto superuser = jvr::test::OpenSuperuserSession(Side::Web);
  const std::string before = FirstValue(*superuser, "select jvr_utils__get_jvr_configs('IntervalWeb')");
  const std::string changed = before == "17" ? "18" : "17";

  auto manager = OpenManager(kManagerA, kPasswordA);
  const Afterwards restore{[&manager, &before] {
    (void)manager->Execute("select jvr_utils__set_jvr_configs('IntervalWeb', :v)", db::Params{{"v", before}});
  }};
  (void)manager->Execute("select jvr_utils__set_jvr_configs('IntervalWeb', :v)", db::Params{{"v", changed}});
  EXPECT_EQ(FirstValue(*superuser,
                       "select abs(extract(epoch from localtimestamp(0) - journal_date)) < 60 "
                       "from jvr_web_events_journal where param_name = 'IntervalWeb' and param_value_after = :v "
                       "order by journal_id desc limit 1",
                       db::Params{{"v", changed}}),
            "t");
}

// What PostgreSQL keeps from a login's own defaults: the libraries every session loads and the
// limit of its temporary files are the superuser's to set (42501, nothing set).
TEST_F(RegionalLogin, NoLoginGivesItselfTheSuperusersSessionSettings) {
  for (const Login& login : EveryLoginAndOwner()) {
    const Afterwards undo{[&login] { ResetRoleDefaults(login.params.user); }};
    auto session = dbrights::test::Open(login.params);
    for (const char* sql : {"alter role current_user set session_preload_libraries = 'missing'",
                            "alter role current_user set temp_file_limit = 1"}) {
      EXPECT_EQ(FailureState(*session, sql), "42501") << login.name << ": " << sql;
    }
    EXPECT_EQ(RoleDefaults(login.params.user), "") << login.name;
  }
}

// A regional administrator's unit of work left open after showing his emitent's points of sale
// holds the emitent's row that the web import dates last: the services' call gives up within their
// lock bound, names the row and the administrator's session and changes nothing; once his work
// ended, the same call goes through.
TEST_F(RegionalLogin, ItsOpenUnitOfWorkHoldsUpTheServicesOnlyWithinTheirLockBound) {
  auto manager = OpenManager(kManagerA, kPasswordA);
  manager->StartTransaction();
  (void)manager->Execute("select jvr_utils__set_pos_visible(:e, 1)", db::Params{{"e", std::int64_t{kEmitentA}}});
  const std::int64_t managerPid = manager->Query("select pg_backend_pid() as pid").First("PID").AsInt();

  db::ConnectParams bounded = jvr::test::TestConnectParams(WebLogin::Exchange);
  bounded.lockTimeoutMs = 2000;
  db::Session service(bounded);
  service.Connect();
  const db::Params emitent{{"P_EMITENT_ID_WEB", std::int64_t{kEmitentA}}};
  const std::string lastUpdate = "select coalesce(last_update::text, '') from jvr_emitent where emitent_id_web = :e";
  auto superuser = jvr::test::OpenSuperuserSession(Side::Web);
  const std::string before = FirstValue(*superuser, lastUpdate, db::Params{{"e", std::int64_t{kEmitentA}}});
  try {
    db::CallInUnitOfWork(service, "JVR_EXP_UTILS.SET_LAST_UPDATE", emitent);
    ADD_FAILURE() << "the call did not wait";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string(e.what()),
              "ORA-00054: canceling statement due to lock timeout (waiting for a row of jvr_emitent in "
              "jvr_exp_utils__set_last_update; held by " +
                  db::FindServerSession(service, managerPid).value_or(db::ServerSession{}).Describe() + ")");
    EXPECT_TRUE(e.transient());
  }
  EXPECT_EQ(FirstValue(*superuser, lastUpdate, db::Params{{"e", std::int64_t{kEmitentA}}}), before);

  EXPECT_NE(db::FindServerSession(service, managerPid)
                .value_or(db::ServerSession{})
                .Describe()
                .find("login wge_sfehxqn, server process"),
            std::string::npos);

  manager->Rollback();
  EXPECT_NO_THROW(db::CallInUnitOfWork(service, "JVR_EXP_UTILS.SET_LAST_UPDATE", emitent));
}

// No login ends or cancels a session, not even one of its own login (another region's, another
// service's): 42501, and the session carries on. The owners may signal only their own role's
// sessions (the installer's and the tests'), none of a login's.
TEST_F(RegionalLogin, NoLoginEndsOrCancelsAnotherSession) {
  std::vector<Caller> callers = WebCallers();
  for (Caller& c : YdCallers()) callers.push_back(std::move(c));
  for (const Caller& c : callers) {
    auto victim = c.open();
    const std::string pid = FirstValue(*victim, "select pg_backend_pid()");
    auto caller = c.open();
    for (const char* signal : {"pg_cancel_backend", "pg_terminate_backend"}) {
      std::string message;
      EXPECT_EQ(FailureState(*caller, std::string("select ") + signal + "(" + pid + ")", &message), "42501")
          << c.name << ", " << signal << ": " << message;
    }
    EXPECT_EQ(FirstValue(*victim, "select 1"), "1") << c.name;
  }
  auto victim = Open(WebLogin::Manager);
  const std::string pid = FirstValue(*victim, "select pg_backend_pid()");
  for (Side side : {Side::Web, Side::YD}) {
    auto owner = jvr::test::OpenTestSession(side);
    EXPECT_EQ(FailureState(*owner, "select pg_terminate_backend(" + pid + ")"), "42501");
  }
  EXPECT_EQ(FirstValue(*victim, "select 1"), "1");
}

struct PasswordSide {
  Side side;
  std::string_view routine;  // as the administration program calls it
  const char* function;
  db::ConnectParams services;
  db::ConnectParams admin;
};

// The services' password routine lives in its role's schema: neither owner may make, replace, drop,
// rename or take over anything there, nor drop or rename the schema; a routine of the same name
// that an owner makes in his own schema is not the one the administration program calls, which
// still sets the services' password through the real one.
TEST_F(RegionalLogin, NoOwnerReplacesTheServicesPasswordRoutine) {
  const PasswordSide sides[] = {
      {Side::Web, webadmin::kWebSide.setPasswordRoutine, "jvr_utils__set_service_password",
       jvr::test::TestConnectParams(WebLogin::Exchange), jvr::test::TestConnectParams(WebLogin::Admin)},
      {Side::YD, ydadmin::kYdSide.setPasswordRoutine, "jvr_export_out_pack__set_service_password",
       jvr::test::TestConnectParams(YdLogin::Exchange), jvr::test::TestConnectParams(YdLogin::Admin)},
  };
  for (const PasswordSide& s : sides) {
    auto owner = jvr::test::OpenTestSession(s.side);
    const std::string self = jvr::test::TestDatabase(s.side).user;
    const std::string real = std::string("jvr_service_passwords.") + s.function;
    const std::string signature = real + "(varchar, varchar)";
    const std::string body = " returns void language sql as 'select'";
    const std::vector<std::string> statements = {
        "create or replace function " + real + "(p_login varchar, p_verifier varchar)" + body,
        "create function " + real + "(p_login text, p_verifier text)" + body,
        "drop function " + signature,
        "alter function " + signature + " rename to zz_old",
        "alter function " + signature + " owner to " + self,
        "alter function " + signature + " security invoker",
        "drop schema jvr_service_passwords cascade",
        "alter schema jvr_service_passwords rename to zz_old",
        "alter schema jvr_service_passwords owner to " + self,
        "create table jvr_service_passwords.zz_probe (x int)",
        "delete from jvr_service_passwords.service_login",
    };
    for (const std::string& sql : statements) {
      EXPECT_EQ(FailureState(*owner, sql), "42501") << self << ": " << sql;
    }

    const std::string own = jvr::test::TestDatabase(s.side).schema + "." + s.function;
    const Afterwards dropOwn{
        [&owner, own] { owner->ExecuteScript("drop function if exists " + own + "(varchar, varchar)"); }};
    owner->ExecuteScript("create function " + own +
                         "(p_login varchar, p_verifier varchar) returns void language plpgsql as "
                         "$$ begin raise exception 'the owner''s routine' using errcode = 'ZZ001'; end $$; "
                         "grant execute on function " +
                         own + "(varchar, varchar) to " + s.admin.user);

    auto admin = dbrights::test::Open(s.admin);
    db::UnitOfWork work(*admin);
    EXPECT_NO_THROW((void)admin->Call(
        s.routine, db::Params{{"P_LOGIN", s.services.user},
                              {"P_VERIFIER", admin->EncryptPassword(s.services.password, s.services.user)}}))
        << s.function;
    work.Commit();
    db::Session services(s.services);
    EXPECT_NO_THROW(services.Connect()) << s.function;
  }
}

// Which package holds a request row is told for the session's emitents only: signed in as one
// region's manager, the regional login learns it of his own requests through his request list, and
// is refused asking it of any emitent (another region's and a missing one alike); the administrator
// and the operator ask it of both.
TEST_F(RegionalLogin, APackageIsToldOnlyForTheSessionsEmitents) {
  OwnerExecute(
      "insert into jvr_web_out_package (package_id, emitent_id_web, claim_from, claim_to) values "
      "('{REGIONAL-A}', 9801, 100, 200), ('{REGIONAL-B}', 9802, 100, 200); "
      "insert into jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, claim_no) values "
      "(980101, 9801, 980001, 150), (980102, 9802, 980002, 150); "
      // A new request is given the next claim number as it is inserted.
      "update jvr_dr_request set claim_no = 150 where dr_request_id in (980101, 980102)");
  const Afterwards removeRequests{
      [this] { OwnerExecute("delete from jvr_dr_request where dr_request_id in (980101, 980102)"); }};
  struct Case {
    const char* name;
    std::function<std::unique_ptr<db::Session>()> open;
    const char* packageOfA;  // "refused": 42501
    const char* packageOfB;
    const char* listedOfA;  // send_yd of A's request in the request list of emitent A ("" none listed)
    const char* listedOfB;
  };
  const Case cases[] = {
      {"jvr_user", [] { return Open(WebLogin::Admin); }, "{REGIONAL-A}", "{REGIONAL-B}", "1", "1"},
      {"jvr_operator", [] { return Open(WebLogin::Operator); }, "{REGIONAL-A}", "{REGIONAL-B}", "1", "1"},
      {"wge_sfehxqn, no manager", [] { return Open(WebLogin::Manager); }, "refused", "refused", "", ""},
      {"wge_sfehxqn, manager A", [] { return OpenManager(kManagerA, kPasswordA); }, "refused", "refused", "1", ""},
      {"wge_sfehxqn, manager B", [] { return OpenManager(kManagerB, kPasswordB); }, "refused", "refused", "", "1"},
  };
  for (const Case& c : cases) {
    auto session = c.open();
    const auto packageOf = [&session](int emitent) {
      const std::string call = "select jvr_utils__request_package(" + std::to_string(emitent) + ", 150)";
      if (FailureState(*session, call) == "42501") return std::string("refused");
      return FirstValue(*session, call);
    };
    const auto listed = [&session](int emitent) {
      return FirstValue(*session,
                        "select string_agg(send_yd::text, ',') from jvr_rows__v_jvr_dr_request__wbc_emitent_id(:e)",
                        db::Params{{"e", std::int64_t{emitent}}});
    };
    EXPECT_EQ(packageOf(kEmitentA), c.packageOfA) << c.name;
    EXPECT_EQ(packageOf(kEmitentB), c.packageOfB) << c.name;
    EXPECT_EQ(packageOf(-97531), std::string(c.packageOfA) == "refused" ? "refused" : "") << c.name;
    EXPECT_EQ(listed(kEmitentA), c.listedOfA) << c.name;
    EXPECT_EQ(listed(kEmitentB), c.listedOfB) << c.name;
  }
}

}  // namespace
}  // namespace jvr::dbrights::test
