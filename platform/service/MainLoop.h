#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace jvr::service {

// The main loop of a daemon: reads SIGTERM, SIGINT and SIGHUP through a signalfd and runs the
// tasks that other threads post to the main thread, one after the other, in the order posted.
//
// Make it on the main thread before any other thread starts: it blocks those signals in the
// calling thread, and threads started later inherit the mask, so the signals reach only the loop.
class MainLoop {
 public:
  MainLoop();
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Queues a task for the main thread; safe from any thread, also after the loop ended (the task
  // is then dropped).
  void Post(std::function<void()> task);

  // Ends Run() with `exitCode` once the task running now (if any) returns; safe from any thread.
  // The first code given wins.
  void Quit(int exitCode) noexcept;

  // Serves signals and tasks until Quit; answers the exit code. `onStopSignal` runs on the main
  // thread for SIGTERM and SIGINT (each time one arrives; the receiver decides what a second one
  // means); SIGHUP is read and ignored.
  int Run(const std::function<void(int signal)>& onStopSignal);

 private:
  int signalFd_ = -1;
  int eventFd_ = -1;
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
  std::optional<int> exitCode_;
  bool ended_ = false;

  void Wake() noexcept;
};

}  // namespace jvr::service
