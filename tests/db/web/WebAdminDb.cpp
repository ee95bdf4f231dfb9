/*
 * Implements the fixture of the web database's rights tests and the helpers they share. SetUp
 * opens a session as the schema's owner and, unless the fixture was built without emitents, clears
 * rows with the fixed ids left by an earlier run and then inserts two emitents with their
 * managers, points, clients, card holders, logins, services and transaction types; TearDown
 * removes them again through the same Remove. OwnerValue, OwnerExecute and ServiceId dereference
 * the owner session, so they work only after SetUp. FailureState wraps every probe in a
 * transaction that is rolled back, so one test can try many statements without any of them leaving
 * a change.
 */
#include "tests/db/web/WebAdminDb.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/db/DbError.h"

namespace jvr::webdb::test {

void WebAdminDb::SetUp() {
  owner_ = jvr::test::OpenTestSession(jvr::test::Side::Web);
  // The owner session is opened even without the emitents, so OwnerValue and OwnerExecute still
  // work for the demo-data tests.
  if (!with_emitents_) return;
  // Removing first lets a run that died before its TearDown leave rows behind without the inserts
  // below colliding on the fixed ids.
  Remove();
  owner_->ExecuteScript(R"(
INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner,
                         emitent_name) VALUES
  (9801, 9801, 0, 9801, 0, 'Test emitent A'), (9802, 9802, 0, 9802, 0, 'Test emitent B');
INSERT INTO jvr_web_manager (manager_id, manager_name, password_hash) VALUES
  (9801, 'Test manager A', jvr_utils__manager_password_hash('Alpha-pass1')),
  (9802, 'Test manager B', jvr_utils__manager_password_hash('Bravo-pass2'));
INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (9801, 9801), (9802, 9802);
INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_petrol_id, filial_petrol_id, pos_number, pos_name) VALUES
  (9801, 9801, 0, 1, 'Point A'), (9802, 9802, 0, 1, 'Point B');
INSERT INTO jvr_web_emitent_data (emitent_web_id, has_active_discount) VALUES (9802, 1);
INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, client_name, email)
VALUES (980001, 9801, 1, 1, 'Client A', 'a@test.invalid'), (980002, 9802, 1, 1, 'Client B', 'b@test.invalid');
INSERT INTO jvr_web_card_holder (card_holder_id, client_web_id, card_holder_name) VALUES
  (980001, 980001, 'Holder A'), (980002, 980002, 'Holder B');
INSERT INTO jvr_web_login (wbl_id, client_web_id, wbl_login, wbl_password_md5) VALUES
  (980001, 980001, 'test-login-a', upper(md5('980001test-login-a'))),
  (980002, 980002, 'test-login-b', upper(md5('980002test-login-b')));
INSERT INTO jvr_web_describe (client_web_id, date_end) VALUES
  (980001, '2030-01-01 00:00:00'), (980002, '2030-01-01 00:00:00');
INSERT INTO jvr_web_visit_journal (wbl_id, operation_type, operation_name) VALUES
  (980001, 1, 'Sign-in A'), (980002, 1, 'Sign-in B');
INSERT INTO jvr_web_service (emitent_web_id, service_petrol_id, service_name, is_active, is_currency) VALUES
  (9801, 1, 'Money A', 1, 1), (9801, 2, 'Fuel A', 1, 0), (9802, 1, 'Money B', 1, 1);
INSERT INTO jvr_web_trntype (trntype_number, trntype_name) VALUES (9801, 'Test type 1'), (9802, 'Test type 2');
)");
}

void WebAdminDb::TearDown() {
  // gtest calls TearDown even when SetUp threw; if the owner session was never opened there is
  // nothing to remove and no session to use.
  if (owner_ && with_emitents_) Remove();
}

void WebAdminDb::Remove() {
  // The tables whose rows name the test clients or emitents are cleared before jvr_emitent itself.
  // The last statement removes every parameter whose name starts with PASS_; the backslash makes
  // the underscore literal, since LIKE would otherwise match any character there.
  owner_->ExecuteScript(R"(
DELETE FROM jvr_web_mail_result WHERE client_web_id IN (980001, 980002);
DELETE FROM jvr_web_out_package WHERE emitent_id_web IN (9801, 9802);
DELETE FROM jvr_web_out_claim WHERE emitent_id_web IN (9801, 9802);
DELETE FROM jvr_web_client WHERE client_web_id IN (980001, 980002);
DELETE FROM jvr_web_pos WHERE emitent_web_id_owner IN (9801, 9802);
DELETE FROM jvr_web_service WHERE emitent_web_id IN (9801, 9802);
DELETE FROM jvr_web_trntype WHERE trntype_number IN (9801, 9802);
DELETE FROM jvr_web_emitent_data WHERE emitent_web_id IN (9801, 9802);
DELETE FROM jvr_web_manager WHERE manager_id IN (9801, 9802);
DELETE FROM jvr_emitent WHERE emitent_id_web IN (9801, 9802);
DELETE FROM jvr_exchange_params WHERE param_name LIKE 'PASS\_%';
)");
}

int WebAdminDb::ServiceId(int emitent, int service) {
  // For example, ServiceId(kEmitentA, 2) reads the web id the database gave the fuel service of
  // emitent A. With no matching row OwnerValue gives "", and std::stoi throws
  // std::invalid_argument.
  return std::stoi(
      OwnerValue("select service_id_web from jvr_web_service where emitent_web_id = :e and service_petrol_id = :s",
                 db::Params{{"e", std::int64_t{emitent}}, {"s", std::int64_t{service}}}));
}

std::string WebAdminDb::OwnerValue(const std::string& sql, const db::Params& params) {
  return FirstValue(*owner_, sql, params);
}

void WebAdminDb::OwnerExecute(const std::string& sql, const db::Params& params) {
  // Without parameters the text goes through ExecuteScript, which accepts several statements
  // separated by semicolons; with parameters it is run as one statement with the values bound.
  if (params.Empty()) {
    owner_->ExecuteScript(sql);
  } else {
    (void)owner_->Execute(sql, params);
  }
}

std::unique_ptr<db::Session> WebAdminDb::Open(WebLogin login) {
  // A failed connection throws from Connect, so callers never receive an unconnected session.
  auto session = std::make_unique<db::Session>(jvr::test::TestConnectParams(login));
  session->Connect();
  return session;
}

std::unique_ptr<db::Session> WebAdminDb::OpenManager(int manager, const char* password) {
  auto session = Open(WebLogin::Manager);
  // An answer of "0" means the manager was accepted. EXPECT rather than ASSERT marks the test
  // failed but still returns the session, so the caller's own checks run and report what the
  // unproven session may do.
  const auto answer = session->Call("JVR_UTILS.AUTHENTICATION_MANAGER",
                                    db::Params{{"P_MANAGER_ID", std::int64_t{manager}}, {"P_PASSWORD", password}});
  EXPECT_EQ(answer.Result().AsString(), "0") << "manager " << manager << " is not accepted";
  return session;
}

std::string FirstValue(db::Session& session, const std::string& sql, const db::Params& params) {
  const db::RowSet rows = session.Query(sql, params);
  // Only the first row and column are read. An empty result gives "", the same text the caller
  // sees for a NULL.
  return rows.Empty() ? std::string() : rows[0][0].AsString();
}

std::string FailureState(db::Session& session, const std::string& sql, std::string* message) {
  // The statement runs inside its own transaction so that whatever it changes is undone below. A
  // successful statement leaves state empty.
  session.StartTransaction();
  std::string state;
  try {
    (void)session.Execute(sql);
  } catch (const db::DbError& e) {
    // Only db::DbError is caught; any other exception propagates and skips the rollback. The
    // message is written only on failure, so a caller reusing one string keeps the previous text
    // after a success.
    state = e.sqlState();
    if (message) *message = e.what();
  }
  // The rollback runs on success and on a refusal alike, so the session is free for the next probe
  // and the fixture's rows stay as SetUp made them.
  session.Rollback();
  return state;
}

}  // namespace jvr::webdb::test
