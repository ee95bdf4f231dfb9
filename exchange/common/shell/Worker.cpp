#include "exchange/common/shell/Worker.h"

namespace jvr::shell {

ThreadWorker::~ThreadWorker() {
  Terminate();
  WaitFor();
}

void ThreadWorker::Start() {
  thread_ = std::thread([this] {
    try {
      Execute();
    } catch (const std::exception& e) {
      LogError(e.what());
    } catch (...) {
      LogError("unknown failure");
    }
  });
}

void ThreadWorker::Terminate() noexcept {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
  }
  wake_.notify_all();
}

void ThreadWorker::WaitFor() noexcept {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool ThreadWorker::Terminated() const noexcept {
  std::lock_guard lock(mutex_);
  return terminated_;
}

bool ThreadWorker::Sleep(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, duration, [this] { return terminated_; });
}

}  // namespace jvr::shell
