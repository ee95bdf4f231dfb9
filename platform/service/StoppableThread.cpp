/*
 * Runs Execute on its own thread and turns any escaping exception into a Failed call. Terminate
 * sets the stop token and a mutex-guarded flag, then wakes Sleep's condition variable; WaitFor
 * joins the thread.
 */
#include "platform/service/StoppableThread.h"

#include <exception>

namespace jvr::service {

StoppableThread::~StoppableThread() {
  // Terminate comes first; otherwise the join would wait on a loop that was never asked to end.
  Terminate();
  WaitFor();
}

void StoppableThread::Start() {
  thread_ = std::thread([this] {
    try {
      Execute();
    } catch (const std::exception& e) {
      Failed(e.what());
    } catch (...) {
      Failed("unknown failure");
    }
  });
}

void StoppableThread::Terminate() noexcept {
  stop_.request_stop();
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
  }
  wake_.notify_all();
}

void StoppableThread::WaitFor() noexcept {
  // A thread joining itself would deadlock, so a call made from the thread returns at once.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool StoppableThread::Terminated() const noexcept {
  std::lock_guard lock(mutex_);
  return terminated_;
}

bool StoppableThread::Sleep(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // wait_for with a predicate answers the predicate's final value, true once terminated, hence the
  // negation; spurious wakeups are waited through.
  return !wake_.wait_for(lock, duration, [this] { return terminated_; });
}

}  // namespace jvr::service
