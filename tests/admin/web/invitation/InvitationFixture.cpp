/*
 * Sets up a self-contained invitation scenario: a mail settings file pointing at the test servers'
 * CA file, an emptied mailbox, and an emitent with a manager linked to it, all written through the
 * owner session. The constructor also saves ADV_PASS_SECUR, and the destructor puts it back or
 * deletes it after removing the test rows. AddClient, AddLogin, AddDescribe and
 * SetAdvancedSecurity shape the data. MakeWindow builds the mail window over the admin session
 * with the clients added so far and fills in the test SMTP settings. Value, Digest and Results
 * read the outcome back.
 */
#include "tests/admin/web/invitation/InvitationFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "ComUnits/forms/FormFactory.h"
#include "tests/admin/web/WebAdminTestDb.h"

namespace jvr::webadmin::test {

// The settings file is written before ScopedSettingsFile takes it up. Remove runs before the
// inserts, so rows left by an earlier run cannot clash with the fixed ids.
InvitationFixture::InvitationFixture() : mail_(jvr::test::TestMailServers()) {
  jvr::test::WriteFile(dir_ / "jvr.ini", "[MAIL]\nCAFile=" + mail_.caFile + "\n");
  settings_ = std::make_unique<jvr::test::ScopedSettingsFile>(dir_ / "jvr.ini");
  jvr::test::EmptyMailbox();
  owner_ = OwnerSession();
  Remove();
  owner_->Execute(
      "INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner, "
      "emitent_name) VALUES (:e, :e, 0, :e, 0, 'Invitation test')",
      {{"e", std::int64_t{kEmitent}}});
  owner_->Execute(
      "INSERT INTO jvr_web_manager (manager_id, manager_name, password_hash) "
      "VALUES (:m, 'Invitation manager', jvr_utils__manager_password_hash(:p))",
      {{"m", std::int64_t{kManager}}, {"p", std::string(kManagerPassword)}});
  owner_->Execute("INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (:m, :e)",
                  {{"m", std::int64_t{kManager}}, {"e", std::int64_t{kEmitent}}});
  // No row leaves savedSecurity_ empty, and the destructor then deletes the parameter instead of
  // restoring it.
  const db::RowSet saved =
      owner_->Query("SELECT param_val FROM jvr_exchange_params WHERE param_name = 'ADV_PASS_SECUR'");
  if (!saved.Empty()) savedSecurity_ = saved[0][0].AsString();
  admin_ = Open(WebLogin::Admin);
  std::filesystem::create_directory(dir_ / "jvr");
  // The window's ini file is created under dir_/jvr with mode 0600.
  ini_ = std::make_unique<text::IniFile>(dir_ / "jvr" / "JVRAdmin.ini", 0600);
}

// Any exception is reported as a test failure instead of escaping the destructor.
InvitationFixture::~InvitationFixture() {
  try {
    Remove();
    if (savedSecurity_) {
      owner_->Execute("UPDATE jvr_exchange_params SET param_val = :v WHERE param_name = 'ADV_PASS_SECUR'",
                      {{"v", *savedSecurity_}});
    } else {
      owner_->Execute("DELETE FROM jvr_exchange_params WHERE param_name = 'ADV_PASS_SECUR'");
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
}

// Mail results go first, because their subquery finds them through the emitent's clients, which
// the next statement deletes.
void InvitationFixture::Remove() {
  owner_->Execute(
      "DELETE FROM jvr_web_mail_result WHERE client_web_id IN "
      "(SELECT client_web_id FROM jvr_web_client WHERE emitent_web_id = :e)",
      {{"e", std::int64_t{kEmitent}}});
  owner_->Execute("DELETE FROM jvr_web_client WHERE emitent_web_id = :e", {{"e", std::int64_t{kEmitent}}});
  owner_->Execute("DELETE FROM jvr_web_manager WHERE manager_id = :m", {{"m", std::int64_t{kManager}}});
  owner_->Execute("DELETE FROM jvr_emitent WHERE emitent_id_web = :e", {{"e", std::int64_t{kEmitent}}});
}

std::unique_ptr<db::Session> InvitationFixture::Open(WebLogin login) {
  auto session = std::make_unique<db::Session>(LoginParams(login));
  session->Connect();
  // A manager session must also pass JVR_UTILS.AUTHENTICATION_MANAGER. Any answer other than "0"
  // throws, so a test never runs with a manager that was not accepted.
  if (login == WebLogin::Manager) {
    const auto answer = session->Call("JVR_UTILS.AUTHENTICATION_MANAGER",
                                      {{"P_MANAGER_ID", std::int64_t{kManager}}, {"P_PASSWORD", kManagerPassword}});
    if (answer.Result().AsString() != "0") throw std::runtime_error("the invitation manager is not accepted");
  }
  return session;
}

int InvitationFixture::AddClient(const std::string& name, const std::string& email) {
  // client_petrol_id is the next number within the emitent: 1 for the first client and max + 1
  // after that. The client_web_id returned by the database becomes the result.
  const int id = static_cast<int>(
      owner_
          ->Query(
              "INSERT INTO jvr_web_client (emitent_web_id, client_petrol_id, client_petrol_type, client_name, email) "
              "SELECT :e, coalesce(max(client_petrol_id), 0) + 1, 1, :n, :m FROM jvr_web_client "
              "WHERE emitent_web_id = :e RETURNING client_web_id, client_petrol_id",
              {{"e", std::int64_t{kEmitent}}, {"n", name}, {"m", email}})
          .First("CLIENT_WEB_ID")
          .AsInt());
  // The client is recorded for MakeWindow, with its 1-based place in clients_ as the last field.
  clients_.push_back({std::to_string(id), name, email, std::to_string(clients_.size() + 1)});
  return id;
}

int InvitationFixture::AddLogin(int clientId, const std::string& login, bool knownPassword, bool temporary) {
  // A known password is the client id followed by the login, so client 12 with login "x" gets
  // "12x". Otherwise it is "unknown-x". temporary is stored as 1 or 0.
  const std::string password = knownPassword ? std::to_string(clientId) + login : "unknown-" + login;
  return static_cast<int>(
      owner_
          ->Query(
              "INSERT INTO jvr_web_login (client_web_id, wbl_login, wbl_password_md5, "
              "wbl_temp_password) VALUES (:c, :l, jvr_utils__calc_md5(:p), :t) RETURNING wbl_id",
              {{"c", std::int64_t{clientId}}, {"l", login}, {"p", password}, {"t", std::int64_t{temporary ? 1 : 0}}})
          .First("WBL_ID")
          .AsInt());
}

void InvitationFixture::AddDescribe(int clientId, const std::string& dateEnd) {
  owner_->Execute("INSERT INTO jvr_web_describe (client_web_id, date_end) VALUES (:c, CAST(:d AS timestamp))",
                  {{"c", std::int64_t{clientId}}, {"d", dateEnd}});
}

// The flag is set through JVR_UTILS.SET_JVR_CONFIGS as "1" or "0". The destructor later restores
// the value saved at construction.
void InvitationFixture::SetAdvancedSecurity(bool on) {
  owner_->Call("JVR_UTILS.SET_JVR_CONFIGS",
               {{"P_PARAM_NAME", std::string("ADV_PASS_SECUR")}, {"P_PARAM_VAL", std::string(on ? "1" : "0")}});
}

std::unique_ptr<TfmMailEdit> InvitationFixture::MakeWindow() {
  // The window uses the admin session's schema, the fixture's ini file, and the clients added
  // before this call.
  auto form = comunits::MakeForm<TfmMailEdit>(nullptr, QString::fromStdString(admin_->params().schema), admin_.get(),
                                              *ini_, InvitationEmitent{"7", "1"}, clients_);
  form->edHost->setText(QString::fromStdString(mail_.host));
  form->edPort->setText(QString::number(mail_.smtpsPort));
  form->cbTls->setChecked(true);
  form->cbAuth->setChecked(true);
  form->edUser->setText(QString::fromStdString(mail_.smtpUser));
  form->edPassword->setText(QString::fromStdString(mail_.smtpPassword));
  form->edSender->setText("invitations@jvr.test");
  return form;
}

bool InvitationFixture::WaitForRun(TfmMailEdit& form) {
  // Polls until the run reports it is finished, for at most 60000 ms, and returns false if time
  // runs out.
  return QTest::qWaitFor([&form] { return form.Run().Finished(); }, 60000);
}

std::string InvitationFixture::Value(const std::string& sql, const db::Params& params) {
  const db::RowSet rows = owner_->Query(sql, params);
  // An empty result gives an empty string. Otherwise the first column of the first row is
  // returned.
  return rows.Empty() ? std::string() : rows[0][0].AsString();
}

std::string InvitationFixture::Digest(int loginId) {
  // Gives "digest/temporary flag" for one login, for example to check whether a run replaced its
  // password.
  return Value("SELECT wbl_password_md5 || '/' || wbl_temp_password FROM jvr_web_login WHERE wbl_id = :id",
               {{"id", std::int64_t{loginId}}});
}

std::vector<int> InvitationFixture::Results(int clientId) {
  std::vector<int> codes;
  // Codes are sorted by value and then by id, so the comparison does not depend on the order of
  // insertion.
  const db::RowSet rows = owner_->Query(
      "SELECT result_code FROM jvr_web_mail_result WHERE client_web_id = :c ORDER BY result_code, result_id",
      {{"c", std::int64_t{clientId}}});
  for (int i = 0; i < rows.RowCount(); ++i) codes.push_back(static_cast<int>(rows[i][0].AsInt()));
  return codes;
}

}  // namespace jvr::webadmin::test
