/*
 * Wraps one VMime POP3 store and its default folder. Connect always drops any previous connection
 * first, so it also serves as a reconnect. The methods that work on letters use inbox_ and need a
 * successful Connect. deleted_ records the numbers deleted on the current connection, for
 * RepeatDelete.
 */
#include "exchange/common/mail/Pop3Session.h"

#include "exchange/common/mail/MailPlatform.h"

namespace jvr::mail {

Pop3Session::Pop3Session(Pop3Settings settings, std::shared_ptr<const std::atomic<bool>> stop)
    : settings_(std::move(settings)), stop_(std::move(stop)) {}

Pop3Session::~Pop3Session() { Abandon(); }

void Pop3Session::Connect() {
  Abandon();
  // Letter numbers belong to one connection, so the deletions recorded on the old one are cleared.
  deleted_.clear();
  mail::EnsureVmimePlatform();
  session_ = vmime::net::session::create();
  // Implicit TLS uses the pop3s service; STARTTLS uses pop3 with TLS required.
  store_ = session_->getStore(settings_.tls == TlsMode::Implicit ? "pop3s" : "pop3");
  store_->setProperty("server.address", settings_.host);
  // Port 0 leaves the service's own default.
  if (settings_.port != 0) store_->setProperty("server.port", static_cast<int>(settings_.port));
  store_->setProperty("connection.tls", settings_.tls == TlsMode::StartTls);
  store_->setProperty("connection.tls.required", settings_.tls == TlsMode::StartTls);
  // With APOP and SASL off, the login is sent as USER and PASS.
  store_->setProperty("options.apop", false);
  store_->setProperty("options.sasl", false);
  store_->setProperty("auth.username", settings_.user);
  store_->setProperty("auth.password", settings_.password);
  mail::ConfigureTls(*store_, settings_.caFile);
  // Set before connect, so the greeting and the login also obey the time-out and the stop flag.
  mail::ConfigureTimeout(*store_, settings_.timeoutSeconds, stop_);
  store_->connect();
  inbox_ = store_->getDefaultFolder();
  inbox_->open(vmime::net::folder::MODE_READ_WRITE);
}

bool Pop3Session::Connected() const { return store_ && store_->isConnected() && inbox_ && inbox_->isOpen(); }

void Pop3Session::Disconnect() {
  if (!store_) return;
  // close(true) expunges, marking the deletions for QUIT.
  if (inbox_ && inbox_->isOpen() && store_->isConnected()) inbox_->close(true);  // keeps the deletions
  inbox_.reset();
  if (store_->isConnected()) store_->disconnect();  // QUIT
  store_.reset();
  session_.reset();
}

void Pop3Session::Abandon() noexcept {
  // Letters are deleted only after their files were saved, so ending with QUIT whenever the
  // connection still stands loses nothing.
  try {
    // Disconnect can throw on a broken link; the resets below run in any case.
    Disconnect();
  } catch (...) {
  }
  inbox_.reset();
  store_.reset();
  session_.reset();
}

std::size_t Pop3Session::Count() { return inbox_->getMessageCount(); }

std::string Pop3Session::Uid(std::size_t number) {
  auto message = inbox_->getMessage(number);
  // One UIDL per call; Uids fetches all ids at once.
  inbox_->fetchMessage(message, vmime::net::fetchAttributes(vmime::net::fetchAttributes::UID));
  return message->getUID();
}

std::vector<std::string> Pop3Session::Uids() {
  std::vector<std::string> uids;
  const std::size_t count = Count();
  if (count == 0) return uids;
  auto messages = inbox_->getMessages(vmime::net::messageSet::byNumber(1, count));
  inbox_->fetchMessages(messages, vmime::net::fetchAttributes(vmime::net::fetchAttributes::UID));
  for (const auto& message : messages) uids.push_back(message->getUID());
  return uids;
}

std::string Pop3Session::Retrieve(std::size_t number) {
  auto message = inbox_->getMessage(number);
  std::string raw;
  vmime::utility::outputStreamStringAdapter out(raw);
  message->extract(out);
  return raw;
}

void Pop3Session::Delete(std::size_t number) {
  inbox_->deleteMessages(vmime::net::messageSet::byNumber(number));
  // Recorded only after deleteMessages returns without throwing.
  deleted_.insert(number);
}

}  // namespace jvr::mail
