#include "maildaemon/JVRThread.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "exchange/common/mail/Addresses.h"
#include "exchange/common/mail/SmtpGateway.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::maildaemon {
namespace {

constexpr const char* kNoSession = "Oracle Session object not available";

// The journal lines of the letters that EndTakenLogins finds in doubt: at the start, and later.
constexpr std::string_view kEarlierRunText = "Letter of an earlier run without result, not mailed again: ";
constexpr std::string_view kNotRecordedText = "Letter without a recorded result, not mailed again: ";

// What a server answers to an address it cannot take; given to a field or address that is no mailbox.
constexpr std::uint16_t kBadAddressCode = 553;
constexpr const char* kBadAddressText = "553 5.1.3 Bad recipient address syntax";

db::Value LoginKey(std::optional<int> loginId) { return db::Value(std::int64_t{loginId.value_or(0)}); }

// The keys of a letter.
db::Params LetterParams(const TInvitation& letter) {
  return db::Params{{"P_CLIENT_ID", std::int64_t{letter.clientId()}},
                    {"P_LOGIN_ID", LoginKey(letter.loginId())},
                    {"P_ADDRESS", letter.recipient()}};
}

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
  MailBackOff backOff(c_.firstBackOff, c_.maxBackOff);
  while (!ReadThreadSettings()) {
    if (!Wait(backOff.Next())) return;
  }
  try {
    EndTakenLogins(kEarlierRunText);
  } catch (const std::exception& e) {
    Log(std::string("Error. JVR Thread: ") + e.what());
    loginsLeftTaken_.store(true);  // the first pass tries again
  }

  backOff.Reset();
  while (!Terminated()) {
    bool failed = false;
    try {
      RunPass();
    } catch (const std::exception& e) {
      Log(std::string("Error. JVR Thread: ") + e.what());
      failed = true;
      loginsLeftTaken_.store(true);  // a login may have been taken before the failure
    }
    // The pass is judged only once its own letters have their results; a failure that came later
    // would be charged to the next pass.
    if (!WaitLettersOfPass()) return;
    if (accepted_.exchange(false)) backOff.Reset();
    // A pass that failed, or a letter that never reached the server: wait longer each time rather
    // than open a session every few milliseconds; passes with nothing to send change nothing.
    if (sessionFailed_.exchange(false) || failed) {
      if (!Wait(backOff.Next())) return;
      continue;
    }
    if (!Wait(std::chrono::milliseconds(c_.settings.idleDelay))) return;
  }
}

bool TJVRThread::WaitLettersOfPass() {
  while (gateways_.Running() > 0) {
    if (!Sleep(std::chrono::milliseconds(20))) return false;
  }
  return true;
}

bool TJVRThread::Wait(std::chrono::milliseconds duration) {
  if (!c_.wait) return Sleep(duration);
  return !Terminated() && c_.wait(duration);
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

void TJVRThread::EndTakenLogins(std::string_view journalText) {
  PooledSession session(c_.pool);
  if (!session) throw std::runtime_error(kNoSession);
  for (const db::Row& row :
       session->Query("SELECT client_id, login_id, address, status_date FROM jvr_utils__recover_mail()")) {
    Log(fmt::format("{}WebId = {} LoginId = {} since {}: {}", journalText, row["CLIENT_ID"].AsInt(),
                    row["LOGIN_ID"].IsNull() ? std::string("none") : row["LOGIN_ID"].AsString(),
                    row["STATUS_DATE"].AsString(), row["ADDRESS"].AsString()));
  }
}

void TJVRThread::RunPass() {
  if (c_.settings.debug == 1) Log("start");
  // Logins whose results could not all be recorded (the database was away) are ended as at the
  // start, once the database answers again; no letter of this thread is on its way now.
  if (loginsLeftTaken_.exchange(false)) {
    try {
      EndTakenLogins(kNotRecordedText);
    } catch (...) {
      loginsLeftTaken_.store(true);
      throw;
    }
  }
  LoadLoginsForMail();
  if (rows_.empty()) return;
  Log("found new login: " + std::to_string(rows_.size()));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0 && !Wait(std::chrono::milliseconds(c_.settings.idleBetweenMailDelay))) return;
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
  std::vector<std::string> addresses;
  try {
    addresses = AddressesToSend(row);
  } catch (...) {
    EndMail(row.clientId, row.loginId);  // to send again
    throw;
  }
  if (addresses.empty()) {
    EndMail(row.clientId, row.loginId);
    return;
  }
  std::string password;
  if (advanced_ && !row.login.empty()) {
    password = GenerateNewPassword();
    if (password.empty() || !row.loginId) {
      // Never a letter with an empty password: the next load tries again.
      Log("No letter without a new password. ID: " + DescribeRow(row));
      EndMail(row.clientId, row.loginId);
      sessionFailed_.store(true);  // back off rather than journal this every few milliseconds
      return;
    }
  }
  // Once per row: every letter of the row carries the same password.
  const std::string text =
      BuildLetterText(row, LetterContext{c_.texts, c_.templates.invalidFooter, blockDateMode_, advanced_}, password);
  auto letters = std::make_shared<LoginLetters>(static_cast<int>(addresses.size()));
  for (const std::string& address : addresses) {
    auto letter = std::make_unique<TInvitation>(row.clientId, row.loginId, DescribeRow(row), c_.texts["rstrLetterSent"],
                                                letters, password);
    letter->SetRecipient(address);
    if (!mail::IsMailboxAddress(address))
      RefuseAddress(*letter);
    else
      SendInvitation(std::move(letter), text);
  }
}

std::vector<std::string> TJVRThread::AddressesToSend(const LoginRow& row) {
  PooledSession session(c_.pool);
  if (!session) throw std::runtime_error(kNoSession);
  std::vector<std::string> seen;
  std::vector<std::string> toSend;
  for (std::string& address : mail::SplitAddresses(row.email, kAddressSeparators)) {
    if (std::find(seen.begin(), seen.end(), address) != seen.end()) continue;
    seen.push_back(address);
    // An address that accepted its letter in an earlier pass, or whose letter was refused or is in
    // doubt, gets none now.
    const auto status = session
                            ->Call("JVR_UTILS.OPEN_MAIL_LETTER", db::Params{{"P_CLIENT_ID", std::int64_t{row.clientId}},
                                                                            {"P_LOGIN_ID", LoginKey(row.loginId)},
                                                                            {"P_ADDRESS", address}})
                            .Result()
                            .AsInt();
    if (status == 1) toSend.push_back(std::move(address));
  }
  return toSend;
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

bool TJVRThread::MarkPending(const LoginRow& row) {
  PooledSession session(c_.pool);
  if (!session) throw std::runtime_error(kNoSession);
  return session
             ->Call("JVR_UTILS.SET_MAIL_PENDING",
                    db::Params{{"P_CLIENT_ID", std::int64_t{row.clientId}}, {"P_LOGIN_ID", LoginKey(row.loginId)}})
             .Result()
             .AsInt() == 1;
}

void TJVRThread::EndMail(int clientId, std::optional<int> loginId) {
  RecordResult("JVR_UTILS.END_MAIL",
               db::Params{{"P_CLIENT_ID", std::int64_t{clientId}}, {"P_LOGIN_ID", LoginKey(loginId)}});
}

void TJVRThread::SendInvitation(std::unique_ptr<TInvitation> letter, const std::string& text) {
  if (!WaitGatewaySlot()) {
    Log("Error sending mail. ID: " + letter->description());
    LetterDone(*letter);
    return;
  }
  const MailDaemonSettings& s = c_.settings;
  auto gateway = std::make_unique<mail::TSmtpGateway>();
  gateway->SetLogCallback(c_.log);
  gateway->SetFailureCallback([this](mail::TLetter& l) { MarkMailError(l); });
  gateway->SetSentCallback([this](mail::TLetter& l) { MarkMailSent(l); });
  gateway->SetHandOverCallback([this](mail::TLetter& l) { return HandOver(l); });
  gateway->SetHost(s.smtpHost);
  gateway->SetPort(std::to_string(s.smtpPort));
  gateway->SetUserName(s.authUser);
  gateway->SetPassword(s.authPassword);
  gateway->SetAuthType(s.authRequired ? 2 : 0);
  gateway->SetUseSsl(s.tls == 1);
  gateway->SetVerbose(s.debug == 1);
  gateway->SetCaFile(c_.caFile);

  letter->SetFrom(s.mailSender);
  letter->SetFromName(s.mailSender);
  letter->SetSubject(s.mailSubject);
  letter->SetBody({c_.templates.header + text + c_.templates.footer});
  gateway->AddLetter(std::move(letter));
  gateways_.Start(std::move(gateway));
}

void TJVRThread::RefuseAddress(TInvitation& letter) {
  letter.SetLogCallback(c_.log);
  letter.SetStatus(mail::SendStatus::Refused);
  letter.SetErrorCode(kBadAddressCode);
  letter.SetErrorText(kBadAddressText);
  letter.ReportFailure();
  MarkMailError(letter);
}

void TJVRThread::RecordResult(std::string_view routine, const db::Params& params) {
  PooledSession session(c_.pool);
  if (!session) {
    Log(std::string("Error. Set Send Mail Result: ") + kNoSession);
    loginsLeftTaken_.store(true);
    return;
  }
  try {
    db::UnitOfWork work(*session.get());
    session->Call(routine, params);
    work.Commit();
  } catch (const std::exception& e) {
    // The unit of work was rolled back on the way.
    Log(std::string("Error. Set Send Mail Result: ") + e.what());
    loginsLeftTaken_.store(true);
  }
}

bool TJVRThread::HandOver(mail::TLetter& letter) {
  auto* invitation = dynamic_cast<TInvitation*>(&letter);
  if (!invitation) return true;
  PooledSession session(c_.pool);
  if (!session) {
    Log(std::string("Error. Set Send Mail Result: ") + kNoSession);
    loginsLeftTaken_.store(true);
    return false;
  }
  try {
    db::UnitOfWork work(*session.get());
    if (session
            ->Call("JVR_UTILS.HAND_OVER_MAIL", db::Params{{"P_CLIENT_ID", std::int64_t{invitation->clientId()}},
                                                          {"P_LOGIN_ID", LoginKey(invitation->loginId())},
                                                          {"P_ADDRESS", invitation->recipient()}})
            .Result()
            .AsInt() != 1)
      return false;  // no longer to send; rolled back
    // The password goes with the letter: the stored one is that of the last letter handed over.
    if (!invitation->newPassword().empty() && invitation->loginId()) {
      try {
        session->Call("JVR_UTILS.UPDATE_PASS_LOGIN", db::Params{{"P_JVR_ID", std::int64_t{*invitation->loginId()}},
                                                                {"P_JVR_PASSWORD", invitation->newPassword()},
                                                                {"P_IS_TEMP_PASSWORD", std::int64_t{1}}});
      } catch (const std::exception& e) {
        Log(std::string("Error in changing login's password: ") + e.what());
        loginsLeftTaken_.store(true);
        return false;
      }
    }
    work.Commit();
    return true;
  } catch (const std::exception& e) {
    // Perhaps committed with the answer lost: the login is ended once the database answers.
    Log(std::string("Error. Set Send Mail Result: ") + e.what());
    loginsLeftTaken_.store(true);
    return false;
  }
}

void TJVRThread::MarkMailSent(mail::TLetter& letter) {
  auto* invitation = dynamic_cast<TInvitation*>(&letter);
  if (!invitation) return;
  accepted_.store(true);
  RecordResult("JVR_UTILS.UPD_STATUS", LetterParams(*invitation));
  LetterDone(*invitation);
}

void TJVRThread::MarkMailError(mail::TLetter& letter) {
  auto* invitation = dynamic_cast<TInvitation*>(&letter);
  if (!invitation) return;
  if (letter.status() != mail::SendStatus::NotSent) {
    db::Params params = LetterParams(*invitation);
    params.Set("P_CODE_ERR", std::int64_t{letter.errorCode()});
    RecordResult("JVR_UTILS.UPD_ERROR_MAIL", params);
  } else if (letter.handedOver()) {
    // It may have arrived: never sent again.
    Log("Letter handed over without an answer, not mailed again: " + letter.recipient() +
        " ID: " + invitation->description());
    RecordResult("JVR_UTILS.MAIL_IN_DOUBT", LetterParams(*invitation));
  } else {
    // It never reached the server: still to send, after a back-off.
    sessionFailed_.store(true);
  }
  LetterDone(*invitation);
}

void TJVRThread::LetterDone(TInvitation& letter) {
  // After the letter's own record is committed, so the last one sees every letter's result.
  if (letter.Finish()) EndMail(letter.clientId(), letter.loginId());
}

bool TJVRThread::WaitGatewaySlot() {
  while (gateways_.Running() >= c_.maxGateways) {
    if (!Sleep(std::chrono::milliseconds(50))) return false;
  }
  return true;
}

}  // namespace jvr::maildaemon
