#include "maildaemon/JVRThread.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "exchange/common/mail/SmtpGateway.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::maildaemon {
namespace {

constexpr const char* kNoSession = "Oracle Session object not available";

db::Value LoginKey(std::optional<int> loginId) { return db::Value(std::int64_t{loginId.value_or(0)}); }

}  // namespace

TJVRThread::TJVRThread(MailThreadContext context) : log::LogSource(context.log), c_(std::move(context)) {}

TJVRThread::~TJVRThread() {
  Terminate();
  WaitFor();
  StopGateways();
}

void TJVRThread::StopGateways() noexcept {
  // Letters on their way are let finish and record their result (each session's network waits are
  // bounded); only what still runs after that has its database wait cut and is stopped.
  const auto end = std::chrono::steady_clock::now() + c_.stopWait;
  while (gateways_.Running() > 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  c_.pool.CancelBusy();
  gateways_.StopAll();
}

void TJVRThread::Failed(std::string_view what) noexcept {
  Log("Fatal error");
  try {
    if (c_.fatal) c_.fatal("Mail Daemon thread ended: " + std::string(what));
  } catch (...) {
  }
}

void TJVRThread::Execute() {
  Log("Execute");
  Log("clients load");
  // No session yet: try again later, the service keeps running meanwhile.
  std::chrono::milliseconds backOff = c_.firstBackOff;
  while (!ReadThreadSettings()) {
    if (!Sleep(backOff)) return;
    backOff = std::min(backOff * 2, c_.maxBackOff);
  }
  ReportPendingOfEarlierRun();

  backOff = c_.firstBackOff;
  while (!Terminated()) {
    bool failed = false;
    try {
      RunPass();
    } catch (const std::exception& e) {
      Log(std::string("Error. JVR Thread: ") + e.what());
      failed = true;
    }
    // A pass that failed, or a letter that never reached the server: wait longer each time
    // rather than open a session every few milliseconds.
    if (sessionFailed_.exchange(false) || failed) {
      if (!Sleep(backOff)) return;
      backOff = std::min(backOff * 2, c_.maxBackOff);
      continue;
    }
    backOff = c_.firstBackOff;
    Sleep(std::chrono::milliseconds(c_.settings.idleDelay));
  }
}

bool TJVRThread::ReadThreadSettings() {
  PooledSession session(c_.pool);
  if (!session) {
    Log(kNoSession);
    return false;
  }
  try {
    blockDateMode_ =
        std::stoi(session->Query("SELECT param_val FROM   v_jvr_configs WHERE  param_name = 'TYPE_BLOCK_DESCRIBE'")
                      .First("PARAM_VAL")
                      .AsString());
  } catch (const std::exception&) {
    blockDateMode_ = -1;
  }
  try {
    advanced_ = session->Query("SELECT param_val FROM v_jvr_configs WHERE  param_name = 'ADV_PASS_SECUR'")
                    .First("PARAM_VAL")
                    .AsString() == "1";
  } catch (const std::exception&) {
    advanced_ = false;
  }
  return true;
}

void TJVRThread::ReportPendingOfEarlierRun() {
  PooledSession session(c_.pool);
  if (!session) return;
  try {
    for (const db::Row& row :
         session->Query("SELECT client_id, login_id, status_date FROM v_jvr_logins_mail_pending")) {
      Log(fmt::format("Letter of an earlier run without result, not mailed again: WebId = {} LoginId = {} since {}",
                      row["CLIENT_ID"].AsInt(),
                      row["LOGIN_ID"].IsNull() ? std::string("none") : row["LOGIN_ID"].AsString(),
                      row["STATUS_DATE"].AsString()));
    }
  } catch (const std::exception& e) {
    Log(std::string("Error. JVR Thread: ") + e.what());
  }
}

void TJVRThread::RunPass() {
  if (c_.settings.debug == 1) Log("start");
  LoadLoginsForMail();
  if (rows_.empty()) return;
  Log("found new login: " + std::to_string(rows_.size()));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0 && !Sleep(std::chrono::milliseconds(c_.settings.idleBetweenMailDelay))) return;
    // The server could not be reached: the rest waits for the next pass.
    if (sessionFailed_.load()) return;
    MailCurrentRow(rows_[i]);
  }
}

void TJVRThread::LoadLoginsForMail() {
  rows_.clear();
  PooledSession session(c_.pool);
  if (!session) throw std::runtime_error(kNoSession);
  try {
    for (const db::Row& row : session->Query("select * from v_jvr_logins_for_mail"))
      rows_.push_back(LoginRow::From(row));
  } catch (const std::exception&) {
    Log("Error. db");
    rows_.clear();
    throw;
  }
}

void TJVRThread::MailCurrentRow(const LoginRow& row) {
  if (!MarkPending(row)) return;  // no longer to send
  std::string password;
  if (advanced_ && !row.login.empty()) {
    password = GenerateNewPassword();
    if (password.empty() || !row.loginId || !SetTempPassword(*row.loginId, password)) {
      // Never a letter with an empty or unstored password: the next load tries again.
      Log("No letter without a new password. ID: " + DescribeRow(row));
      DropPending(row.clientId, row.loginId);
      return;
    }
  }
  // Once per row: every letter of the row carries the same password.
  const std::string text =
      BuildLetterText(row, LetterContext{c_.texts, c_.templates.invalidFooter, blockDateMode_, advanced_}, password);
  int queued = 0;
  for (const std::string& address : SplitAddresses(row.email)) {
    try {
      SendInvitation(address, text, row);
      ++queued;
    } catch (const std::exception&) {
      Log("Error sending mail. ID: " + DescribeRow(row));
    }
  }
  if (queued == 0) DropPending(row.clientId, row.loginId);
}

std::string TJVRThread::GenerateNewPassword() {
  PooledSession session(c_.pool);
  if (!session) {
    Log(kNoSession);
    return {};
  }
  try {
    return session->Call("JVR_UTILS.GENERATE_NEW_PASSWORD").Result().AsString();
  } catch (const std::exception& e) {
    Log(std::string("Error in generating new password: ") + e.what());
    return {};
  }
}

bool TJVRThread::SetTempPassword(int loginId, const std::string& password) {
  PooledSession session(c_.pool);
  if (!session) {
    Log(kNoSession);
    return false;
  }
  try {
    session->Call("JVR_UTILS.UPDATE_PASS_LOGIN", db::Params{{"P_JVR_ID", std::int64_t{loginId}},
                                                            {"P_JVR_PASSWORD", password},
                                                            {"P_IS_TEMP_PASSWORD", std::int64_t{1}}});
    return true;
  } catch (const std::exception& e) {
    Log(std::string("Error in changing login's password: ") + e.what());
    return false;
  }
}

bool TJVRThread::MarkPending(const LoginRow& row) {
  PooledSession session(c_.pool);
  if (!session) throw std::runtime_error(kNoSession);
  return session
             ->Call("JVR_UTILS.SET_MAIL_PENDING",
                    db::Params{{"P_CLIENT_ID", std::int64_t{row.clientId}}, {"P_LOGIN_ID", LoginKey(row.loginId)}})
             .Result()
             .AsInt() == 1;
}

void TJVRThread::DropPending(int clientId, std::optional<int> loginId) {
  PooledSession session(c_.pool);
  if (!session) {
    Log(kNoSession);
    return;
  }
  try {
    session->Call("JVR_UTILS.DROP_MAIL_PENDING",
                  db::Params{{"P_CLIENT_ID", std::int64_t{clientId}}, {"P_LOGIN_ID", LoginKey(loginId)}});
  } catch (const std::exception& e) {
    Log(std::string("Error. Set Send Mail Result: ") + e.what());
  }
}

bool TJVRThread::WaitGatewaySlot() {
  while (gateways_.Running() >= c_.maxGateways) {
    if (!Sleep(std::chrono::milliseconds(50))) return false;
  }
  return true;
}

void TJVRThread::SendInvitation(const std::string& address, const std::string& text, const LoginRow& row) {
  if (!WaitGatewaySlot()) throw std::runtime_error("the mail thread is stopping");
  const MailDaemonSettings& s = c_.settings;
  auto gateway = std::make_unique<mail::TSmtpGateway>();
  gateway->SetLogCallback(c_.log);
  gateway->SetFailureCallback([this](mail::TLetter& letter) { MarkMailError(letter); });
  gateway->SetSentCallback([this](mail::TLetter& letter) { MarkMailSent(letter); });
  gateway->SetHost(s.smtpHost);
  gateway->SetPort(std::to_string(s.smtpPort));
  gateway->SetUserName(s.authUser);
  gateway->SetPassword(s.authPassword);
  gateway->SetAuthType(s.authRequired ? 2 : 0);
  gateway->SetUseSsl(s.tls == 1);
  gateway->SetVerbose(s.debug == 1);
  gateway->SetCaFile(c_.caFile);

  auto letter = std::make_unique<TInvitation>(row.clientId, row.loginId, DescribeRow(row), c_.texts["rstrLetterSent"]);
  letter->SetRecipient(address);
  letter->SetFrom(s.mailSender);
  letter->SetFromName(s.mailSender);
  letter->SetSubject(s.mailSubject);
  letter->SetBody({c_.templates.header + text + c_.templates.footer});
  gateway->AddLetter(std::move(letter));
  gateways_.Start(std::move(gateway));
}

void TJVRThread::RecordResult(std::string_view routine, const db::Params& params) {
  PooledSession session(c_.pool);
  if (!session) {
    Log(std::string("Error. Set Send Mail Result: ") + kNoSession);
    return;
  }
  try {
    db::UnitOfWork work(*session.get());
    session->Call(routine, params);
    work.Commit();
  } catch (const std::exception& e) {
    // The unit of work was rolled back on the way.
    Log(std::string("Error. Set Send Mail Result: ") + e.what());
  }
}

void TJVRThread::MarkMailSent(mail::TLetter& letter) {
  auto* invitation = dynamic_cast<TInvitation*>(&letter);
  if (!invitation) return;
  RecordResult("JVR_UTILS.UPD_STATUS", db::Params{{"P_CLIENT_ID", std::int64_t{invitation->clientId()}},
                                                  {"P_LOGIN_ID", LoginKey(invitation->loginId())}});
}

void TJVRThread::MarkMailError(mail::TLetter& letter) {
  auto* invitation = dynamic_cast<TInvitation*>(&letter);
  if (!invitation) return;
  if (letter.status() == mail::SendStatus::NotSent) {
    // It never reached the server: nothing to record; the login is to send again.
    DropPending(invitation->clientId(), invitation->loginId());
    sessionFailed_.store(true);
    return;
  }
  RecordResult("JVR_UTILS.UPD_ERROR_MAIL", db::Params{{"P_CODE_ERR", std::int64_t{letter.errorCode()}},
                                                      {"P_CLIENT_ID", std::int64_t{invitation->clientId()}},
                                                      {"P_LOGIN_ID", LoginKey(invitation->loginId())}});
}

}  // namespace jvr::maildaemon
