#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace jvr::test {

// A plain SMTP server on loopback that takes every letter up to its end and then closes the
// connection without an answer: the client cannot know whether the letter arrived. Made with
// `answerOnRelease`, it holds the answer to the end of each letter instead until Release() and then
// answers "250 OK", so a test can act while a letter is on its way.
class SilentAfterDataServer {
 public:
  explicit SilentAfterDataServer(bool answerOnRelease = false);
  ~SilentAfterDataServer();
  SilentAfterDataServer(const SilentAfterDataServer&) = delete;
  SilentAfterDataServer& operator=(const SilentAfterDataServer&) = delete;

  [[nodiscard]] std::uint16_t port() const noexcept { return port_; }
  // Letters whose whole text came in.
  [[nodiscard]] int letters() const noexcept { return letters_; }
  // From now on the letters are answered (with answerOnRelease).
  void Release() noexcept { released_ = true; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<int> letters_{0};
  std::atomic<bool> stop_{false};
  const bool answerOnRelease_;
  std::atomic<bool> released_{false};
  std::thread thread_;

  void Serve();
  void Session(int client);
};

}  // namespace jvr::test
