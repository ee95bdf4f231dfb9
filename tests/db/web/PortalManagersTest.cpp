#include <string>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// The portal settings' feedback types and templates, and the managers window, as the administrator.
class PortalManagers : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    admin_ = Open(WebLogin::Admin);
  }
  void TearDown() override {
    OwnerExecute(R"(
DELETE FROM jvr_web_feedback_msg WHERE login_name = 'test-login-a';
DELETE FROM jvr_web_phrase WHERE type_id = 4 AND id IN (SELECT type_id FROM jvr_web_feedback_type
                                                         WHERE type_name LIKE 'Test type%');
DELETE FROM jvr_web_feedback_type WHERE type_name LIKE 'Test type%';
DELETE FROM jvr_web_manager WHERE manager_name LIKE 'Test new manager%';)");
    WebAdminDb::TearDown();
  }
  [[nodiscard]] std::int64_t NewType(const char* name) {
    return admin_
        ->Call("JVR_UTILS.INS_FEEDBACK_TYPE", db::Params{{"P_TYPE_NAME", name}, {"P_LANG_ID", std::int64_t{9}}})
        .Out("P_TYPE_ID")
        .AsInt();
  }
  std::unique_ptr<db::Session> admin_;
};

// A feedback type that a message uses cannot be deleted: Oracle error 2292, and the type keeps its
// translation; an unused one goes with its translations.
TEST_F(PortalManagers, AFeedbackTypeInUseIsRefusedWithTheChildRowsError) {
  const std::int64_t used = NewType("Test type used");
  const std::int64_t unused = NewType("Test type unused");
  OwnerExecute(
      "INSERT INTO jvr_web_feedback_msg (type_id, wbl_id, login_name, text_msg) VALUES (:t, 980001, "
      "'test-login-a', 'Hello')",
      {{"t", used}});
  try {
    (void)admin_->Call("JVR_UTILS.DEL_FEEDBACK_TYPE", db::Params{{"P_TYPE_ID", used}});
    ADD_FAILURE() << "a used type was deleted";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.oraCode(), db::ora::kChildRowsExist) << e.what();
  }
  (void)admin_->Call("JVR_UTILS.DEL_FEEDBACK_TYPE", db::Params{{"P_TYPE_ID", unused}});
  const std::string phrases = "select count(*) from v_jvr_phrases where type_id = 4 and id = :t";
  EXPECT_EQ(FirstValue(*admin_, phrases, {{"t", used}}), "1");
  EXPECT_EQ(FirstValue(*admin_, phrases, {{"t", unused}}), "0");
  EXPECT_EQ(FirstValue(*admin_, "select type_name from v_jvr_type_feedback_msg where type_id = :t", {{"t", used}}),
            "Test type used");
}

// The templates keep the UTF-8 bytes as sent, whatever the database's own code page holds.
TEST_F(PortalManagers, LetterTemplatesKeepTheirUtf8Bytes) {
  OwnerExecute("DELETE FROM jvr_web_feedback_template WHERE template_id = 3 AND lang_id = 9");
  // "Café € " and a CJK character, which the database's code page lacks.
  (void)admin_->Execute("select jvr_utils__upd_message_template(3, 9, decode(:h, 'hex'), 'body'::bytea)",
                        {{"h", std::string("436166c3a920e282ac20e4b8ad")}});
  EXPECT_EQ(FirstValue(*admin_,
                       "select encode(template_header, 'hex') from v_jvr_feedback_templates "
                       "where template_id = 3 and lang_id = 9"),
            "436166c3a920e282ac20e4b8ad");
  std::string message;
  EXPECT_EQ(FailureState(*admin_, "select jvr_utils__upd_message_template(4, 9, null, null)", &message), "22023");
  EXPECT_EQ(message, "SQLSTATE 22023: letter template 4 does not exist");
  OwnerExecute("DELETE FROM jvr_web_feedback_template WHERE template_id = 3 AND lang_id = 9");
}

// Every login that reads the portal's secrets as NULL is refused writing them, so none can
// overwrite a stored secret with the empty value its program showed.
TEST_F(PortalManagers, ALoginThatReadsNoSecretsCannotOverwriteThem) {
  OwnerExecute(
      "INSERT INTO jvr_exchange_params (param_name, param_val) VALUES ('PR_SMTP_PASSWORD', 'pr-secret') "
      "ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val");
  const struct {
    WebLogin login;
    const char* message;
  } cases[] = {
      {WebLogin::Operator,
       "SQLSTATE 42501: The login \"jvr_operator\" may not change the parameter \"PR_SMTP_PASSWORD\""},
      {WebLogin::Manager,
       "SQLSTATE 42501: The login \"wge_sfehxqn\" may not change the parameter \"PR_SMTP_PASSWORD\""},
      {WebLogin::Exchange, "SQLSTATE 42501: permission denied for function jvr_utils__set_jvr_configs"},
      {WebLogin::Portal, "SQLSTATE 42501: permission denied for function jvr_utils__set_jvr_configs"},
  };
  for (const auto& c : cases) {
    auto session = Open(c.login);
    std::string message;
    EXPECT_EQ(FailureState(*session, "select jvr_utils__set_jvr_configs('PR_SMTP_PASSWORD', '')", &message), "42501")
        << c.message;
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(OwnerValue("select param_val from jvr_exchange_params where param_name = 'PR_SMTP_PASSWORD'"), "pr-secret");
  OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = 'PR_SMTP_PASSWORD'");
}

struct ManagerErrorCase {
  const char* name;
  const char* login;
  const char* password;
  int oraCode;
  const char* message;
};

// Creating a manager: an empty login is Oracle error 1400, a taken one error 1 (the window's two
// messages); an empty password is refused with a message of its own.
TEST_F(PortalManagers, CreatingAManagerRefusesEmptyLoginsTakenLoginsAndEmptyPasswords) {
  const ManagerErrorCase cases[] = {
      {"empty login", "   ", "Pass-1", db::ora::kNotNull,
       "ORA-01400: null value in column \"manager_name\" of relation \"jvr_web_manager\""},
      {"taken login", "Test manager A", "Pass-1", db::ora::kUniqueViolation, nullptr},
      {"empty password", "Test new manager 1", "", 0, "SQLSTATE 22023: A manager's password must not be empty"},
  };
  for (const auto& c : cases) {
    try {
      // The empty password goes as a literal: an empty bound text would be NULL.
      (void)admin_->Execute(std::string("select jvr_utils__create_manager('") + c.login + "', '" + c.password + "')");
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), c.oraCode) << c.name << ": " << e.what();
      if (c.message) {
        EXPECT_EQ(std::string(e.what()), c.message) << c.name;
      }
    }
  }
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_manager where manager_name like 'Test new manager%'"), "0");

  // The longest login the dialog takes, each character escaped.
  std::string longest = "Test new manager ";
  while (longest.size() < 17 + 2 * 238) longest += "\xC3\xA9";
  const std::int64_t id =
      admin_->Call("JVR_UTILS.CREATE_MANAGER", db::Params{{"P_MANAGER_NAME", longest}, {"P_PASSWORD", "Pass-1"}})
          .Out("P_NEW_MANAGER_ID")
          .AsInt();
  EXPECT_EQ(OwnerValue("select length(manager_name) from jvr_web_manager where manager_id = :m", {{"m", id}}),
            std::to_string(17 + 6 * 238));
}

// A new manager's password is stored as a bcrypt digest and proves him; a new password replaces it;
// deleting him removes his emitents and his proof.
TEST_F(PortalManagers, AManagersPasswordIsBcryptAndDeletingHimRemovesHisAssignments) {
  const std::int64_t id = admin_
                              ->Call("JVR_UTILS.CREATE_MANAGER",
                                     db::Params{{"P_MANAGER_NAME", "Test new manager 2"}, {"P_PASSWORD", "First-1"}})
                              .Out("P_NEW_MANAGER_ID")
                              .AsInt();
  EXPECT_EQ(OwnerValue("select left(password_hash, 4) from jvr_web_manager where manager_id = :m", {{"m", id}}),
            "$2a$");
  EXPECT_EQ(OwnerValue("select password_hash like '%First-1%' from jvr_web_manager where manager_id = :m", {{"m", id}}),
            "f");
  (void)admin_->Call("JVR_UTILS.ADD_EMITENT_FOR_MANAGER",
                     db::Params{{"P_MANAGER_ID", id}, {"P_EMITENT_ID", std::int64_t{kEmitentA}}});
  (void)admin_->Call("JVR_UTILS.ADD_EMITENT_FOR_MANAGER",
                     db::Params{{"P_MANAGER_ID", id}, {"P_EMITENT_ID", std::int64_t{kEmitentB}}});
  EXPECT_EQ(FirstValue(*admin_,
                       "select string_agg(emitent_id_web::text, ',' order by emitent_id_web) from "
                       "v_emitent_wge_sfehxqn where manager_id = :m",
                       {{"m", id}}),
            "9801,9802");
  EXPECT_EQ(FirstValue(*admin_,
                       "select count(*) from jvr_utils__get_free_emitent(:m) where emitent_id_web in (9801, "
                       "9802)",
                       {{"m", id}}),
            "0");
  (void)admin_->Call("JVR_UTILS.UPDATE_PASS_MANAGER", db::Params{{"P_MANAGER_ID", id}, {"P_NEW_PASSWORD", "Second-2"}});
  auto manager = OpenManager(static_cast<int>(id), "Second-2");
  EXPECT_EQ(FirstValue(*manager, "select count(*) from v_jvr_emitent where emitent_id_web in (9801, 9802)"), "2");

  (void)admin_->Call("JVR_UTILS.DELETE_MANAGER", db::Params{{"P_MANAGER_ID", id}});
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_manager_emitent where manager_id = :m", {{"m", id}}), "0");
  EXPECT_EQ(FirstValue(*manager, "select count(*) from v_jvr_emitent where emitent_id_web in (9801, 9802)"), "0");
  std::string message;
  EXPECT_EQ(FailureState(*admin_, "select jvr_utils__delete_manager(" + std::to_string(id) + ")", &message), "P0002");
  EXPECT_EQ(message, "ORA-01403: manager " + std::to_string(id) + " does not exist");
}

// A change of a parameter is an event of the journal under the login that made it; the portal's
// secrets are journalled without their values. A regional administrator reads the feedback of his
// emitents' clients only.
TEST_F(PortalManagers, ParameterChangesAreJournalledWithTheirLoginAndSecretsMasked) {
  OwnerExecute(
      "DELETE FROM jvr_exchange_params WHERE param_name IN ('EMT_NAME', 'FB_SMTP_PASSWORD'); "
      "DELETE FROM jvr_web_events_journal WHERE param_name IN ('EMT_NAME', 'FB_SMTP_PASSWORD')");
  (void)admin_->Execute("select jvr_utils__set_jvr_configs('EMT_NAME', 'Test portal')");
  (void)admin_->Execute("select jvr_utils__set_jvr_configs('FB_SMTP_PASSWORD', 'secret-1')");
  (void)admin_->Execute("select jvr_utils__set_jvr_configs('FB_SMTP_PASSWORD', 'secret-2')");
  EXPECT_EQ(
      FirstValue(
          *admin_,
          "select string_agg(concat_ws('|', user_name, param_name, param_value_before, param_value_after), "
          "',' order by journal_id) from v_jvr_events_journal where param_name in ('EMT_NAME', 'FB_SMTP_PASSWORD')"),
      "jvr_user|EMT_NAME|Test portal,jvr_user|FB_SMTP_PASSWORD|***,jvr_user|FB_SMTP_PASSWORD|***|***");
  OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name IN ('EMT_NAME', 'FB_SMTP_PASSWORD')");

  const std::int64_t type = NewType("Test type seen");
  for (const int login : {kLoginA, kLoginB}) {
    OwnerExecute(
        "INSERT INTO jvr_web_feedback_msg (type_id, wbl_id, login_name, text_msg) VALUES (:t, :l, "
        "'test-login-a', 'Hello')",
        {{"t", type}, {"l", std::int64_t{login}}});
  }
  auto manager = OpenManager(kManagerA, kPasswordA);
  const std::string seen = "select count(*) from v_jvr_feedback_msg where type_id = :t";
  EXPECT_EQ(FirstValue(*manager, seen, {{"t", type}}), "1");
  EXPECT_EQ(FirstValue(*admin_, seen, {{"t", type}}), "2");
}

// A regional administrator finds a message by the emitent of its login's client, which the database
// keeps whatever the writer gave: a message written naming another emitent is still its login's, it
// follows a login that moves to another client, and it is nobody's once its login is deleted. The
// window reads a period (the routine of the journal's period) as the list does.
TEST_F(PortalManagers, AMessageBelongsToTheEmitentOfItsLoginWhateverItsWriterGave) {
  const std::int64_t type = NewType("Test type of a login");
  OwnerExecute(
      "INSERT INTO jvr_web_feedback_msg (type_id, wbl_id, login_name, text_msg, emitent_web_id) "
      "VALUES (:t, :l, 'test-login-a', 'Hello', :e)",
      {{"t", type}, {"l", std::int64_t{kLoginA}}, {"e", std::int64_t{kEmitentB}}});
  auto a = OpenManager(kManagerA, kPasswordA);
  auto b = OpenManager(kManagerB, kPasswordB);
  const std::string seen =
      "select count(*) from jvr_rows__v_jvr_feedback_msg__message_date(localtimestamp - interval '1 day', "
      "localtimestamp + interval '1 day') where type_id = :t";
  const auto seenBy = [&](db::Session& session) { return FirstValue(session, seen, {{"t", type}}); };
  EXPECT_EQ(seenBy(*a) + seenBy(*b), "10") << "written naming emitent B for a login of A";
  EXPECT_EQ(OwnerValue("select emitent_web_id from jvr_web_feedback_msg where type_id = :t", {{"t", type}}),
            std::to_string(kEmitentA));

  OwnerExecute("UPDATE jvr_web_login SET client_web_id = :c WHERE wbl_id = :l",
               {{"c", std::int64_t{kClientB}}, {"l", std::int64_t{kLoginA}}});
  EXPECT_EQ(seenBy(*a) + seenBy(*b), "01") << "the login moved to a client of B";

  OwnerExecute("DELETE FROM jvr_web_login WHERE wbl_id = :l", {{"l", std::int64_t{kLoginA}}});
  EXPECT_EQ(seenBy(*a) + seenBy(*b), "00") << "the login deleted";
  EXPECT_EQ(FirstValue(*admin_, seen, {{"t", type}}), "1");
}

}  // namespace
}  // namespace jvr::webdb::test
