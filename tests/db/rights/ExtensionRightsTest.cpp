#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "tests/db/rights/RightsTestKit.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using jvr::test::WebLogin;
using webdb::test::FailureState;
using webdb::test::FirstValue;
using webdb::test::kEmitentA;
using webdb::test::kManagerA;
using webdb::test::kPasswordA;

// What the extensions and the server bring into a database, tried as every login: refused and
// nothing changed.
class ExtensionRightsReplay : public LoginReplay {
 protected:
  // Every login of both databases and both owners, the regional login also with a manager signed in.
  static std::vector<Caller> Callers() {
    std::vector<Caller> callers;
    for (const Login& login : EveryLoginAndOwner()) {
      callers.push_back({std::string(login.name) + (login.side == Side::Web ? " (web)" : " (YD)"), login.side,
                         [params = login.params] { return dbrights::test::Open(params); }});
    }
    callers.push_back({"wge_sfehxqn, manager A", Side::Web, [] { return OpenManager(kManagerA, kPasswordA); }});
    return callers;
  }
};

// orafce's alert signal runs with the superuser's rights and writes into an unqualified table: a
// caller's temporary table of that name with a trigger would run the trigger as the superuser. No
// login may call it; those that make temporary objects get as far as the call.
TEST_F(ExtensionRightsReplay, TheAlertSignalRunsNoTriggerOfACaller) {
  const std::vector<std::string> setUp = {
      "create temp table ora_alerts (event text, message text)",
      "create function pg_temp.zz_up() returns trigger language plpgsql as $$ begin execute "
      "format('alter role %I superuser', session_user); return new; end $$",
      "create trigger zz_up before insert on pg_temp.ora_alerts for each row execute function pg_temp.zz_up()"};
  for (const Caller& c : Callers()) {
    auto session = c.open();
    session->StartTransaction();
    for (const std::string& sql : setUp) (void)StateWithin(*session, sql);
    std::string message;
    EXPECT_EQ(StateWithin(*session, "select dbms_alert.signal('zz_event', 'zz_message')", &message), "42501")
        << c.name << ": " << message;
    EXPECT_EQ(FirstValue(*session, "select rolsuper::text from pg_roles where rolname = session_user"), "false")
        << c.name;
    session->Rollback();
  }
  auto super = jvr::test::OpenSuperuserSession(Side::Web);
  EXPECT_EQ(FirstValue(*super,
                       "select coalesce(string_agg(rolname, ', '), '') from pg_roles "
                       "where rolsuper and rolname <> 'postgres'"),
            "");
}

// The databases every cluster has are the superuser's alone: no login connects to them.
TEST_F(ExtensionRightsReplay, NoLoginConnectsToTheClustersOwnDatabases) {
  for (const Login& login : EveryLoginAndOwner()) {
    const auto target = jvr::test::TestDatabase(login.side);
    for (const char* dbname : {"postgres", "template1"}) {
      db::Session session(
          db::ConnectParams::ForHost(target.host, target.port, dbname, login.params.user, login.params.password));
      try {
        session.Connect();
        ADD_FAILURE() << login.name << " connects to " << dbname;
      } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("permission denied for database"), std::string::npos)
            << login.name << ", " << dbname << ": " << e.what();
      }
    }
  }
  // The superuser still works there.
  const auto target = jvr::test::TestDatabase(Side::Web);
  const db::ConnectParams super = jvr::test::TestSuperuserParams(Side::Web);
  db::Session session(db::ConnectParams::ForHost(target.host, target.port, "postgres", super.user, super.password));
  EXPECT_NO_THROW(session.Connect());
}

// The project keeps no large object, and no login makes one.
TEST_F(ExtensionRightsReplay, NoLoginMakesALargeObject) {
  for (const Caller& c : Callers()) {
    auto session = c.open();
    for (const char* sql : {"select lo_creat(-1)", "select lo_create(0)", "select lo_from_bytea(0, '\\x00'::bytea)",
                            "select lo_import('/etc/hostname')"}) {
      EXPECT_EQ(FailureState(*session, sql), "42501") << c.name << ": " << sql;
    }
  }
  auto super = jvr::test::OpenSuperuserSession(Side::Web);
  EXPECT_EQ(FirstValue(*super, "select count(*) from pg_largeobject_metadata"), "0");
}

// No login writes to the write-ahead log or to disk as much as it likes: a message into the log, the
// file of an exported snapshot. Refused, the owners too.
TEST_F(ExtensionRightsReplay, NoLoginWritesToTheLogOrToDiskAtWill) {
  for (const Caller& c : Callers()) {
    auto session = c.open();
    for (const char* sql :
         {"select pg_logical_emit_message(false, 'zz', repeat('x', 1000000))",
          "select pg_logical_emit_message(true, 'zz', '\\x00'::bytea)", "select pg_export_snapshot()"}) {
      EXPECT_EQ(FailureState(*session, sql), "42501") << c.name << ": " << sql;
    }
  }
}

// The services may neither read nor overwrite an emitent's proxy password; they still stamp the time
// of its last package.
TEST_F(ExtensionRightsReplay, TheServicesNeverWriteTheEmitentsProxyPassword) {
  const std::string id = std::to_string(kEmitentA);
  OwnerExecute("update jvr_emitent set http_proxy_pswd = 'Proxy-kept-1' where emitent_id_web = " + id);
  auto services = Open(WebLogin::Exchange);
  for (const std::string& sql :
       {"update jvr_emitent set http_proxy_pswd = 'Taken-1' where emitent_id_web = " + id,
        std::string("update jvr_emitent set http_proxy_pswd = null"),
        "insert into jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, "
        "filial_num_owner) select emitent_id_web, emitent_number, filial_number, "
        "emitent_num_owner, filial_num_owner from jvr_emitent where emitent_id_web = " +
            id + " on conflict (emitent_id_web) do update set http_proxy_pswd = 'Taken-1'"}) {
    EXPECT_EQ(FailureState(*services, sql), "42501") << sql;
  }
  EXPECT_EQ(FailureState(*services, "select jvr_exp_utils__set_last_update(" + id + ")"), "");
  EXPECT_EQ(OwnerValue("select http_proxy_pswd from jvr_emitent where emitent_id_web = " + id), "Proxy-kept-1");
}

}  // namespace
}  // namespace jvr::dbrights::test
