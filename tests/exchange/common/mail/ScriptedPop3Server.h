#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jvr::test {

// A small plain-text POP3 server on loopback for faults that a real server does not show: it can
// drop the connection in the middle of a RETR, and change the mailbox between two sessions.
// Sessions are served one after the other; deletions take effect at QUIT only.
class ScriptedPop3Server {
 public:
  struct Letter {
    std::string uid;
    std::string raw;  // with CR LF line ends
  };

  explicit ScriptedPop3Server(std::vector<Letter> letters);
  ~ScriptedPop3Server();
  ScriptedPop3Server(const ScriptedPop3Server&) = delete;
  ScriptedPop3Server& operator=(const ScriptedPop3Server&) = delete;

  [[nodiscard]] std::uint16_t port() const noexcept { return port_; }

  // In session 1 (counted from 1), "RETR n" sends half of the letter and closes the connection.
  void DropDuringRetr(int session, std::size_t number);
  // In that session, "RETR n" sends half of the letter and then says nothing more until the
  // client goes away or the server is destroyed.
  void StallDuringRetr(int session, std::size_t number);
  [[nodiscard]] bool Stalled() const noexcept { return stalled_; }

  // Runs before the given session starts (another client changing the mailbox).
  void BeforeSession(int session, std::function<void(std::vector<Letter>&)> change);

  // Every command received, as "<session>: <command>".
  [[nodiscard]] std::vector<std::string> Commands() const;
  // The unique ids still in the mailbox.
  [[nodiscard]] std::vector<std::string> RemainingUids() const;

 private:
  void Serve();
  void Session(int fd, int number);

  mutable std::mutex mutex_;
  std::vector<Letter> letters_;
  std::vector<std::string> commands_;
  int dropSession_ = 0;
  std::size_t dropNumber_ = 0;
  bool stall_ = false;
  std::atomic<bool> stalled_{false};
  int changeSession_ = 0;
  std::function<void(std::vector<Letter>&)> change_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace jvr::test
