#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>

namespace jvr::service {

// A thread of a daemon that is asked to end and then joined. Derived classes put their loop into
// Execute, sleep through Sleep (which wakes up at once on Terminate) and test Terminated between
// steps. An exception that leaves Execute goes to Failed. Derived destructors must call WaitFor
// first: the thread may still be running one of their members.
class StoppableThread {
 public:
  StoppableThread() = default;
  virtual ~StoppableThread();
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;

  void Start();
  // Asks the thread to end; returns at once. Safe from any thread, also more than once.
  void Terminate() noexcept;
  // Returns when the thread has ended (at once when it never started or when called on itself).
  void WaitFor() noexcept;
  [[nodiscard]] bool Terminated() const noexcept;

 protected:
  virtual void Execute() = 0;
  // An exception left Execute; `what` is its message ("unknown failure" for one of no known type).
  virtual void Failed(std::string_view what) noexcept {}
  // Waits `duration` or until Terminate; false when terminated.
  bool Sleep(std::chrono::milliseconds duration);
  // Ended by Terminate: for waits inside longer calls (a mail pass, a send result).
  [[nodiscard]] std::stop_token StopToken() const noexcept { return stop_.get_token(); }

 private:
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool terminated_ = false;
  std::stop_source stop_;
};

}  // namespace jvr::service
