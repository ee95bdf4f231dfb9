/*
 * Builds and tears down web-database state for the mail daemon tests. LoginFixture opens one web
 * session and inserts an emitent row of its own. It then adds clients, logins, describe rows and
 * letter requests under that emitent, and reads back what the daemon recorded. Its destructor
 * deletes those clients, their recorded results, the emitent and each parameter set through
 * SetConfig. OutageLogin uses a superuser session to create a throwaway login role and keeps a
 * second session as that role, so a test can cut the role off and later restore it.
 */
#include "tests/maildaemon/MailDaemonTestSupport.h"

#include <chrono>
#include <thread>

#include "tests/testutils/MailServers.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::test {

namespace {
// emitent_id_web of the fixture's emitent; every client insert and every cleanup query is scoped
// by it.
constexpr int kEmitent = 990000;
}

std::unique_ptr<db::Session> WebSession() { return OpenTestSession(Side::Web); }

LoginFixture::LoginFixture() : session_(WebSession()) {
  // Runs before anything is inserted, so rows left by a run that died before its destructor are
  // removed first.
  Clean();
  // Drops the pending letter rows of every client, not only this emitent's, so the daemon under
  // test sees only requests the test makes.
  session_->Execute("DELETE FROM jvr_web_login_mail");
  // ON CONFLICT DO NOTHING lets an emitent row surviving from an earlier run stay without failing
  // the constructor.
  session_->Execute(
      "INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner, "
      "emitent_name) VALUES (:id, 9900, 99, 9900, 99, 'mail daemon test') ON CONFLICT DO NOTHING",
      db::Params{{"id", std::int64_t{kEmitent}}});
  // The parameters the mail thread reads start unset, whatever demo data set them to.
  session_->Execute("DELETE FROM jvr_exchange_params WHERE param_name IN ('ADV_PASS_SECUR', 'TYPE_BLOCK_DESCRIBE')");
}

LoginFixture::~LoginFixture() {
  // Errors are swallowed because an exception leaving a destructor during stack unwinding ends the
  // test binary; cleanup is best effort.
  try {
    Clean();
    // Runs after Clean has removed the clients that carry this emitent_web_id.
    session_->Execute("DELETE FROM jvr_emitent WHERE emitent_id_web = :e", db::Params{{"e", std::int64_t{kEmitent}}});
    // A name passed to SetConfig twice is listed twice; the second delete then matches nothing.
    for (const auto& name : configs_)
      session_->Execute("DELETE FROM jvr_exchange_params WHERE param_name = :n", db::Params{{"n", name}});
  } catch (...) {
  }
}

void LoginFixture::Clean() {
  // Results go first because they are found through the client rows, which the next statement
  // deletes.
  session_->Execute(
      "DELETE FROM jvr_web_mail_result WHERE client_web_id IN (SELECT client_web_id FROM jvr_web_client WHERE "
      "emitent_web_id = :e)",
      db::Params{{"e", std::int64_t{kEmitent}}});
  session_->Execute("DELETE FROM jvr_web_client WHERE emitent_web_id = :e", db::Params{{"e", std::int64_t{kEmitent}}});
}

int LoginFixture::AddClient(const std::string& name, const std::string& email, int petrolType) {
  // client_petrol_id is one above the largest this emitent already has, 990001 when it has none;
  // with clients 990001 and 990002 the next gets 990003. RETURNING yields the new client_web_id.
  return static_cast<int>(
      session_
          ->Query(
              "INSERT INTO jvr_web_client (emitent_web_id, client_petrol_id, client_petrol_type, client_name, email) "
              "SELECT :e, coalesce(max(client_petrol_id), 990000) + 1, :t, :n, :m FROM jvr_web_client "
              "WHERE emitent_web_id = :e RETURNING client_web_id",
              db::Params{{"e", std::int64_t{kEmitent}}, {"t", std::int64_t{petrolType}}, {"n", name}, {"m", email}})
          .First("CLIENT_WEB_ID")
          .AsInt());
}

int LoginFixture::AddLogin(int clientId, const std::string& login, bool unknownPassword, bool clientIdPassword) {
  // With unknownPassword the text is "secret-" plus the login; otherwise client 42 and login "bob"
  // give "42bob", or just "bob" when clientIdPassword is false. Only the digest made by
  // jvr_utils__calc_md5 is stored.
  const std::string password = unknownPassword    ? "secret-" + login
                               : clientIdPassword ? std::to_string(clientId) + login
                                                  : login;
  return static_cast<int>(session_
                              ->Query("INSERT INTO jvr_web_login (client_web_id, wbl_login, wbl_password_md5) "
                                      "VALUES (:c, :l, jvr_utils__calc_md5(:p)) RETURNING wbl_id",
                                      db::Params{{"c", std::int64_t{clientId}}, {"l", login}, {"p", password}})
                              .First("WBL_ID")
                              .AsInt());
}

void LoginFixture::AddDescribe(int clientId, const std::string& dateEnd) {
  // The database casts dateEnd, so it must be text that PostgreSQL accepts as a timestamp.
  session_->Execute("INSERT INTO jvr_web_describe (client_web_id, date_end) VALUES (:c, CAST(:d AS timestamp))",
                    db::Params{{"c", std::int64_t{clientId}}, {"d", dateEnd}});
}

void LoginFixture::Request(int clientId) {
  // The stored procedure decides which letter rows to create; MailStatus reads them back by login
  // key.
  session_->Call("JVR_UTILS.REQUEST_LOGIN_MAIL", db::Params{{"P_CLIENT_ID", std::int64_t{clientId}}});
}

void LoginFixture::SetConfig(const std::string& name, const std::string& value) {
  session_->Call("JVR_UTILS.SET_JVR_CONFIGS", db::Params{{"P_PARAM_NAME", name}, {"P_PARAM_VAL", value}});
  // Only the name is remembered; the destructor deletes the parameter and does not bring back any
  // earlier value.
  configs_.push_back(name);
}

std::map<int, int> LoginFixture::MailStatus(int clientId) {
  std::map<int, int> out;
  for (const db::Row& row :
       session_->Query("SELECT login_key, mail_status FROM jvr_web_login_mail WHERE client_web_id = :c",
                       db::Params{{"c", std::int64_t{clientId}}}))
    out[static_cast<int>(row["LOGIN_KEY"].AsInt())] = static_cast<int>(row["MAIL_STATUS"].AsInt());
  return out;
}

std::vector<int> LoginFixture::Results(int clientId) {
  std::vector<int> out;
  // ORDER BY result_id returns the codes in the order they were recorded.
  for (const db::Row& row :
       session_->Query("SELECT result_code FROM jvr_web_mail_result WHERE client_web_id = :c ORDER BY result_id",
                       db::Params{{"c", std::int64_t{clientId}}}))
    out.push_back(static_cast<int>(row["RESULT_CODE"].AsInt()));
  return out;
}

std::optional<std::string> LoginFixture::PasswordDigest(int loginId) {
  const auto rows = session_->Query("SELECT wbl_password_md5 FROM jvr_web_login WHERE wbl_id = :id",
                                    db::Params{{"id", std::int64_t{loginId}}});
  // A missing login and a NULL digest both give nullopt, so callers cannot tell them apart.
  if (rows.Empty() || rows.First("WBL_PASSWORD_MD5").IsNull()) return std::nullopt;
  return rows.First("WBL_PASSWORD_MD5").AsString();
}

OutageLogin::OutageLogin() : owner_(OpenSuperuserSession(Side::Web)) {
  const auto t = TestDatabase(Side::Web);
  // A role left over from a crashed run is dropped first, so the CREATE ROLE below does not fail.
  owner_->Execute(std::string("DROP ROLE IF EXISTS ") + kName);
  // The role becomes a member of the test database's user and gets that user's rights. The
  // constants are spliced into the SQL text because role statements take no bind parameters.
  owner_->Execute(std::string("CREATE ROLE ") + kName + " LOGIN PASSWORD '" + kPassword + "' IN ROLE " + t.user);
  db::ConnectParams params = TestConnectParams(Side::Web);
  params.user = kName;
  params.password = kPassword;
  // own_ connects as the new role; Cut uses it to end the role's other backends.
  own_ = std::make_unique<db::Session>(params);
  own_->Connect();
}

OutageLogin::~OutageLogin() {
  try {
    Cut();
    // The test's own session of the role is closed before the role is dropped.
    own_.reset();
    owner_->Execute(std::string("DROP ROLE IF EXISTS ") + kName);
  } catch (...) {
  }
}

void OutageLogin::Cut() {
  // NOLOGIN comes first, so the backends terminated next cannot be replaced by new connections of
  // the role. own_ stays connected because the change does not end existing sessions.
  owner_->Execute(std::string("ALTER ROLE ") + kName + " NOLOGIN");
  // pg_backend_pid() excludes own_'s backend, so the session issuing the terminate survives it.
  const std::string others =
      std::string("FROM pg_stat_activity WHERE usename = '") + kName + "' AND pid <> pg_backend_pid()";
  (void)own_->Query("SELECT pg_terminate_backend(pid) " + others);
  // Polls up to 1000 times at 10 ms, about 10 seconds, for terminated backends to leave
  // pg_stat_activity, and returns even if some remain.
  for (int i = 0; i < 1000 && own_->Query("SELECT count(*) AS n " + others).First("N").AsInt() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Only the LOGIN right is given back; sessions ended by Cut are not reopened here.
void OutageLogin::Restore() { owner_->Execute(std::string("ALTER ROLE ") + kName + " LOGIN"); }

}  // namespace jvr::test
