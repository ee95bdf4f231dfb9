#include <functional>
#include <string>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

class WebLoginRights : public WebAdminDb {
 protected:
  // The regional administrators' login acts as the manager of emitent A.
  static std::unique_ptr<db::Session> SessionOf(WebLogin login) {
    return login == WebLogin::Manager ? OpenManager(kManagerA, kPasswordA) : Open(login);
  }
};

struct RightCase {
  const char* name;
  WebLogin login;
  const char* statement;
  bool allowed;
};

// What each login may do. The operator and the regional administrators are refused what their main
// window hides; the services never reach the parameters, the managers or the administrator's
// routines; nobody but the owner writes a table directly. A refusal is SQLSTATE 42501; a permitted
// call may still fail otherwise (an unknown row), which counts as permitted.
TEST_F(WebLoginRights, EachLoginHoldsExactlyTheRightsOfItsWindows) {
  const RightCase cases[] = {
      {"admin reads the clients", WebLogin::Admin, "select count(*) from v_jvr_web_clients", true},
      {"admin changes the web language", WebLogin::Admin, "select jvr_utils__change_current_lang(9)", true},
      {"admin sets point visibility", WebLogin::Admin, "select jvr_utils__set_pos_visible(9801, 0)", true},
      {"admin reads the managers", WebLogin::Admin, "select count(*) from v_wge_sfehxqn", true},
      {"admin sets a manager's password", WebLogin::Admin, "select jvr_utils__set_manager_password(9801, 'New-pass-1')",
       true},
      {"admin never writes a table", WebLogin::Admin, "update jvr_web_login set wbl_is_active = 0", false},
      {"admin never reads a table", WebLogin::Admin, "select count(*) from jvr_web_client", false},
      {"admin never checks a manager's password", WebLogin::Admin,
       "select jvr_utils__authentication_manager(9801, 'x')", false},
      {"operator reads the clients", WebLogin::Operator, "select count(*) from v_jvr_web_clients", true},
      {"operator edits a client", WebLogin::Operator,
       "select jvr_utils__update_client(980001, 'a@test.invalid', 1, null, 0, 0, 1, 0, 0, 0, 0)", true},
      {"operator reads the web languages", WebLogin::Operator, "select count(*) from v_jvr_langs", true},
      {"operator sets the encryption", WebLogin::Operator, "select jvr_utils__upd_emitent_param_crypt(9801, 1, 0)",
       true},
      {"operator never changes the web language", WebLogin::Operator, "select jvr_utils__change_current_lang(9)",
       false},
      {"operator never sets point visibility", WebLogin::Operator, "select jvr_utils__set_pos_visible(9801, 0)", false},
      {"operator never hides the discount", WebLogin::Operator, "select jvr_utils__set_emitent_hide_discont(9801, 0)",
       false},
      {"operator never reads the managers", WebLogin::Operator, "select count(*) from v_wge_sfehxqn", false},
      {"operator never sets a manager's password", WebLogin::Operator,
       "select jvr_utils__set_manager_password(9801, 'New-pass-1')", false},
      {"manager reads the managers to sign in", WebLogin::Manager, "select count(*) from v_wge_sfehxqn", true},
      {"manager sets point visibility of his emitent", WebLogin::Manager, "select jvr_utils__set_pos_visible(9801, 0)",
       true},
      {"manager never changes the web language", WebLogin::Manager, "select jvr_utils__change_current_lang(9)", false},
      {"manager never sets a manager's password", WebLogin::Manager,
       "select jvr_utils__set_manager_password(9801, 'New-pass-1')", false},
      {"manager never reads the managers' table", WebLogin::Manager, "select count(*) from jvr_web_manager", false},
      {"manager never writes his proof himself", WebLogin::Manager,
       "insert into jvr_web_manager_session values (pg_backend_pid(), now(), 'wge_sfehxqn', 9802)", false},
      {"services read the letters to mail", WebLogin::Exchange, "select count(*) from v_jvr_logins_for_mail", true},
      {"services read the parameters", WebLogin::Exchange, "select jvr_utils__get_jvr_configs('IntervalWeb')", true},
      {"services read the emitents", WebLogin::Exchange, "select count(*) from v_jvr_emitent_params", true},
      {"services store an imported service", WebLogin::Exchange,
       "select jvr_exp_utils__infoclientdata_service(9801, 77, 'Fuel', 'l', 1, 0)", true},
      {"services store a login's password", WebLogin::Exchange,
       "select jvr_utils__update_pass_login(980001, 'Secret-1', 0)", true},
      {"services never write the parameters", WebLogin::Exchange,
       "select jvr_utils__set_jvr_configs('IntervalWeb', '9')", false},
      {"services never write the parameters' table", WebLogin::Exchange,
       "update jvr_exchange_params set param_val = '9' where param_name = 'IntervalWeb'", false},
      {"services never edit a client", WebLogin::Exchange,
       "select jvr_utils__update_client(980001, null, 1, null, 0, 0, 1, 0, 0, 0, 0)", false},
      {"services never read the managers", WebLogin::Exchange, "select count(*) from jvr_web_manager", false},
      {"services never set a password of a login", WebLogin::Exchange,
       "select jvr_service_passwords.jvr_utils__set_service_password('jvr_web_exch', 'x')", false},
      {"admin sets the services' password", WebLogin::Admin,
       "select jvr_service_passwords.jvr_utils__set_service_password('jvr_web_exch', 'x')", true},
      {"operator never sets the services' password", WebLogin::Operator,
       "select jvr_service_passwords.jvr_utils__set_service_password('jvr_web_exch', 'x')", false},
      {"manager never sets the services' password", WebLogin::Manager,
       "select jvr_service_passwords.jvr_utils__set_service_password('jvr_web_exch', 'x')", false},
      {"portal never sets the services' password", WebLogin::Portal,
       "select jvr_service_passwords.jvr_utils__set_service_password('jvr_web_exch', 'x')", false},
  };
  for (const auto& c : cases) {
    auto session = SessionOf(c.login);
    std::string message;
    const std::string state = FailureState(*session, c.statement, &message);
    EXPECT_EQ(state != "42501", c.allowed) << c.name << ": " << state << " " << message;
  }
}

// The web-out takes the packages its earlier run left unfinished at its start, and marks one its
// pass registered after losing the export lock; no other login may: each is refused with 42501 and
// the package stays as it was.
TEST_F(WebLoginRights, OnlyTheServicesTakeThePackagesTheWebOutLeftUnfinished) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<db::Session>()> open;
    bool allowed;
  };
  const Case cases[] = {
      {"admin", [] { return Open(WebLogin::Admin); }, false},
      {"operator", [] { return Open(WebLogin::Operator); }, false},
      {"manager signed in", [] { return OpenManager(kManagerA, kPasswordA); }, false},
      {"manager not signed in", [] { return Open(WebLogin::Manager); }, false},
      {"portal", [] { return Open(WebLogin::Portal); }, false},
      {"services", [] { return Open(WebLogin::Exchange); }, true},
  };
  OwnerExecute("DELETE FROM jvr_web_out_package WHERE package_id = '{RIGHTS-UNFINISHED}'");
  OwnerExecute("INSERT INTO jvr_web_out_package (package_id, emitent_id_web) VALUES ('{RIGHTS-UNFINISHED}', 9801)");
  const char* statements[] = {
      "select count(*) from jvr_utils__take_unfinished_packages() where package_id = '{RIGHTS-UNFINISHED}'",
      "select jvr_utils__mark_package_unfinished('{RIGHTS-UNFINISHED}')",
  };
  for (const Case& c : cases) {
    auto session = c.open();
    for (const char* statement : statements) {
      std::string message;
      const std::string state = FailureState(*session, statement, &message);
      EXPECT_EQ(state, c.allowed ? "" : "42501") << c.name << ": " << statement << ": " << message;
      EXPECT_EQ(OwnerValue("SELECT delivery_failed FROM jvr_web_out_package WHERE package_id = '{RIGHTS-UNFINISHED}'"),
                "0")
          << c.name << ": " << statement;
    }
  }
  OwnerExecute("DELETE FROM jvr_web_out_package WHERE package_id = '{RIGHTS-UNFINISHED}'");
}

struct ParamCase {
  const char* name;
  bool operatorMay;
  bool managerMay;
};

// The operator and the regional administrators write the computers of the services, the exchange
// settings and the flags of the windows they are shown; the portal's settings and language stay the
// administrator's. Names count on their first 20 characters.
TEST_F(WebLoginRights, OperatorAndManagerWriteOnlyTheParametersTheirWindowsShow) {
  const ParamCase cases[] = {
      {"PC_SRV_NAME_WEB_IN", true, true},
      {"PC_SRV_NAME_WEB_OUT", true, true},
      {"IntervalWeb", true, true},
      {"CheckEmailThreadSeparate", true, true},
      {"SMTPUseAuthentication", true, true},
      {"SAVE_TO_BACKUP", true, true},
      {"POP3Pass", true, true},
      {"USE_TRNTYPE_GROUP", true, false},
      {"USE_SCHEME_FOR_WEB", true, false},
      {"USE_TERMS_FOR_WEB", true, false},
      {"SHOW_REPORT_NAME", false, false},
      {"CAN_DR_ON_WEB", false, false},
      {"ADV_PASS_SECUR", false, false},
      {"LANG_ID", false, false},
      {"TYPE_BLOCK_DESCRIBE", false, false},
      {"SMTPGet", false, false},
  };
  auto admin = Open(WebLogin::Admin);
  auto operatorLogin = Open(WebLogin::Operator);
  auto manager = OpenManager(kManagerA, kPasswordA);
  for (const auto& c : cases) {
    const std::string call = std::string("select jvr_utils__set_jvr_configs('") + c.name + "', '1')";
    EXPECT_EQ(FailureState(*admin, call), "") << "admin, " << c.name;
    std::string message;
    EXPECT_EQ(FailureState(*operatorLogin, call, &message), c.operatorMay ? "" : "42501") << "operator, " << c.name;
    if (!c.operatorMay) {
      EXPECT_EQ(message, "SQLSTATE 42501: The login \"jvr_operator\" may not change the parameter \"" +
                             std::string(c.name) + "\"");
    }
    EXPECT_EQ(FailureState(*manager, call), c.managerMay ? "" : "42501") << "manager, " << c.name;
  }
}

struct ServicePasswordCaller {
  const char* name;
  std::function<std::unique_ptr<db::Session>()> open;
  const char* refusal;
};

// Whoever sets the services' password can sign in as the services, so nobody but the administration
// login may: every other login is refused (42501) with or without a manager signed in, and the
// services keep connecting with the password they have. The routine is named with its schema, the
// password role's, which no login but the administration login may use.
TEST_F(WebLoginRights, NoLoginButTheAdministratorSetsTheServicesPassword) {
  const auto exchange = jvr::test::TestConnectParams(WebLogin::Exchange);
  const char* const noRoutine = "SQLSTATE 42501: permission denied for schema jvr_service_passwords";
  const ServicePasswordCaller callers[] = {
      {"operator", [] { return Open(WebLogin::Operator); }, noRoutine},
      {"regional administrators, nobody signed in", [] { return Open(WebLogin::Manager); }, noRoutine},
      {"regional administrators, manager A signed in", [] { return OpenManager(kManagerA, kPasswordA); }, noRoutine},
      {"web services", [] { return Open(WebLogin::Exchange); }, noRoutine},
      {"portal", [] { return Open(WebLogin::Portal); }, noRoutine},
      {"the schema's owner", [] { return jvr::test::OpenTestSession(jvr::test::Side::Web); }, noRoutine},
  };
  for (const auto& c : callers) {
    auto session = c.open();
    const std::string verifier = session->EncryptPassword("Taken-over-1", exchange.user);
    std::string message;
    EXPECT_EQ(
        FailureState(*session,
                     "select jvr_service_passwords.jvr_utils__set_service_password('jvr_web_exch', '" + verifier + "')",
                     &message),
        "42501")
        << c.name;
    EXPECT_EQ(message, c.refusal) << c.name;
    db::Session services(exchange);
    EXPECT_NO_THROW(services.Connect()) << c.name << ": the services' password changed";
  }
}

// Grants given by mistake are not enough: the routine itself refuses every caller but the
// administration login.
TEST_F(WebLoginRights, TheServicesPasswordRoutineRefusesAGrantedLoginOtherThanTheAdministrator) {
  const auto exchange = jvr::test::TestConnectParams(WebLogin::Exchange);
  auto superuser = jvr::test::OpenSuperuserSession(jvr::test::Side::Web);
  const std::string routine = "function jvr_service_passwords.jvr_utils__set_service_password(varchar, varchar)";
  const auto grant = [&routine](const std::string& login) {
    return "grant usage on schema jvr_service_passwords to " + login + "; grant execute on " + routine + " to " + login;
  };
  const auto revoke = [&routine](const std::string& login) {
    return "revoke execute on " + routine + " from " + login + "; revoke usage on schema jvr_service_passwords from " +
           login;
  };
  for (const char* login : {"jvr_operator", "wge_sfehxqn"}) {
    const Afterwards keep{[&superuser, login, revoke] { superuser->ExecuteScript(revoke(login)); }};
    superuser->ExecuteScript(grant(login));
    auto session = std::string(login) == "jvr_operator" ? Open(WebLogin::Operator) : OpenManager(kManagerA, kPasswordA);
    const std::string verifier = session->EncryptPassword("Taken-over-1", exchange.user);
    std::string message;
    EXPECT_EQ(
        FailureState(*session,
                     "select jvr_service_passwords.jvr_utils__set_service_password('jvr_web_exch', '" + verifier + "')",
                     &message),
        "42501")
        << login;
    EXPECT_EQ(message,
              "SQLSTATE 42501: The login \"" + std::string(login) + "\" may not set the password of a service login");
    db::Session services(exchange);
    EXPECT_NO_THROW(services.Connect()) << login << ": the services' password changed";
  }
}

// The administration login sets the services' password: the new one connects, the old one no longer.
TEST_F(WebLoginRights, TheAdministratorSetsTheServicesPassword) {
  auto admin = Open(WebLogin::Admin);
  const auto exchange = jvr::test::TestConnectParams(WebLogin::Exchange);
  const Afterwards putBack{[&admin, verifier = admin->EncryptPassword(exchange.password, exchange.user)] {
    (void)admin->Call("JVR_SERVICE_PASSWORDS.JVR_UTILS.SET_SERVICE_PASSWORD",
                      db::Params{{"P_LOGIN", "jvr_web_exch"}, {"P_VERIFIER", verifier}});
  }};
  (void)admin->Call("JVR_SERVICE_PASSWORDS.JVR_UTILS.SET_SERVICE_PASSWORD",
                    db::Params{{"P_LOGIN", exchange.user},
                               {"P_VERIFIER", admin->EncryptPassword("Changed-by-admin-1", exchange.user)}});
  db::ConnectParams changed = exchange;
  changed.password = "Changed-by-admin-1";
  db::Session withNew(changed);
  EXPECT_NO_THROW(withNew.Connect());
  db::Session withOld(exchange);
  EXPECT_THROW(withOld.Connect(), db::DbError);
}

// The services' password is set through a verifier, only for the services' login. Nobody widens the
// list: the administration login makes no temporary table to stand in for it, and the schema's owner
// can neither write it nor make one of his own that the routine would read.
TEST_F(WebLoginRights, OnlyTheServicesLoginsPasswordIsSetAndNobodyCanWidenTheList) {
  auto admin = Open(WebLogin::Admin);
  const auto exchange = jvr::test::TestConnectParams(WebLogin::Exchange);
  // The same password again: the services keep connecting.
  const std::string verifier = admin->EncryptPassword(exchange.password, exchange.user);
  (void)admin->Call("JVR_SERVICE_PASSWORDS.JVR_UTILS.SET_SERVICE_PASSWORD",
                    db::Params{{"P_LOGIN", exchange.user}, {"P_VERIFIER", verifier}});
  db::Session services(exchange);
  EXPECT_NO_THROW(services.Connect());

  EXPECT_EQ(FailureState(*admin, "create temporary table jvr_service_logins (login_name varchar(63))"), "42501");
  auto owner = jvr::test::OpenTestSession(jvr::test::Side::Web);
  EXPECT_EQ(FailureState(*owner, "insert into jvr_service_passwords.service_login values ('jvr_user')"), "42501");
  const Afterwards dropOwn{[this] { OwnerExecute("drop table if exists jvr_service_logins"); }};
  OwnerExecute(
      "create table jvr_service_logins (login_name varchar(63)); insert into jvr_service_logins "
      "values ('jvr_user'); grant select on jvr_service_logins to public");
  std::string message;
  EXPECT_EQ(FailureState(*admin,
                         "select jvr_service_passwords.jvr_utils__set_service_password('jvr_user', '" +
                             admin->EncryptPassword("x", "jvr_user") + "')",
                         &message),
            "42501");
  EXPECT_EQ(message, "SQLSTATE 42501: The login \"jvr_user\" is not a login of the exchange services");
}

}  // namespace
}  // namespace jvr::webdb::test
