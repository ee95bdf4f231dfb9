#include "exchange/common/shell/Worker.h"

#include "exchange/common/settings/TdmConnection.h"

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
  stop_.request_stop();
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

bool ThreadWorker::WaitConnection(TdmConnection& connection) {
  while (!connection.Connected()) {
    if (Terminated()) return false;
    try {
      connection.Connect();
    } catch (const std::exception& e) {
      const auto& kept = connection.keptError();
      LogError(kept && !kept->message.empty() ? kept->message : std::string("Connection error: ") + e.what());
      if (!Sleep(std::chrono::milliseconds(2000))) return false;
    }
  }
  return true;
}

}  // namespace jvr::shell
