#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/mail/SmtpGatewayList.h"
#include "maildaemon/LoginLetter.h"
#include "maildaemon/MailDaemonSettings.h"
#include "maildaemon/MailTexts.h"
#include "maildaemon/OraSessionPool.h"
#include "platform/service/StoppableThread.h"

namespace jvr::maildaemon {

// What the mail thread works with; everything outlives the thread.
struct MailThreadContext {
  const MailDaemonSettings& settings;
  const MailTexts& texts;
  const MailTemplates& templates;
  OraSessionPool& pool;
  log::LogCallback log;                           // the journal
  std::string caFile;                             // [MAIL] CAFile of the site settings
  std::function<void(std::string reason)> fatal;  // ends the service (any thread)
  std::size_t maxGateways = 4;                    // mail gateways running at once
  std::chrono::milliseconds firstBackOff{1000};
  std::chrono::milliseconds maxBackOff{60000};
  std::chrono::milliseconds stopWait{20000};  // for letters on their way at the stop
};

// The mail thread: loads the logins to mail from v_jvr_logins_for_mail, sends each one its letter
// on a mail gateway of its own and records the result in the database.
//
// A login is marked pending (committed) before its letter goes and gets its result (sent or
// refused) from the gateway's callback; a letter that never reached the server drops the mark and
// the thread backs off. A pending mark left by a run that ended meanwhile is journalled at the
// next start and not mailed again, so a login never gets two letters.
class TJVRThread : public service::StoppableThread, public log::LogSource {
 public:
  explicit TJVRThread(MailThreadContext context);
  ~TJVRThread() override;

  using StoppableThread::Start;
  using StoppableThread::Terminate;
  using StoppableThread::Terminated;
  using StoppableThread::WaitFor;
  // After WaitFor: lets the letters on their way finish (bounded), then cuts the database waits of
  // the callbacks and stops the gateways (each joined with a bounded wait), so no callback
  // outlives the pool.
  void StopGateways() noexcept;

  [[nodiscard]] std::size_t RunningGateways() { return gateways_.Running(); }

 protected:
  void Execute() override;
  void Failed(std::string_view what) noexcept override;

 private:
  MailThreadContext c_;
  int blockDateMode_ = -1;
  bool advanced_ = false;
  std::vector<LoginRow> rows_;
  std::atomic<bool> sessionFailed_{false};
  mail::SmtpGatewayList gateways_;  // last: its gateways' callbacks use the members above

  bool ReadThreadSettings();
  void ReportPendingOfEarlierRun();
  void RunPass();
  void LoadLoginsForMail();
  void MailCurrentRow(const LoginRow& row);
  [[nodiscard]] std::string GenerateNewPassword();
  bool SetTempPassword(int loginId, const std::string& password);
  bool MarkPending(const LoginRow& row);
  void DropPending(int clientId, std::optional<int> loginId);
  void SendInvitation(const std::string& address, const std::string& text, const LoginRow& row);
  // Runs the result routine in a unit of work of its own and commits it.
  void RecordResult(std::string_view routine, const db::Params& params);
  void MarkMailSent(mail::TLetter& letter);
  void MarkMailError(mail::TLetter& letter);
  bool WaitGatewaySlot();
};

}  // namespace jvr::maildaemon
