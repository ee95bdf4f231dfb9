#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <vmime/vmime.hpp>

namespace jvr::mail {

// Decides which lines of a mail protocol dialogue may be written to a journal: everything except
// a login. An AUTH command (SMTP or POP3), USER, PASS and APOP are left out, and so is every line
// that follows an AUTH command until the server's final answer to it.
class TraceFilter {
 public:
  // The line to write for a line that we sent, or empty when it must not be written.
  [[nodiscard]] std::string Sent(std::string_view line);
  // The line to write for a line that the server sent, or empty when it must not be written.
  [[nodiscard]] std::string Received(std::string_view line);

 private:
  bool inAuth_ = false;
};

// Gives a service a protocol trace whose lines ("> " sent, "< " received) go to the given sink.
void ConfigureTrace(vmime::net::service& service, std::function<void(const std::string&)> sink);

}  // namespace jvr::mail
