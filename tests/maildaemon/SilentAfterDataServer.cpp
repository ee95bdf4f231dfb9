/*
 * Plain SMTP server on a loopback port picked by the kernel, serving one connection at a time on
 * its own thread. It greets the client, answers DATA with 354, QUIT with 221 and every other line
 * with 250. It counts a letter at the line holding a single dot. It then either closes without an
 * answer or, with answerOnRelease, waits until released and answers 250 OK. The 50 ms poll
 * timeouts let both loops notice stop_ and end.
 */
#include "tests/maildaemon/SilentAfterDataServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace jvr::test {
namespace {

// Adds CRLF to the line. MSG_NOSIGNAL makes a closed peer give an error instead of a signal, and
// the result is discarded.
void Say(int fd, const std::string& line) {
  const std::string out = line + "\r\n";
  (void)!::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
}

}  // namespace

// The address is zeroed, so port 0 lets the kernel choose. getsockname then reads back the port it
// picked.
SilentAfterDataServer::SilentAfterDataServer(bool answerOnRelease) : answerOnRelease_(answerOnRelease) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd_, 8);
  socklen_t len = sizeof addr;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, after fd_ and port_ are set, because Serve uses them at once.
  thread_ = std::thread([this] { Serve(); });
}

// stop_ is set before the join; both loops check it at least every 50 ms, so the join returns soon
// after.
SilentAfterDataServer::~SilentAfterDataServer() {
  stop_ = true;
  thread_.join();
  ::close(fd_);
}

void SilentAfterDataServer::Serve() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Runs inline, so a second client waits in the listen backlog until this session ends.
    Session(client);
    ::close(client);
  }
}

void SilentAfterDataServer::Session(int client) {
  Say(client, "220 silent.jvr.test ESMTP");
  std::string buffer;
  bool data = false;
  while (!stop_) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char chunk[4096];
    const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
    // Zero means the peer closed, and a negative value is an error; either one ends the session.
    if (got <= 0) return;
    buffer.append(chunk, static_cast<std::size_t>(got));
    // Takes out each complete CRLF line. A partial line stays in buffer until the rest arrives.
    for (std::size_t end; (end = buffer.find("\r\n")) != std::string::npos;) {
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 2);
      // Data lines are dropped unread, and only a line of exactly "." ends the letter.
      if (data) {
        if (line == ".") {
          ++letters_;
          if (!answerOnRelease_) return;  // the letter is in; no answer
          while (!released_ && !stop_) ::poll(nullptr, 0, 20);
          Say(client, "250 OK");
          // Returns to command mode, so another letter can follow on the same connection.
          data = false;
        }
        continue;
      }
      // Compares the first four characters, case-sensitively. A shorter line gives a shorter verb
      // and gets 250.
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO" || verb == "HELO")
        Say(client, "250 silent.jvr.test");
      else if (verb == "DATA") {
        Say(client, "354 End data with <CR><LF>.<CR><LF>");
        data = true;
      } else if (verb == "QUIT") {
        Say(client, "221 Bye");
        return;
      } else
        Say(client, "250 OK");
    }
  }
}

}  // namespace jvr::test
