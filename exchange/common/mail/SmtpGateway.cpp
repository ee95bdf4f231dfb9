/*
 * Runs one SMTP session per gateway on a thread of its own. Start hands a copy of the shared State
 * to Execute. Execute configures a VMime transport, connects, then pops each queued letter, builds
 * it, asks the hand-over callback, sends it and reports it through State. Callbacks and logs run
 * under callbackMutex and are dropped once Cut ran, so a destructor that gives up waiting can
 * detach the thread. MarkDone wakes Join and sets Finished.
 */
#include "exchange/common/mail/SmtpGateway.h"

#include <unistd.h>

#include <stdexcept>

#include <fmt/format.h>
#include <vmime/net/smtp/SMTPExceptions.hpp>
#include <vmime/vmime.hpp>

#include "exchange/common/mail/MailPlatform.h"
#include "exchange/common/mail/ProtocolTrace.h"
#include "exchange/common/mail/SmtpGatewayState.h"
#include "exchange/common/mail/SmtpMessage.h"

namespace jvr::mail {

namespace {

// Offers the server's mechanisms to the SASL layer, keeping only the one the settings name.
class MechanismChooser : public vmime::security::sasl::defaultSASLAuthenticator {
 public:
  explicit MechanismChooser(std::string mechanism) : mechanism_(std::move(mechanism)) {}

  // Keeps only mechanisms whose name equals the configured one exactly, so the list is empty when
  // the server does not offer it.
  const std::vector<vmime::shared_ptr<vmime::security::sasl::SASLMechanism>> getAcceptableMechanisms(
      const std::vector<vmime::shared_ptr<vmime::security::sasl::SASLMechanism>>& available,
      vmime::shared_ptr<vmime::security::sasl::SASLMechanism>) const override {
    std::vector<vmime::shared_ptr<vmime::security::sasl::SASLMechanism>> chosen;
    for (const auto& mech : available)
      if (mech->getName() == mechanism_) chosen.push_back(mech);
    return chosen;
  }

 private:
  std::string mechanism_;
};

// The reply code and text of a failure, as the journal and the letter get them.
struct Failure {
  int code = 0;
  std::string text;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// Takes the code and text by exception kind. SMTP command errors carry a status code. Generic
// command and authentication errors only carry a response, whose leading code is taken, falling
// back to what() for the text. Anything else gives code 0.
Failure Describe(const std::exception& error) {
  if (const auto* smtp = dynamic_cast<const vmime::net::smtp::SMTPCommandError*>(&error)) {
    const std::string response = Trimmed(smtp->response());
    const int code = smtp->statusCode();
    // Puts the code in front when the response lacks it: code 550 with "mailbox unavailable" gives
    // "550 mailbox unavailable".
    if (mail::LeadingReplyCode(response) == code) return {code, response};
    return {code, Trimmed(fmt::format("{} {}", code, response))};
  }
  if (const auto* command = dynamic_cast<const vmime::exceptions::command_error*>(&error)) {
    const std::string response = Trimmed(command->response());
    return {mail::LeadingReplyCode(response), response.empty() ? Trimmed(command->what()) : response};
  }
  if (const auto* auth = dynamic_cast<const vmime::exceptions::authentication_error*>(&error)) {
    const std::string response = Trimmed(auth->response());
    return {mail::LeadingReplyCode(response), response.empty() ? Trimmed(auth->what()) : response};
  }
  return {0, Trimmed(error.what())};
}

// Command errors mean the server answered this letter; every other exception is treated as a
// failed session.
bool IsRefusal(const std::exception& error) {
  return dynamic_cast<const vmime::net::smtp::SMTPCommandError*>(&error) != nullptr ||
         dynamic_cast<const vmime::exceptions::command_error*>(&error) != nullptr;
}

}  // namespace

void TSmtpGateway::State::Log(std::string_view message) noexcept {
  try {
    LogPlain(fmt::format("{} {}", ::gettid(), message), log::LogLevel::Main);
  } catch (...) {
  }
}

// The mutex is recursive because callbacks that run under it can log through here again.
void TSmtpGateway::State::LogPlain(std::string_view message, log::LogLevel level) noexcept {
  std::lock_guard lock(callbackMutex);
  if (!cut) log::LogMessage(log, message, level);
}

void TSmtpGateway::State::ReportSent(TLetter& letter) noexcept {
  std::lock_guard lock(callbackMutex);
  if (cut) return;
  // ReportSuccess runs before the owner's callback, and any exception is swallowed so one handler
  // cannot end the thread. The lock is held for the whole call, so Cut waits until a running
  // callback returns.
  try {
    letter.ReportSuccess();
    if (sent) sent(letter);
  } catch (...) {
  }
}

void TSmtpGateway::State::ReportFailed(TLetter& letter) noexcept {
  std::lock_guard lock(callbackMutex);
  if (cut) return;
  try {
    letter.ReportFailure();
    if (failure) failure(letter);
  } catch (...) {
  }
}

bool TSmtpGateway::State::HandOver(TLetter& letter) noexcept {
  std::lock_guard lock(callbackMutex);
  if (cut) return false;
  try {
    // No handler means true; a throwing handler means false, so the letter is not sent.
    return !handOver || handOver(letter);
  } catch (...) {
    return false;
  }
}

// Takes the callback lock, so once it returns no callback is running and none starts later.
void TSmtpGateway::State::Cut() noexcept {
  std::lock_guard lock(callbackMutex);
  cut = true;
}

// done is set under doneMutex and notified after the lock drops; Join waits with a predicate, so a
// notify before its wait is not lost.
void TSmtpGateway::State::MarkDone() noexcept {
  {
    std::lock_guard lock(doneMutex);
    done = true;
  }
  doneChanged.notify_all();
}

TSmtpGateway::TSmtpGateway(SmtpSettings settings) : state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
}

TSmtpGateway::~TSmtpGateway() {
  if (!thread_.joinable()) return;
  RequestStop();
  if (!Join(kStopWait)) {
    // Still inside the mail library: nothing may reach us any more; the thread keeps its state.
    state_->Cut();
    thread_.detach();
  }
}

void TSmtpGateway::SetAuthType(int type) {
  // 1 gives Plain, 2 gives Login, and any other value (0, 3, -1) gives None.
  state_->settings.auth = type == 1 ? SmtpAuth::Plain : type == 2 ? SmtpAuth::Login : SmtpAuth::None;
}
void TSmtpGateway::SetHost(std::string host) { state_->settings.host = std::move(host); }
// Off sets TlsMode::None, which also clears a StartTls mode set earlier.
void TSmtpGateway::SetUseSsl(bool on) { state_->settings.tls = on ? TlsMode::Implicit : TlsMode::None; }
void TSmtpGateway::SetTlsMode(TlsMode mode) { state_->settings.tls = mode; }
void TSmtpGateway::SetPassword(std::string password) { state_->settings.password = std::move(password); }
void TSmtpGateway::SetPort(std::string port) { state_->settings.port = std::move(port); }
void TSmtpGateway::SetUserName(std::string user) { state_->settings.user = std::move(user); }
void TSmtpGateway::SetCaFile(std::string file) { state_->settings.caFile = std::move(file); }
void TSmtpGateway::SetVerbose(bool on) { state_->settings.verbose = on; }
void TSmtpGateway::SetTimeout(int seconds) { state_->settings.timeoutSeconds = seconds; }
void TSmtpGateway::SetLogCallback(log::LogCallback log) { state_->log = std::move(log); }
void TSmtpGateway::SetSentCallback(LetterHandler handler) { state_->sent = std::move(handler); }
void TSmtpGateway::SetFailureCallback(LetterHandler handler) { state_->failure = std::move(handler); }
void TSmtpGateway::SetHandOverCallback(HandOverHandler handler) { state_->handOver = std::move(handler); }

void TSmtpGateway::AddLetter(std::unique_ptr<TLetter> letter) {
  if (!letter) return;
  // The thread pops the queue without locking, so letters may only be added before Start.
  if (thread_.joinable()) throw std::logic_error("TSmtpGateway::AddLetter after Start");
  // A weak pointer avoids a cycle: State owns the queue, the queue owns the letter, and a shared
  // pointer in the letter's callback would keep State alive forever.
  std::weak_ptr<State> weak = state_;
  letter->SetLogCallback([weak](std::string_view message, log::LogLevel level) {
    if (auto state = weak.lock()) state->LogPlain(message, level);
  });
  state_->queue.push_back(std::move(letter));
}

void TSmtpGateway::Start() {
  if (thread_.joinable()) return;
  // The lambda holds its own copy of the shared State, so State outlives a destructor that
  // detached the thread.
  thread_ = std::thread([state = state_] { Execute(state); });
}

void TSmtpGateway::RequestStop() noexcept { state_->stop->store(true); }

bool TSmtpGateway::Join(std::chrono::milliseconds limit) {
  if (!thread_.joinable()) return true;
  {
    std::unique_lock lock(state_->doneMutex);
    // On timeout returns false without joining; Join({}) only checks whether the thread already
    // marked itself done.
    if (!state_->doneChanged.wait_for(lock, limit, [this] { return state_->done; })) return false;
  }
  thread_.join();
  return true;
}

bool TSmtpGateway::Finished() const noexcept {
  std::lock_guard lock(state_->doneMutex);
  return state_->done;
}

void TSmtpGateway::Execute(const std::shared_ptr<State>& state) {
  State& s = *state;
  const SmtpSettings& cfg = s.settings;
  auto notSent = [&s](TLetter& letter, std::string text) {
    letter.SetStatus(SendStatus::NotSent);
    letter.SetErrorCode(0);
    letter.SetErrorText(std::move(text));
    s.ReportFailed(letter);
  };
  // Each remaining letter is popped before it is reported NotSent, so no letter is reported twice.
  auto failRest = [&] {
    while (!s.queue.empty()) {
      std::unique_ptr<TLetter> letter = std::move(s.queue.front());
      s.queue.pop_front();
      notSent(*letter, std::string(kSessionFailedText));
    }
  };

  try {
    if (cfg.port == "465" && cfg.tls == TlsMode::None) s.Log("Warning: TLS disabled");
    mail::EnsureVmimePlatform();

    vmime::shared_ptr<vmime::net::transport> transport;
    std::string lastReply;
    try {
      auto session = vmime::net::session::create();
      vmime::shared_ptr<vmime::security::authenticator> auth;
      if (cfg.auth != SmtpAuth::None)
        auth = vmime::make_shared<MechanismChooser>(cfg.auth == SmtpAuth::Plain ? "PLAIN" : "LOGIN");
      else
        auth = vmime::make_shared<vmime::security::defaultAuthenticator>();
      // Implicit TLS picks the smtps service; StartTls uses plain smtp and upgrades through the
      // connection.tls properties below.
      transport = session->getTransport(cfg.tls == TlsMode::Implicit ? "smtps" : "smtp", auth);
      transport->setProperty("server.address", cfg.host);
      const int port = cfg.port == "smtp" ? 25 : ParseMailPort(cfg.port);  // 0: the protocol's default
      if (port != 0) transport->setProperty("server.port", port);
      transport->setProperty("connection.tls", cfg.tls == TlsMode::StartTls);
      transport->setProperty("connection.tls.required", cfg.tls == TlsMode::StartTls);
      transport->setProperty("options.need-authentication", cfg.auth != SmtpAuth::None);
      transport->setProperty("options.sasl", true);
      transport->setProperty("options.sasl.fallback", false);
      if (cfg.auth != SmtpAuth::None) {
        transport->setProperty("auth.username", cfg.user);
        transport->setProperty("auth.password", cfg.password);
      }
      mail::ConfigureTls(*transport, cfg.caFile);
      mail::ConfigureTimeout(*transport, cfg.timeoutSeconds, s.stop);
      // The trace also keeps the server's last answer: VMime's login failure does not carry it.
      mail::ConfigureTrace(*transport, [&s, &lastReply, verbose = cfg.verbose](const std::string& line) {
        // Lines starting "< " are server replies; lastReply ends up holding the last one, for
        // example "535 5.7.8 authentication failed".
        if (line.starts_with("< ")) lastReply = line.substr(2);
        if (verbose) s.Log(line);
      });
      transport->connect();
    } catch (const std::exception& e) {
      Failure failure = Describe(e);
      // For a login failure, the last server reply replaces the library's text when it starts with
      // a code, such as 535 above.
      if (dynamic_cast<const vmime::exceptions::authentication_error*>(&e) && mail::LeadingReplyCode(lastReply) != 0)
        failure = {mail::LeadingReplyCode(lastReply), lastReply};
      s.Log(fmt::format("ErrorCode = {} {}", failure.code, failure.text));
      // A failed connect or login fails every queued letter and marks done before returning, so
      // Join does not run into its timeout.
      failRest();
      s.MarkDone();
      return;
    }

    while (!s.queue.empty()) {
      std::unique_ptr<TLetter> letter = std::move(s.queue.front());
      s.queue.pop_front();
      if (s.stop->load()) {
        notSent(*letter, std::string(kSessionFailedText));
        continue;
      }
      vmime::shared_ptr<vmime::message> message;
      try {
        // A letter whose message cannot be built is reported with the reason, and the session goes
        // on with the next.
        message = mail::BuildMessage(*letter);
      } catch (const std::exception& e) {
        notSent(*letter, "not sent: " + Trimmed(e.what()));
        continue;
      }
      if (!s.HandOver(*letter)) {
        notSent(*letter, "not sent: not handed over");
        continue;
      }
      // Marked before send, so a letter that fails during sending still shows it may have arrived.
      letter->SetHandedOver();
      try {
        transport->send(message);
        letter->SetStatus(SendStatus::Sent);
        s.ReportSent(*letter);
      } catch (const std::exception& e) {
        const Failure failure = Describe(e);
        // A refusal affects only this letter unless the server also dropped the connection; in
        // that case the rest fail too.
        if (IsRefusal(e)) {
          letter->SetStatus(SendStatus::Refused);
          letter->SetErrorCode(static_cast<std::uint16_t>(failure.code));
          letter->SetErrorText(failure.text);
          s.ReportFailed(*letter);
          if (!transport->isConnected()) failRest();
          continue;
        }
        // Any other error ends the session: this letter and all still queued become NotSent, and
        // the empty queue ends the loop.
        s.Log(fmt::format("ErrorCode = {} {}", failure.code, failure.text));
        notSent(*letter, std::string(kSessionFailedText));
        failRest();
      }
    }

    try {
      if (transport->isConnected()) transport->disconnect();
    } catch (const std::exception& e) {
      const Failure failure = Describe(e);
      if (failure.code != 0 || !failure.text.empty())
        s.Log(fmt::format("ErrorCode = {} {}", failure.code, failure.text));
    }
  } catch (...) {
    // The gateway never raises out of its thread.
    failRest();
  }
  s.MarkDone();
}

}  // namespace jvr::mail
