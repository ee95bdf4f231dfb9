#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// A manager's wrong passwords are counted by a counter of his own that no rollback undoes.
class ManagerLockOut : public WebAdminDb {
 protected:
  // The answer of the password check, or the error that it raised instead.
  static std::string Authenticate(db::Session& session, int manager, const std::string& password) {
    try {
      return session
          .Call("JVR_UTILS.AUTHENTICATION_MANAGER",
                db::Params{{"P_MANAGER_ID", std::int64_t{manager}}, {"P_PASSWORD", password}})
          .Result()
          .AsString();
    } catch (const db::DbError& e) {
      return e.what();
    }
  }
  std::string WrongCount(int manager) {
    return OwnerValue("select jvr_utils__manager_wrong_passwords(:m)", db::Params{{"m", std::int64_t{manager}}});
  }
};

struct RollbackCase {
  const char* name;
  // Five wrong passwords of manager A, each undone by the caller in the case's way.
  std::function<void(db::Session&)> fiveWrongPasswords;
};

// However the caller undoes his wrong passwords, each is counted: the fifth locks the manager, and
// then the right password too answers "locked" until the administrator sets a password again.
TEST_F(ManagerLockOut, FiveWrongPasswordsLockTheManagerWhateverTheCallerRollsBack) {
  const RollbackCase cases[] = {
      {"a transaction rolled back after each",
       [](db::Session& session) {
         for (int i = 1; i <= 5; ++i) {
           session.StartTransaction();
           (void)Authenticate(session, kManagerA, "guess-" + std::to_string(i));
           session.Rollback();
         }
       }},
      {"a savepoint rolled back after each",
       [](db::Session& session) {
         session.StartTransaction();
         for (int i = 1; i <= 5; ++i) {
           (void)session.Execute("savepoint guess");
           (void)Authenticate(session, kManagerA, "guess-" + std::to_string(i));
           (void)session.Execute("rollback to savepoint guess");
         }
         session.Rollback();
       }},
      {"a block that undoes each by an error it catches",
       [](db::Session& session) {
         session.StartTransaction();
         session.ExecuteScript(R"(
DO $$ DECLARE r int; BEGIN
  FOR i IN 1..5 LOOP
    BEGIN r := jvr_utils__authentication_manager(9801, 'guess' || i);
          RAISE EXCEPTION 'undo' USING ERRCODE = 'P0001';
    EXCEPTION WHEN raise_exception THEN NULL; END;
  END LOOP; END $$)");
         session.Rollback();
       }},
  };
  auto admin = Open(WebLogin::Admin);
  for (const auto& c : cases) {
    auto session = Open(WebLogin::Manager);
    c.fiveWrongPasswords(*session);
    EXPECT_EQ(WrongCount(kManagerA), "5") << c.name;
    EXPECT_EQ(Authenticate(*session, kManagerA, kPasswordA), "2") << c.name;
    EXPECT_EQ(FirstValue(*session, "select count(*) from v_jvr_web_clients"), "0") << c.name;
    EXPECT_EQ(WrongCount(kManagerA), "5") << c.name;
    (void)admin->Call("JVR_UTILS.SET_MANAGER_PASSWORD",
                      db::Params{{"P_MANAGER_ID", std::int64_t{kManagerA}}, {"P_PASSWORD", kPasswordA}});
    EXPECT_EQ(WrongCount(kManagerA), "0") << c.name;
    EXPECT_EQ(Authenticate(*session, kManagerA, kPasswordA), "0") << c.name;
  }
}

struct BesideCase {
  const char* name;
  const char* otherPassword;
  const char* otherAnswer;
};

// A sign-in takes no lock on the manager that another session's open transaction could hold: beside
// one that has just signed the same manager in, or failed to, it answers at once. The lock timeout
// turns a wait into an error.
TEST_F(ManagerLockOut, ASignInAnswersAtOnceBesideAnotherSessionsOpenTransaction) {
  const BesideCase cases[] = {
      {"signed in", kPasswordA, "0"},
      {"failed", "wrong", "1"},
  };
  for (const auto& c : cases) {
    auto other = Open(WebLogin::Manager);
    other->StartTransaction();
    EXPECT_EQ(Authenticate(*other, kManagerA, c.otherPassword), c.otherAnswer) << c.name;
    auto session = Open(WebLogin::Manager);
    (void)session->Execute("set lock_timeout = '1s'");
    EXPECT_EQ(Authenticate(*session, kManagerA, "wrong"), "1") << c.name;
    EXPECT_EQ(Authenticate(*session, kManagerA, kPasswordA), "0") << c.name;
    EXPECT_EQ(FirstValue(*session, "select string_agg(wbc_name, ',') from v_jvr_web_clients where wbc_id >= 980001"),
              "Client A")
        << c.name;
    other->Rollback();
  }
}

// No login reaches a manager's counter but through the password check: not the counter itself
// (read, counted, cleared, restarted, dropped) nor the routines that keep it, each refused with
// 42501 and the count unchanged; and no grant on any manager's counter is left to a login.
TEST_F(ManagerLockOut, NoLoginReachesTheCountersButThroughThePasswordCheck) {
  const std::string schema = jvr::test::TestDatabase(jvr::test::Side::Web).schema + ".";
  const std::string counter = OwnerValue("select jvr_utils__manager_counter(9802)");
  ASSERT_EQ(counter, schema + "jvr_web_manager_wrong_9802");
  const std::string statements[] = {
      "select nextval('" + counter + "')",
      "select setval('" + counter + "', 1, false)",
      "select last_value from " + counter,
      "alter sequence " + counter + " restart",
      "drop sequence " + counter,
      "select " + schema + "jvr_utils__clear_manager_counter(9802)",
      "select " + schema + "jvr_utils__make_manager_counter(9802)",
      "select " + schema + "jvr_utils__drop_manager_counter(9802)",
      "select " + schema + "jvr_utils__manager_wrong_passwords(9802)",
      "select " + schema + "jvr_utils__manager_locked(9802)",
      "select " + schema + "jvr_utils__manager_counter(9802)",
      "select " + schema + "jvr_utils__manager_password_hash('Bravo-pass2')",
  };
  const std::pair<const char*, std::unique_ptr<db::Session>> logins[] = {
      {"administrator", Open(WebLogin::Admin)},
      {"operator", Open(WebLogin::Operator)},
      {"regional administrators, manager A signed in", OpenManager(kManagerA, kPasswordA)},
      {"regional administrators, nobody signed in", Open(WebLogin::Manager)},
      {"web services", Open(WebLogin::Exchange)},
      {"portal", Open(WebLogin::Portal)},
  };
  OwnerExecute("select jvr_utils__authentication_manager(9802, 'wrong')");
  for (const auto& [name, session] : logins) {
    for (const std::string& statement : statements) {
      std::string message;
      EXPECT_EQ(FailureState(*session, statement, &message), "42501") << name << ": " << statement << ": " << message;
    }
  }
  EXPECT_EQ(WrongCount(kManagerB), "1");
  // Every manager's counter, the demo managers' too when the installer ran again over them.
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_manager m cross join (values ('jvr_user'), ('jvr_operator'), "
                       "('wge_sfehxqn'), ('jvr_web_exch'), ('jvr_portal'), ('jvr_yd_exch')) l(login) "
                       "where has_sequence_privilege(l.login, jvr_utils__manager_counter(m.manager_id), "
                       "'SELECT, USAGE, UPDATE')"),
            "0");
}

struct CheckLogin {
  const char* name;
  std::function<std::unique_ptr<db::Session>()> open;
  bool checks;  // the regional administrators' login checks a password
  bool sets;    // the administrator sets one
};

// Only the regional administrators' login checks a manager's password and only the administrator
// sets one; every other call is refused with 42501. Each call is rolled back: a wrong password
// still counts, a new password goes back with the transaction.
TEST_F(ManagerLockOut, OnlyTheRegionalLoginChecksAPasswordAndOnlyTheAdministratorSetsOne) {
  const std::string schema = jvr::test::TestDatabase(jvr::test::Side::Web).schema + ".";
  const CheckLogin logins[] = {
      {"administrator", [] { return Open(WebLogin::Admin); }, false, true},
      {"operator", [] { return Open(WebLogin::Operator); }, false, false},
      {"regional administrators, manager A signed in", [] { return OpenManager(kManagerA, kPasswordA); }, true, false},
      {"regional administrators, nobody signed in", [] { return Open(WebLogin::Manager); }, true, false},
      {"web services", [] { return Open(WebLogin::Exchange); }, false, false},
      {"portal", [] { return Open(WebLogin::Portal); }, false, false},
  };
  for (const auto& login : logins) {
    auto session = login.open();
    std::string message;
    EXPECT_EQ(FailureState(*session, "select " + schema + "jvr_utils__authentication_manager(9802, 'wrong')", &message),
              login.checks ? "" : "42501")
        << login.name << ": " << message;
    EXPECT_EQ(
        FailureState(*session, "select " + schema + "jvr_utils__set_manager_password(9802, 'Changed-pass9')", &message),
        login.sets ? "" : "42501")
        << login.name << ": " << message;
  }
  EXPECT_EQ(WrongCount(kManagerB), "2");
  EXPECT_EQ(OwnerValue("select crypt('Bravo-pass2', password_hash) = password_hash from jvr_web_manager "
                       "where manager_id = 9802"),
            "t");
}

// A session's temporary objects named as the managers' table or a counter are never taken for them:
// a forged digest is not accepted, and a forged count neither locks nor clears.
TEST_F(ManagerLockOut, TemporaryObjectsCannotForgeAPasswordOrACount) {
  auto session = Open(WebLogin::Manager);
  // The regional login makes no temporary object to stand in for the managers or their counters.
  for (const char* forge :
       {"CREATE TEMPORARY VIEW jvr_web_manager AS SELECT 9801 AS manager_id, 'Forged'::varchar "
        "AS manager_name, public.crypt('forged', public.gen_salt('bf', 4))::varchar AS password_hash",
        "CREATE TEMPORARY SEQUENCE jvr_web_manager_wrong_9801"}) {
    EXPECT_EQ(FailureState(*session, forge), "42501") << forge;
  }
  EXPECT_EQ(Authenticate(*session, kManagerA, "forged"), "1");
  EXPECT_EQ(WrongCount(kManagerA), "1");
  EXPECT_EQ(Authenticate(*session, kManagerA, kPasswordA), "0");
  EXPECT_EQ(WrongCount(kManagerA), "0");
  EXPECT_EQ(Authenticate(*session, kManagerB, "wrong"), "1");
  EXPECT_EQ(WrongCount(kManagerB), "1");
}

// A manager's counter is made with him and dropped with him, through the managers' routines.
TEST_F(ManagerLockOut, AManagersCounterIsMadeWithHimAndDroppedWithHim) {
  OwnerExecute("delete from jvr_web_manager where manager_name = 'Test counter manager'");
  auto admin = Open(WebLogin::Admin);
  const std::string id = admin
                             ->Call("JVR_UTILS.CREATE_MANAGER", db::Params{{"P_MANAGER_NAME", "Test counter manager"},
                                                                           {"P_PASSWORD", "Counter-pass1"}})
                             .Out("P_NEW_MANAGER_ID")
                             .AsString();
  ASSERT_FALSE(id.empty());
  const std::string exists = "select to_regclass(jvr_utils__manager_counter(" + id + ")) is not null";
  EXPECT_EQ(OwnerValue(exists), "t");
  auto session = Open(WebLogin::Manager);
  EXPECT_EQ(Authenticate(*session, std::stoi(id), "wrong"), "1");
  EXPECT_EQ(WrongCount(std::stoi(id)), "1");
  (void)admin->Call("JVR_UTILS.DELETE_MANAGER", db::Params{{"P_MANAGER_ID", std::int64_t{std::stoi(id)}}});
  EXPECT_EQ(OwnerValue(exists), "f");
}

}  // namespace
}  // namespace jvr::webdb::test
