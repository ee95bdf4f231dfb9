#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/mail/SmtpGatewayList.h"
#include "maildaemon/LoginLetter.h"
#include "maildaemon/MailBackOff.h"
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
  // Stands in for the clock of the thread's waits (between passes, the back-off, between logins):
  // false ends the thread. Empty: real waits that end at once on Terminate.
  std::function<bool(std::chrono::milliseconds)> wait;
};

// The mail thread: loads the logins to mail from v_jvr_logins_for_mail, sends each one a letter per
// address of the client, each on a mail gateway of its own, and records the results in the database.
//
// A login is taken (committed) before its letters go. Each letter is to send until its gateway has
// opened the session with the server; then it is recorded as handed over (committed) just before
// the message is given, and gets its result from the gateway's callback: sent, refused (with the
// server's code) or, handed over without an answer, in doubt. A letter that never reached the server
// stays to send and the thread backs off; a field or address that is no mailbox is refused with 553
// without a server. The last letter of a login to finish gives the login its status: sent only when
// every address accepted its letter. At the next start the letters that a run which ended left handed
// over are journalled and never mailed again (a login never gets two letters); those it had not
// handed over go at the next pass. A login whose results could not all be recorded (the database
// was away) is ended the same way at the first pass after the database answers again.
//
// A pass ends only when its letters have their results; then it is judged: a letter that never
// reached the server makes the thread back off, a letter the server accepted starts the back-off
// anew.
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
  std::atomic<bool> sessionFailed_{false};    // a letter could not go: back off
  std::atomic<bool> accepted_{false};         // the server accepted a letter since the last check
  std::atomic<bool> loginsLeftTaken_{false};  // a result could not be recorded: end the taken logins
  mail::SmtpGatewayList gateways_;            // last: its gateways' callbacks use the members above

  bool ReadThreadSettings();
  // Ends every login left taken as the start does (jvr_utils__recover_mail): letters never handed
  // over go at the next pass, those handed over are in doubt and journalled after `journalText`.
  // Only while no letter of this thread is on its way. Throws when the database does not answer.
  void EndTakenLogins(std::string_view journalText);
  void RunPass();
  // Until every gateway of the pass has ended (its letters have their results); false on Terminate.
  bool WaitLettersOfPass();
  void LoadLoginsForMail();
  void MailCurrentRow(const LoginRow& row);
  // The addresses of the row whose letters are still to send (each once).
  [[nodiscard]] std::vector<std::string> AddressesToSend(const LoginRow& row);
  [[nodiscard]] std::string GenerateNewPassword();
  bool MarkPending(const LoginRow& row);
  // The login's status from its letters (the daemon is done with it).
  void EndMail(int clientId, std::optional<int> loginId);
  void SendInvitation(std::unique_ptr<TInvitation> letter, const std::string& text);
  // The letter has its result (or never got to a gateway); the last of its login ends the login.
  void LetterDone(TInvitation& letter);
  // An address that no server could take: refused as a server would refuse it.
  void RefuseAddress(TInvitation& letter);
  // Runs the result routine in a unit of work of its own and commits it.
  void RecordResult(std::string_view routine, const db::Params& params);
  bool HandOver(mail::TLetter& letter);
  void MarkMailSent(mail::TLetter& letter);
  void MarkMailError(mail::TLetter& letter);
  bool Wait(std::chrono::milliseconds duration);
  bool WaitGatewaySlot();
};

}  // namespace jvr::maildaemon
