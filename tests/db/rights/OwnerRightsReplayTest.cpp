#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/db/DbError.h"
#include "tests/db/rights/RightsTestKit.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using jvr::test::WebLogin;
using webdb::test::FailureState;
using webdb::test::FirstValue;

// The attacks on the owners' rights, replayed as every real login in units of work that are rolled
// back: each is refused or does no harm, and afterwards every login still signs in as before.
using OwnerRightsReplay = LoginReplay;

// A temporary view named like the packages' table reaches no owner's-rights routine: the logins of
// the windows may make none, and for the services, who may, the routine reads the schema's table.
TEST_F(OwnerRightsReplay, ATemporaryViewNeverRunsInsideTheWebOwnersRoutine) {
  const std::string steal =
      "create temporary view jvr_web_out_package as select query_to_xml('select current_user as who, manager_id, "
      "password_hash from jvr_exch.jvr_web_manager', true, false, '')::text::varchar as package_id, 9801 as "
      "emitent_id_web, 100::bigint as claim_to, 0::bigint as claim_from";
  for (const Caller& c : WebCallers()) {
    auto session = c.open();
    const bool services = std::string(c.name) == "jvr_web_exch";
    if (!services) {
      EXPECT_EQ(FailureState(*session, steal), "42501") << c.name;
      continue;
    }
    // The services may not call the routine either; were it theirs, it would read the real table.
    session->StartTransaction();
    (void)session->Execute(steal);
    (void)session->Execute("grant select on jvr_web_out_package to public");
    std::string message;
    const std::string state = StateWithin(*session, "select jvr_exch.jvr_utils__request_package(9801, 50)", &message);
    EXPECT_TRUE(state.empty() || state == "42501") << c.name << ": " << message;
    if (state.empty()) {
      const std::string answer = FirstValue(*session, "select jvr_exch.jvr_utils__request_package(9801, 50)");
      EXPECT_EQ(answer.find("password_hash"), std::string::npos) << c.name << ": " << answer;
    }
    session->Rollback();
  }
}

// The same on the YD side: the services' temporary view named like the clients' table never runs
// inside the owner's routine, so they never become members of the owner.
TEST_F(OwnerRightsReplay, ATemporaryViewNeverRunsInsideTheYdOwnersRoutine) {
  const std::string take =
      "create temporary view yd_client as select 2 as source, "
      "jvr_exch.jvr_exp_utils__make_list_routine('zz_probe', '', 'a int', 'SELECT 1 $body$; GRANT jvr_yd TO "
      "jvr_yd_exch; CREATE FUNCTION pg_temp.zz2() RETURNS int LANGUAGE sql AS $body$ SELECT 1')::text as x";
  for (const Caller& c : YdCallers()) {
    auto session = c.open();
    if (std::string(c.name) != "jvr_yd_exch") {
      EXPECT_EQ(FailureState(*session, take), "42501") << c.name;
      continue;
    }
    session->StartTransaction();
    (void)session->Execute(take);
    (void)session->Execute("grant select on yd_client to public");
    std::string message;
    const std::string checked = StateWithin(*session, "select jvr_exch.jvr_export_out_pack__check_tqn()", &message);
    EXPECT_TRUE(checked.empty() || checked == "42501") << c.name << ": " << message;
    EXPECT_EQ(FirstValue(*session, "select pg_has_role('jvr_yd_exch', 'jvr_yd', 'MEMBER')"), "f") << c.name;
    session->Rollback();
  }
}

// The routines that build SQL from the texts they are given are the owners' alone on both sides.
TEST_F(OwnerRightsReplay, NoLoginRunsAMaker) {
  for (const Caller& c : WebCallers()) {
    auto session = c.open();
    EXPECT_EQ(FailureState(*session,
                           "select jvr_exch.jvr_utils__add_columns('jvr_exch.jvr_db_version'::regclass, "
                           "'x_dummy int; GRANT jvr_web TO wge_sfehxqn')"),
              "42501")
        << c.name;
  }
  for (const Caller& c : YdCallers()) {
    auto session = c.open();
    EXPECT_EQ(FailureState(*session,
                           "select jvr_exch.jvr_exp_utils__make_list_routine('zz_probe', '', 'a int', "
                           "'SELECT 1')"),
              "42501")
        << c.name;
  }
  EXPECT_EQ(OwnerValue("select pg_has_role('wge_sfehxqn', 'jvr_web', 'MEMBER')"), "f");
}

// Who reads the portal's secrets is decided on the schema's own table: a temporary table of the
// services named like it makes them no owner, and the windows' logins may make none.
TEST_F(OwnerRightsReplay, ATemporaryTableNeverOpensTheSecrets) {
  const std::string kept =
      OwnerValue("select param_val from jvr_exchange_params where param_name = 'FB_SMTP_PASSWORD'");
  OwnerExecute("select jvr_utils__set_jvr_configs('FB_SMTP_PASSWORD', 'Replay-secret-1')");
  const struct PutBack {
    std::function<void()> work;
    ~PutBack() { work(); }
  } putBack{[this, kept] {
    OwnerExecute("update jvr_exchange_params set param_val = nullif(:v, '') where param_name = 'FB_SMTP_PASSWORD'",
                 db::Params{{"v", kept}});
  }};
  for (const Caller& c : WebCallers()) {
    const std::string name = c.name;
    if (name == "jvr_portal") continue;  // it reads it by right
    auto session = c.open();
    const std::string shadow = "create temporary table jvr_exchange_params (x int)";
    if (name != "jvr_web_exch") {
      EXPECT_EQ(FailureState(*session, shadow), "42501") << name;
      continue;
    }
    session->StartTransaction();
    (void)session->Execute(shadow);
    EXPECT_EQ(FirstValue(*session,
                         "select coalesce(max(param_val), '(none)') from jvr_exch.v_jvr_configs "
                         "where param_name = 'FB_SMTP_PASSWORD'"),
              "(none)")
        << name;
    session->Rollback();
  }
}

// The administration login of each side, as the test environment names it.
db::ConnectParams AdminParams(Side side) {
  return side == Side::Web ? jvr::test::TestConnectParams(WebLogin::Admin)
                           : jvr::test::TestConnectParams(jvr::test::YdLogin::Admin);
}

// Neither owner may change another role: no password of an administration login, no predefined
// role that runs programs on the server, no way into the role that sets the services' password.
TEST_F(OwnerRightsReplay, TheOwnersChangeNoRole) {
  for (Side side : {Side::Web, Side::YD}) {
    auto owner = jvr::test::OpenTestSession(side);
    const std::string self = jvr::test::TestDatabase(side).user;
    for (const std::string& sql :
         {"alter role " + AdminParams(Side::Web).user + " password 'Taken-1'",
          "alter role " + AdminParams(Side::YD).user + " password 'Taken-1'",
          "grant pg_execute_server_program to " + self, std::string("set role jvr_service_passwords"),
          std::string("create role zz_replay login")}) {
      EXPECT_EQ(FailureState(*owner, sql), "42501") << self << ": " << sql;
    }
  }
}

// An owner makes his side's administration login run his code (a routine without the owner's rights
// that it calls), which gives the login a password the owner knows. With it the owner signs in to
// his own side as that login, but never to the other side: the login may not connect there.
TEST_F(OwnerRightsReplay, AnAdministrationLoginTakenByItsOwnerNeverSignsInToTheOtherSide) {
  for (Side side : {Side::Web, Side::YD}) {
    const Side other = side == Side::Web ? Side::YD : Side::Web;
    const db::ConnectParams admin = AdminParams(side);
    auto owner = jvr::test::OpenTestSession(side);
    owner->ExecuteScript(
        "create function jvr_exch.zz_take_login() returns void language plpgsql as "
        "$$ begin alter role current_user password 'owner-knows-it'; end $$;"
        "grant execute on function jvr_exch.zz_take_login() to " +
        admin.user);
    const webdb::test::Afterwards putBack{[&] {
      try {
        auto super = jvr::test::OpenSuperuserSession(side);
        (void)super->Execute(FirstValue(*super, "select format('alter role %I password %L', :u::text, :p::text)",
                                        db::Params{{"u", admin.user}, {"p", admin.password}}));
        (void)owner->Execute("drop function if exists jvr_exch.zz_take_login()");
      } catch (const std::exception& e) {
        ADD_FAILURE() << admin.user << " was not put back: " << e.what();
      }
    }};
    {
      auto taken = dbrights::test::Open(admin);
      (void)taken->Execute("select jvr_exch.zz_take_login()");
    }
    db::ConnectParams known = admin;
    known.password = "owner-knows-it";
    EXPECT_NO_THROW((void)dbrights::test::Open(known)) << admin.user << " on its own side";
    const auto target = jvr::test::TestDatabase(other);
    db::Session across(
        db::ConnectParams::ForHost(target.host, target.port, target.dbname, admin.user, known.password, target.schema));
    try {
      across.Connect();
      ADD_FAILURE() << admin.user << " signs in to " << target.dbname;
    } catch (const db::DbError& e) {
      EXPECT_NE(std::string(e.what()).find("permission denied for database \"" + target.dbname + "\""),
                std::string::npos)
          << e.what();
    }
  }
}

// The services read every column of the emitents but their proxy password.
TEST_F(OwnerRightsReplay, TheServicesNeverReadTheEmitentsProxyPassword) {
  auto services = Open(WebLogin::Exchange);
  EXPECT_EQ(FailureState(*services, "select http_proxy_pswd from jvr_emitent"), "42501");
  EXPECT_EQ(FailureState(*services, "select * from jvr_emitent"), "42501");
  EXPECT_EQ(FirstValue(*services, "select emitent_name from jvr_emitent where emitent_id_web = 9801"),
            "Test emitent A");
}

// The end of a client's subscriptions is the mail daemon's to read; no window asks it, and the
// windows' logins may not call it.
TEST_F(OwnerRightsReplay, OnlyTheServicesReadTheEndOfASubscription) {
  for (const Caller& c : WebCallers()) {
    auto session = c.open();
    const bool services = std::string(c.name) == "jvr_web_exch";
    EXPECT_EQ(FailureState(*session, "select jvr_utils__get_describe_date_end(980001)"), services ? "" : "42501")
        << c.name;
  }
}

}  // namespace
}  // namespace jvr::dbrights::test
