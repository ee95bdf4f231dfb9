/*
 * Tests how a regional manager proves himself and what that proof opens. The password check
 * answers 0 for the right password, 1 for a wrong one and 2 once five wrong ones have locked the
 * manager; the right one clears the count and marks only the session that sent it as proven. A
 * proven session of manager A sees and changes only emitent A's rows, through the views and the
 * routines alike, while an unproven regional session sees no clients. The tests also check that a
 * temporary table cannot stand in for the proof and that passwords are kept as bcrypt digests.
 */
#include <string>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

class ManagerProof : public WebAdminDb {
 protected:
  // The answer of the password check on a session that commits every statement, as the login
  // window's does.
  static std::string Authenticate(db::Session& session, int manager, const char* password) {
    // Goes through the stored procedure with bound parameters; a raised error is not caught here,
    // so a test fails on it rather than reading it as an answer.
    return session
        .Call("JVR_UTILS.AUTHENTICATION_MANAGER",
              db::Params{{"P_MANAGER_ID", std::int64_t{manager}}, {"P_PASSWORD", password}})
        .Result()
        .AsString();
  }
  // Read through the owner's session, so counting does not depend on what the tested login may
  // see.
  std::string WrongCount(int manager) {
    return OwnerValue("select jvr_utils__manager_wrong_passwords(:m)", db::Params{{"m", std::int64_t{manager}}});
  }
};

TEST_F(ManagerProof, AWrongPasswordAnswersOneAndItsCountSurvives) {
  auto session = Open(WebLogin::Manager);
  EXPECT_EQ(Authenticate(*session, kManagerA, "wrong"), "1");
  // An empty password is a wrong one and is counted like any other.
  EXPECT_EQ(Authenticate(*session, kManagerA, ""), "1");
  EXPECT_EQ(WrongCount(kManagerA), "2");
  // Wrong passwords give no proof, so the session still sees no clients.
  EXPECT_EQ(FirstValue(*session, "select count(*) from v_jvr_web_clients"), "0");
}

TEST_F(ManagerProof, TheFifthWrongPasswordLocksTheManagerAgainstTheRightOneToo) {
  auto session = Open(WebLogin::Manager);
  // The first four wrong passwords answer 1; the fifth answers 2 at once, so the lock starts with
  // the fifth try.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Authenticate(*session, kManagerA, "wrong"), "1") << i;
  EXPECT_EQ(Authenticate(*session, kManagerA, "wrong"), "2");
  // Once locked, even the right password answers 2 and proves nothing.
  EXPECT_EQ(Authenticate(*session, kManagerA, kPasswordA), "2");
  EXPECT_EQ(FirstValue(*session, "select count(*) from v_jvr_web_clients"), "0");
  // The administrator's new password lifts the lock.
  auto admin = Open(WebLogin::Admin);
  (void)admin->Call("JVR_UTILS.SET_MANAGER_PASSWORD",
                    db::Params{{"P_MANAGER_ID", std::int64_t{kManagerA}}, {"P_PASSWORD", "Another-pass3"}});
  // Setting a new password clears the lock, and the new one is then accepted.
  EXPECT_EQ(Authenticate(*session, kManagerA, "Another-pass3"), "0");
}

TEST_F(ManagerProof, TheRightPasswordClearsTheCountAndProvesOnlyItsOwnSession) {
  auto proven = Open(WebLogin::Manager);
  EXPECT_EQ(Authenticate(*proven, kManagerA, "wrong"), "1");
  // The wrong try before it is cleared: the count drops from 1 to 0.
  EXPECT_EQ(Authenticate(*proven, kManagerA, kPasswordA), "0");
  EXPECT_EQ(WrongCount(kManagerA), "0");
  EXPECT_EQ(FirstValue(*proven, "select string_agg(wbc_name, ',') from v_jvr_web_clients where wbc_id >= 980001"),
            "Client A");
  auto other = Open(WebLogin::Manager);
  // A second regional session stays unproven, as the proof belongs to the session that sent the
  // password.
  EXPECT_EQ(FirstValue(*other, "select count(*) from v_jvr_web_clients"), "0");
  // A later wrong password voids the proof.
  EXPECT_EQ(Authenticate(*proven, kManagerA, "wrong"), "1");
  // A wrong password after the proof withdraws it from this session too.
  EXPECT_EQ(FirstValue(*proven, "select count(*) from v_jvr_web_clients"), "0");
}

TEST_F(ManagerProof, ATemporaryTableCannotForgeAProof) {
  const char* const forge =
      "create temporary table jvr_web_manager_session as "
      "select pg_backend_pid() as backend_pid, backend_start, session_user::text as login_name, 9802 as manager_id, "
      "localtimestamp(0) as signed_in from pg_stat_activity where pid = pg_backend_pid()";
  // The regional login makes no temporary object at all.
  auto session = Open(WebLogin::Manager);
  // 42501 is the regional login's lack of rights to create the table, so it cannot plant a session
  // row for manager B.
  EXPECT_EQ(FailureState(*session, forge), "42501");
  EXPECT_EQ(FirstValue(*session, "select count(*) from v_jvr_web_clients"), "0");
  // An unproven session gets -1 as its first emitent.
  EXPECT_EQ(FirstValue(*session, "select jvr_utils__get_first_emitent()"), "-1");
  // The services, whose import stages rows in temporary tables, get no manager from one.
  auto services = Open(WebLogin::Exchange);
  (void)services->Execute(forge);
  // The services login may create the same table, yet the current manager stays null, so the table
  // is not taken as a proof.
  EXPECT_EQ(FirstValue(*services, "select coalesce(jvr_utils__current_manager_id(), -1)"), "-1");
}

TEST_F(ManagerProof, PasswordsAreStoredAsBcryptDigests) {
  auto admin = Open(WebLogin::Admin);
  (void)admin->Call("JVR_UTILS.SET_MANAGER_PASSWORD",
                    db::Params{{"P_MANAGER_ID", std::int64_t{kManagerB}}, {"P_PASSWORD", "Bravo-new-4"}});
  const std::string hash = OwnerValue("select password_hash from jvr_web_manager where manager_id = 9802");
  // $2a$ marks a bcrypt digest and 10 is its cost.
  EXPECT_EQ(hash.substr(0, 7), "$2a$10$");
  // The digest holds no part of the plain password, and crypt with the stored digest as salt gives
  // the digest back for the right one.
  EXPECT_EQ(hash.find("Bravo"), std::string::npos);
  EXPECT_EQ(OwnerValue("select crypt('Bravo-new-4', password_hash) = password_hash from jvr_web_manager "
                       "where manager_id = 9802"),
            "t");
}

struct ViewCase {
  const char* name;
  // Each query folds the rows of both emitents into one text, so a leak of B's row changes the
  // expected value.
  const char* query;  // the rows of emitent A and B, as one text
  const char* expected;
};

// Every view and routine of the proven manager of emitent A shows A's rows only.
TEST_F(ManagerProof, AManagerSeesOnlyHisEmitentsThroughEveryViewAndRoutine) {
  const ViewCase cases[] = {
      {"emitents", "select string_agg(emitent_name, ',') from v_jvr_emitent where emitent_id_web in (9801, 9802)",
       "Test emitent A"},
      {"emitent params", "select string_agg(emitent_id::text, ',') from v_jvr_emitent_params where emitent_id > 9800",
       "9801"},
      {"clients", "select string_agg(wbc_name, ',') from v_jvr_web_clients where wbc_id >= 980001", "Client A"},
      {"card holders", "select string_agg(card_holder_name, ',') from v_jvr_card_holder where wbc_id >= 980001",
       "Holder A"},
      {"logins", "select string_agg(wbl_login_md5, ',') from v_jvr_web_client_logins where wbc_id >= 980001",
       "test-login-a"},
      {"subscriptions", "select string_agg(wbc_id::text, ',') from v_jvr_web_describes where wbc_id >= 980001",
       "980001"},
      {"visits", "select string_agg(operation_name, ',') from v_jvr_web_visit_journals where wbc_id >= 980001",
       "Sign-in A"},
      {"points", "select string_agg(pos_name, ',') from v_jvr_pos where emitent_id in (9801, 9802)", "Point A"},
      {"all emitents", "select string_agg(emitent_id_web::text, ',') from jvr_utils__get_selected_emitent(1, null)",
       "9801"},
      {"another manager's list",
       "select count(*) from jvr_utils__get_selected_emitent(p_all_emitent => 0, p_manager_id => 9802)", "0"},
      {"another manager's emitent", "select jvr_utils__check_wge_sfehxqn_emitent(9802, 9802)", "-1"},
      {"his emitent for a stored foreign one", "select jvr_utils__check_wge_sfehxqn_emitent(9802, 9801)", "9801"},
      {"first emitent", "select jvr_utils__get_first_emitent()", "9801"},
      {"bonus ranges of another emitent", "select p_result from jvr_utils__get_ad_presence(9802)", "0"},
  };
  // Proven as manager A; the administrator session shows what these filters hide.
  auto session = OpenManager(kManagerA, kPasswordA);
  auto admin = Open(WebLogin::Admin);
  for (const auto& c : cases) EXPECT_EQ(FirstValue(*session, c.query), c.expected) << c.name;
  // The administration login sees both.
  EXPECT_EQ(FirstValue(*admin, "select count(*) from v_jvr_web_clients where wbc_id >= 980001"), "2");
  // The administrator sees bonus ranges for emitent 9802 where the manager got 0.
  EXPECT_EQ(FirstValue(*admin, "select p_result from jvr_utils__get_ad_presence(9802)"), "1");
}

// Direct calls on another manager's emitent, client, login or subscription are refused.
TEST_F(ManagerProof, AManagerCannotReachAnotherManagersEmitents) {
  // B's first subscription id is read through the owner, since manager A cannot see it.
  const std::string describeB = OwnerValue("select min(wbd_id) from jvr_web_describe where client_web_id = 980002");
  const std::string calls[] = {
      "select jvr_utils__update_client(980002, 'x@test.invalid', 1, null, 0, 0, 1, 0, 0, 0, 0)",
      "select jvr_utils__update_client_from_group(980002, 5, null, null, null, null, null, null, null, null, null)",
      "select jvr_utils__ins_web_test_clients(980002)",
      "select jvr_utils__create_describe(980002, '2031-01-01', null)",
      "select jvr_utils__change_describe(" + describeB + ", '2031-01-01', null)",
      "select jvr_utils__delete_describe(" + describeB + ")",
      "select jvr_utils__createlogin(0, 980002, null, 'intruder', 'Secret-1', 1, 1, 0, null, 0)",
      "select jvr_utils__update_login(980002, 'intruder', 1, 1, 0, null)",
      "select jvr_utils__unlock_login(980002)",
      "select jvr_utils__update_pass_login(980002, 'Secret-1', 0)",
      "select jvr_utils__upd_status(980002, null, 'x@test.invalid')",
      "select jvr_utils__upd_error_mail(550, 980002, null, 'x@test.invalid')",
      "select jvr_utils__set_pos_visible(9802, 0)",
      "select jvr_utils__set_emitent_hide_discont(9802, 0)",
      "select jvr_utils__upd_emitent_param_crypt(9802, 1, 1)",
      "select jvr_utils__upd_emitent_export_key(9802, '0602')",
  };
  auto session = OpenManager(kManagerA, kPasswordA);
  for (const auto& call : calls) {
    std::string message;
    // Every call on client 980002 or emitent 9802 is refused with 42501.
    EXPECT_EQ(FailureState(*session, call, &message), "42501") << call << ": " << message;
  }
  std::string message;
  EXPECT_EQ(
      FailureState(*session, "select jvr_utils__update_client(980002, null, 1, null, 0, 0, 1, 0, 0, 0, 0)", &message),
      "42501");
  EXPECT_EQ(message, "SQLSTATE 42501: The client 980002 is not administered by this manager");
  // The refused update left client B's e-mail as it was.
  EXPECT_EQ(OwnerValue("select email from jvr_web_client where client_web_id = 980002"), "b@test.invalid");
  // His own client he may edit.
  EXPECT_EQ(
      FailureState(*session, "select jvr_utils__update_client(980001, 'x@test.invalid', 1, null, 0, 0, 1, 0, 0, 0, 0)"),
      "");
}

}  // namespace
}  // namespace jvr::webdb::test
