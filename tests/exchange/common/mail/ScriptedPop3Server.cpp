/*
 * Runs a minimal POP3 server on a loopback port in a background thread, serving one connection at
 * a time from a shared list of letters. Each session copies the list, marks deletions in a local
 * set of message numbers, and writes the survivors back only on QUIT, so a session that ends any
 * other way leaves the mailbox as it was. Test code sets fault hooks under the mutex: a cut or
 * stalled RETR, or a change to the list before a given session. The serving thread reads them at
 * session start and at each RETR. Received commands and remaining uids are read back under the
 * same mutex.
 */
#include "tests/exchange/common/mail/ScriptedPop3Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <stdexcept>

namespace jvr::test {

namespace {

// Loops because one send may write only part of the text. On an error or a closed peer it stops
// quietly and leaves the rest unsent. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
void SendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// One command line, or empty when the peer went away.
std::string ReadLine(int fd, std::string& buffer) {
  // Bytes past the first line end stay in buffer for the next call: a buffer holding "USER
  // a\r\nPA" yields "USER a" and keeps "PA". A blank command line also comes back empty, so the
  // caller treats it like a closed peer.
  while (true) {
    const auto end = buffer.find("\r\n");
    if (end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 2);
      return line;
    }
    char chunk[1024];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return {};
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

// Prepares a letter for a RETR reply: a line starting with a dot gets one more, so ".x" is sent as
// "..x". Every line is ended with CR LF, whether the source used CR LF or bare LF, and a last line
// without an end still gets one.
std::string DotStuffed(const std::string& raw) {
  std::string out;
  std::istringstream in(raw);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '.') out += '.';
    out += line + "\r\n";
  }
  return out;
}

}  // namespace

ScriptedPop3Server::ScriptedPop3Server(std::vector<Letter> letters) : letters_(std::move(letters)) {
  // addr is zeroed, so bind takes port 0 and the kernel picks a free port, which getsockname reads
  // back below.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 4) != 0)
    throw std::runtime_error("scripted POP3 server: cannot listen");
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, once the listener and port_ exist, because Serve uses both.
  thread_ = std::thread([this] { Serve(); });
}

ScriptedPop3Server::~ScriptedPop3Server() {
  // Serve's accept poll and the stall loop in Session both check stop_ every 50 ms.
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

// Applies to any later RETR of that message number in that session. Sessions are counted from 1,
// so the default of 0 matches none.
void ScriptedPop3Server::DropDuringRetr(int session, std::size_t number) {
  std::lock_guard lock(mutex_);
  dropSession_ = session;
  dropNumber_ = number;
}

// Matches the same way as DropDuringRetr. stall_ makes the server keep the connection open after
// the half letter instead of closing it.
void ScriptedPop3Server::StallDuringRetr(int session, std::size_t number) {
  std::lock_guard lock(mutex_);
  dropSession_ = session;
  dropNumber_ = number;
  stall_ = true;
}

// Only one hook is kept. It runs on the serving thread, under the mutex, on the shared list just
// before that session copies it.
void ScriptedPop3Server::BeforeSession(int session, std::function<void(std::vector<Letter>&)> change) {
  std::lock_guard lock(mutex_);
  changeSession_ = session;
  change_ = std::move(change);
}

std::vector<std::string> ScriptedPop3Server::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<std::string> ScriptedPop3Server::RemainingUids() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> uids;
  for (const Letter& l : letters_) uids.push_back(l.uid);
  return uids;
}

void ScriptedPop3Server::Serve() {
  int session = 0;
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // On a timeout or an interrupted poll the loop comes round again to recheck stop_.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Sessions are numbered 1, 2, … in the order they are accepted. A further connection waits in
    // the listen backlog until this one ends.
    Session(fd, ++session);
    ::close(fd);
  }
}

void ScriptedPop3Server::Session(int fd, int number) {
  std::vector<Letter> box;
  {
    std::lock_guard lock(mutex_);
    if (changeSession_ == number && change_) change_(letters_);
    // From here on the session works only on its own copy, so changes to letters_ made later do
    // not show until the next session.
    box = letters_;
  }
  std::set<std::size_t> deleted;
  std::string buffer;
  SendAll(fd, "+OK scripted POP3 ready\r\n");
  while (true) {
    const std::string line = ReadLine(fd, buffer);
    if (line.empty()) return;  // the client went away: deletions are dropped
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(std::to_string(number) + ": " + line);
    }
    std::istringstream in(line);
    std::string command;
    std::size_t arg = 0;
    in >> command;
    // For "RETR 3", command is "RETR" and arg is 3. "STAT", or an argument that is not a number,
    // leaves hasArg false.
    const bool hasArg = static_cast<bool>(in >> arg);
    // Message numbers are 1-based and refer to this session's copy, so "DELE 0", a number past the
    // end, or one already deleted in this session all count as invalid.
    const bool valid = hasArg && arg >= 1 && arg <= box.size() && !deleted.contains(arg);
    if (command == "USER" || command == "PASS" || command == "NOOP") {
      SendAll(fd, "+OK\r\n");
    } else if (command == "STAT") {
      SendAll(fd, "+OK " + std::to_string(box.size()) + " 0\r\n");
    } else if (command == "LIST" || command == "UIDL") {
      // LIST gives the raw letter size in bytes, measured before dot-stuffing; UIDL gives the
      // stored uid.
      auto item = [&](std::size_t i) {
        return std::to_string(i) + " " + (command == "LIST" ? std::to_string(box[i - 1].raw.size()) : box[i - 1].uid);
      };
      if (hasArg) {
        SendAll(fd, valid ? "+OK " + item(arg) + "\r\n" : "-ERR no such message\r\n");
      } else {
        // Deleted messages are left out, but the others keep their original numbers.
        std::string out = "+OK\r\n";
        for (std::size_t i = 1; i <= box.size(); ++i)
          if (!deleted.contains(i)) out += item(i) + "\r\n";
        SendAll(fd, out + ".\r\n");
      }
    } else if (command == "RETR") {
      if (!valid) {
        SendAll(fd, "-ERR no such message\r\n");
        continue;
      }
      const std::string body = DotStuffed(box[arg - 1].raw);
      bool drop = false;
      bool stall = false;
      {
        std::lock_guard lock(mutex_);
        // Read at each RETR, so a hook set while the session is running still takes effect.
        drop = dropSession_ == number && dropNumber_ == arg;
        stall = stall_;
      }
      if (drop) {
        // Sends the +OK line and the first half of the stuffed body but never the closing dot, so
        // the client sees a letter cut short.
        SendAll(fd, "+OK\r\n" + body.substr(0, body.size() / 2));
        if (stall) {
          // stalled_ is atomic, so the test thread can poll Stalled() without taking the mutex.
          stalled_ = true;
          char byte;
          while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            // A readable socket with nothing to peek means the peer has closed. MSG_PEEK leaves
            // any command bytes that did arrive unread.
            if (::poll(&p, 1, 50) > 0 && ::recv(fd, &byte, 1, MSG_PEEK) <= 0) break;  // the client left
          }
        }
        // Returning without QUIT throws away this session's deletions.
        return;
      }
      SendAll(fd, "+OK\r\n" + body + ".\r\n");
    } else if (command == "DELE") {
      if (!valid) {
        SendAll(fd, "-ERR no such message\r\n");
        continue;
      }
      deleted.insert(arg);
      SendAll(fd, "+OK\r\n");
    } else if (command == "RSET") {
      // Undeletes every message marked in this session.
      deleted.clear();
      SendAll(fd, "+OK\r\n");
    } else if (command == "QUIT") {
      std::lock_guard lock(mutex_);
      std::vector<Letter> kept;
      for (std::size_t i = 1; i <= box.size(); ++i)
        if (!deleted.contains(i)) kept.push_back(box[i - 1]);
      // The only place where a session's deletions reach the shared list: it becomes this
      // session's copy minus the deleted messages.
      letters_ = kept;
      SendAll(fd, "+OK bye\r\n");
      return;
    } else {
      SendAll(fd, "-ERR unknown command\r\n");
    }
  }
}

}  // namespace jvr::test
