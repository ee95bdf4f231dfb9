#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "exchange/common/log/Log.h"
#include "exchange/common/mail/Letter.h"
#include "exchange/common/mail/MailSettings.h"

namespace jvr::mail {

// Sends a queue of letters over one SMTP session on a thread of its own.
//
// The owner configures the gateway, queues its letters and calls Start(); each letter is then
// reported once, on the gateway thread: the sent callback after the server accepted it, the
// failure callback (with the letter) after a refusal (status Refused, the server's code and text)
// or when it never reached the server (status NotSent, code 0, "not sent: session failed").
// Nothing is reported for a letter that was not queued.
//
// A hand-over callback, when set, runs on the gateway thread once the session is open (connected
// and logged in), just before each letter is given to the server; when it answers false the letter
// is not given and is reported NotSent ("not sent: not handed over"). A letter that was given
// carries handedOver(), so an owner can tell a letter that may have arrived from one that surely
// did not.
//
// The destructor asks the thread to stop (every network wait ends at once), waits for it a
// bounded time and joins it. Should the thread still be inside the mail library then, the
// callbacks are cut first, so none of them ever reaches an object that no longer exists.
class TSmtpGateway {
 public:
  using LetterHandler = std::function<void(TLetter& letter)>;
  using HandOverHandler = std::function<bool(TLetter& letter)>;

  explicit TSmtpGateway(SmtpSettings settings = {});
  ~TSmtpGateway();
  TSmtpGateway(const TSmtpGateway&) = delete;
  TSmtpGateway& operator=(const TSmtpGateway&) = delete;

  // Settings; only before Start().
  void SetAuthType(int type);  // 0 none, 1 plain, 2 login
  void SetHost(std::string host);
  void SetUseSsl(bool on);  // implicit TLS
  void SetTlsMode(TlsMode mode);
  void SetPassword(std::string password);
  void SetPort(std::string port);
  void SetUserName(std::string user);
  void SetCaFile(std::string file);
  void SetVerbose(bool on);
  void SetTimeout(int seconds);
  void SetLogCallback(log::LogCallback log);
  void SetSentCallback(LetterHandler handler);
  void SetFailureCallback(LetterHandler handler);
  void SetHandOverCallback(HandOverHandler handler);

  // The gateway owns the letter from here on; the letter logs through the gateway's log callback.
  void AddLetter(std::unique_ptr<TLetter> letter);

  void Start();
  // Every network wait of the session ends at once; unsent letters are reported NotSent.
  void RequestStop() noexcept;
  // Waits at most the given time for the thread to end; true when it ended (and was joined).
  bool Join(std::chrono::milliseconds limit);
  [[nodiscard]] bool Finished() const noexcept;

  static constexpr std::chrono::seconds kStopWait{20};

 private:
  struct State;
  static void Execute(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace jvr::mail
