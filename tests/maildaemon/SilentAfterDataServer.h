#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace jvr::test {

// A plain SMTP server on loopback that takes every letter up to its end and then closes the
// connection without an answer: the client cannot know whether the letter arrived.
class SilentAfterDataServer {
 public:
  SilentAfterDataServer();
  ~SilentAfterDataServer();
  SilentAfterDataServer(const SilentAfterDataServer&) = delete;
  SilentAfterDataServer& operator=(const SilentAfterDataServer&) = delete;

  [[nodiscard]] std::uint16_t port() const noexcept { return port_; }
  // Letters whose whole text came in.
  [[nodiscard]] int letters() const noexcept { return letters_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<int> letters_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;

  void Serve();
  void Session(int client);
};

}  // namespace jvr::test
