/*
 * Passes the lines of a mail protocol dialogue to a journal sink without the login. VMime asks
 * TracerFactory for a Tracer for each connection. Each line goes through that tracer's own
 * TraceFilter, and only non-empty results reach the sink, so AUTH state never crosses from one
 * connection to another.
 */
#include "exchange/common/mail/ProtocolTrace.h"

#include <cctype>

namespace jvr::mail {

namespace {

// Whether the line starts with the keyword as a whole word, ignoring case.
bool StartsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  // The word is given in upper case, and only the line is uppercased: "pass x" matches PASS, while
  // "PASSWORD" fails because the next character is 'W'.
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
  return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\r';
}

class Tracer : public vmime::net::tracer {
 public:
  explicit Tracer(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

  void traceSend(const vmime::string& line) override { Write(filter_.Sent(line)); }
  void traceReceive(const vmime::string& line) override { Write(filter_.Received(line)); }

 private:
  void Write(const std::string& line) {
    // An empty line is one that the filter hid.
    if (!line.empty() && sink_) sink_(line);
  }
  TraceFilter filter_;
  std::function<void(const std::string&)> sink_;
};

class TracerFactory : public vmime::net::tracerFactory {
 public:
  explicit TracerFactory(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
  vmime::shared_ptr<vmime::net::tracer> create(vmime::shared_ptr<vmime::net::service>, const int) override {
    return vmime::make_shared<Tracer>(sink_);
  }

 private:
  std::function<void(const std::string&)> sink_;
};

}  // namespace

std::string TraceFilter::Sent(std::string_view line) {
  // While an AUTH exchange runs, every line we send (the encoded credentials) is hidden.
  if (inAuth_) return {};
  if (StartsWithWord(line, "AUTH")) {
    inAuth_ = true;
    return {};
  }
  if (StartsWithWord(line, "USER") || StartsWithWord(line, "PASS") || StartsWithWord(line, "APOP")) return {};
  return "> " + std::string(line);
}

std::string TraceFilter::Received(std::string_view line) {
  if (inAuth_) {
    // "334 challenge" (SMTP) and "+ challenge" (POP3) continue the exchange; anything else ends it.
    if (line.starts_with("334") || line.starts_with("+ ") || line == "+") return {};
    // The final answer, such as "235 ...", ends the exchange and is itself written.
    inAuth_ = false;
  }
  return "< " + std::string(line);
}

void ConfigureTrace(vmime::net::service& service, std::function<void(const std::string&)> sink) {
  service.setTracerFactory(vmime::make_shared<TracerFactory>(std::move(sink)));
}

}  // namespace jvr::mail
