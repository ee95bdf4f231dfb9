/*
 * Tests the administrator's upkeep of client and card-holder web logins: creating, renaming and
 * unlocking them, spotting duplicate texts, showing the default password and rating a password's
 * strength. Each test opens an administrator session in SetUp and works on the fixture's clients,
 * holders and logins (kClientA, kHolderA, kLoginA, kLoginB). The shared helpers CreateLogin and
 * UpdateLogin call the JVR_UTILS procedures with fixed values for every field but the holder,
 * login and e-mail. Checks on stored rows read the v_jvr_web_client_logins view as the
 * administrator, or a table through the owner's session.
 */
#include <string>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

class WebLogins : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    admin_ = Open(WebLogin::Admin);
  }
  // Creates a login for client kClientA and returns the id from the P_LOGIN_ID out parameter;
  // passing 0 in it asks for a new login. The holder is a db::Value so that db::Null{} can ask for
  // the client's own login instead of a holder's. The password keeps its surrounding blanks, so
  // the stored digest shows whether the procedure trims it.
  std::string CreateLogin(db::Value holder, const char* login, const char* email = "") {
    return admin_
        ->Call("JVR_UTILS.CREATELOGIN", db::Params{{"P_LOGIN_ID", std::int64_t{0}},
                                                   {"P_CLIENT_ID", std::int64_t{kClientA}},
                                                   {"P_CARD_HOLDER_ID", holder},
                                                   {"P_LOGIN", login},
                                                   {"P_PASSWORD", " Typed-pass1 "},
                                                   {"P_IS_ACTIVE", std::int64_t{1}},
                                                   {"P_IS_JOURNALISING", std::int64_t{0}},
                                                   {"P_STATE_HOLDER", std::int64_t{2}},
                                                   {"P_EMAIL", email},
                                                   {"P_IS_TEMP_PASSWORD", std::int64_t{0}}})
        .Out("P_LOGIN_ID")
        .AsString();
  }
  // Renames login id and sets it inactive, journalising, state holder 1 and an e-mail. The tests
  // below compare the stored row with these values.
  void UpdateLogin(int id, const char* login) {
    (void)admin_->Call("JVR_UTILS.UPDATE_LOGIN", db::Params{{"pID", std::int64_t{id}},
                                                            {"pLogin", login},
                                                            {"pIsActive", std::int64_t{0}},
                                                            {"pIsJournalising", std::int64_t{1}},
                                                            {"pStateHolder", std::int64_t{1}},
                                                            {"pEmail", "x@test.invalid"}});
  }
  std::unique_ptr<db::Session> admin_;
};

TEST_F(WebLogins, ADuplicateLoginHitsTheLoginsUniqueKey) {
  // Both the rename and the new login hit the same unique key, so they are expected to raise one
  // message. It names test-login-b without the blanks passed to the rename, so the text is trimmed
  // before the key is checked.
  const char* expected =
      "ORA-00001: duplicate key value violates unique constraint \"jvr_web_login_uk\" (Key (wbl_login)=(test-login-b) "
      "already "
      "exists.)";
  try {
    UpdateLogin(kLoginA, " test-login-b ");
    ADD_FAILURE() << "the update went through";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.oraCode(), 1);
    EXPECT_EQ(std::string(e.what()), expected);
  }
  try {
    (void)CreateLogin(std::int64_t{kHolderA}, "test-login-b");
    ADD_FAILURE() << "the login was made";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.oraCode(), 1);
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

TEST_F(WebLogins, DupLoginTellsAnotherLoginOfTheSameText) {
  const auto dup = [this](int id, const char* login) {
    return admin_->Call("JVR_UTILS.DUP_LOGIN", db::Params{{"P_LOGIN_ID", std::int64_t{id}}, {"P_LOGIN", login}})
        .Result()
        .AsString();
  };
  // Answers "1" when another login already has the text and "0" otherwise. Id 0 stands for a login
  // not made yet; the surrounding blanks are ignored; a login's own id is not counted as a
  // duplicate, so kLoginA keeping its own text answers "0".
  EXPECT_EQ(dup(0, "test-login-a"), "1");
  EXPECT_EQ(dup(0, " test-login-a "), "1");
  EXPECT_EQ(dup(kLoginA, "test-login-a"), "0");
  EXPECT_EQ(dup(kLoginB, "test-login-a"), "1");
  EXPECT_EQ(dup(0, "unused-login"), "0");
}

TEST_F(WebLogins, ALoginIsStoredWithoutSurroundingBlanksAndRefusedWithInnerOnes) {
  UpdateLogin(kLoginA, "  renamed-a\t");
  // A client login keeps access level 0 and no e-mail of its own.
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', wbl_login_md5, wbl_is_active, wbl_is_journalising, "
                       "stateholder, coalesce(wbl_email, '<none>'), email) from v_jvr_web_client_logins "
                       "where wbl_id = 980001"),
            "renamed-a|0|1|0|<none>|a@test.invalid");
  // An inner blank, Cyrillic letters or blanks only are refused. Either state is accepted, so the
  // check does not depend on which of the two a given text raises.
  for (const char* bad : {"two words", "кириллица", "   "}) {
    try {
      UpdateLogin(kLoginA, bad);
      ADD_FAILURE() << bad;
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.sqlState() == "22023" || e.sqlState() == "23502") << bad << ": " << e.what();
    }
  }
}

TEST_F(WebLogins, AClientHasOneClientLoginAndEachHolderOne) {
  EXPECT_EQ(admin_->Call("JVR_UTILS.CLIENT_LOGIN_EXISTS", db::Params{{"P_CLIENT_ID", std::int64_t{kClientA}}})
                .Result()
                .AsString(),
            "1");
  // The fixture's client A already has a client login, as the check above shows, so a login with
  // no holder is refused; holder B belongs to client 980002 and is refused too.
  try {
    (void)CreateLogin(db::Null{}, "second-client-login");
    ADD_FAILURE() << "a second client login was made";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string(e.what()), "ORA-00001: client 980001 has a client login already");
  }
  try {
    (void)CreateLogin(std::int64_t{kHolderB}, "foreign-holder");
    ADD_FAILURE() << "a login of another client's holder was made";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string(e.what()), "ORA-01403: card holder 980002 is not a holder of client 980001");
  }
  // A holder's login keeps the state holder 2 passed by CreateLogin and the given e-mail, and its
  // login text is trimmed. pass_unknown reads 1 for it, while the fixture's login shows 0.
  const std::string id = CreateLogin(std::int64_t{kHolderA}, " holder-a ", "holder@test.invalid");
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', wbl_login_md5, card_holder_name, stateholder, email, "
                       "wbl_is_journalising, pass_unknown) from v_jvr_web_client_logins where wbl_id = " +
                           id),
            "holder-a|Holder A|2|holder@test.invalid|0|1");
  // The password is stored as typed.
  EXPECT_EQ(OwnerValue("select wbl_password_md5 = upper(md5(' Typed-pass1 ')) from jvr_web_login where wbl_id = " + id),
            "t");
  // The holder now shows has_login 1 in the holder view.
  EXPECT_EQ(FirstValue(*admin_, "select has_login from v_jvr_card_holder where card_holder_id = 980001"), "1");
}

TEST_F(WebLogins, UnlockingResetsTheWrongPasswordCount) {
  // The lock row is written through the owner's session, because the administrator only unlocks.
  // Unlocking clears both the count of 5 and the locked flag.
  OwnerExecute("insert into jvr_web_login_lock (wbl_id, wrong_pass_count, is_locked) values (980001, 5, 1)");
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', wrong_pass_count, wbl_is_locked) from "
                       "v_jvr_web_client_logins where wbl_id = 980001"),
            "5|1");
  (void)admin_->Call("JVR_UTILS.UNLOCK_LOGIN", db::Params{{"P_LOGIN_ID", std::int64_t{kLoginA}}});
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', wrong_pass_count, wbl_is_locked) from "
                       "v_jvr_web_client_logins where wbl_id = 980001"),
            "0|0");
}

TEST_F(WebLogins, TheDefaultPasswordIsToldAndNoDigestIsShown) {
  // The default password is the client id followed by the login text: 980001 and test-login-a give
  // 980001test-login-a.
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('|', default_password, pass_unknown) from v_jvr_web_client_logins "
                       "where wbl_id = 980001"),
            "980001test-login-a|0");
  std::string message;
  // 42703 is an undefined column: the view has no digest column at all, so the administrator
  // cannot read stored digests through it.
  EXPECT_EQ(FailureState(*admin_, "select wbl_password_md5 from v_jvr_web_client_logins", &message), "42703");
}

struct SecurityCase {
  const char* password;
  const char* answer;
};

TEST_F(WebLogins, PasswordSecurityAnswersByRule) {
  // Abcdefg1 is accepted with 0; each other case departs from it in one trait and gets its own
  // answer: six characters 1, no lower case 2, no upper case 3, no digit 4, a blank or non-Latin
  // letters 6. An empty text answers 1, as a short one does.
  const SecurityCase defaults[] = {
      {"Abcdefg1", "0"}, {"Abcde1", "1"},    {"ABCDEFG1", "2"},   {"abcdefg1", "3"},
      {"Abcdefgh", "4"}, {"Abc defg1", "6"}, {"Абвгдеёж1A", "6"}, {"", "1"},
  };
  const auto check = [this](const char* password) {
    return admin_->Call("JVR_UTILS.CHECK_PASSWORD_SECURITY", db::Params{{"P_PASSWORD", password}}).Result().AsString();
  };
  for (const auto& c : defaults) EXPECT_EQ(check(c.password), c.answer) << c.password;
  // These exchange parameters demand a symbol and lower the minimum length to 4. Abc1 is then long
  // enough but lacks a symbol and answers 5, while Ab1! passes.
  OwnerExecute("insert into jvr_exchange_params values ('PASS_NEED_SYMBOL', '1'), ('PASS_MIN_LENGTH', '4')");
  EXPECT_EQ(check("Abc1"), "5");
  EXPECT_EQ(check("Ab1!"), "0");
}

}  // namespace
}  // namespace jvr::webdb::test
