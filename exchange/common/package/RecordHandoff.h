#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "exchange/common/package/AbstractMapper.h"

namespace jvr::package {

// Lends records of type R to a sink on a thread of its own, a batch at a time, while the caller
// fills the next batch: a list's rows are read and mapped on one thread and written out on the
// other. The records belong to the handoff; the caller fills each in place through Next(). The
// sink's first failure is thrown by the next Next() or by Finish(), and nothing more reaches it.
// A list shorter than one batch never starts the thread.
template <class R>
class RecordHandoff {
 public:
  static constexpr std::size_t kBatch = 256;

  explicit RecordHandoff(const RecordSink& sink) : sink_(sink) {
    for (auto& batch : batches_) batch.resize(kBatch);
  }
  ~RecordHandoff() { Stop(); }
  RecordHandoff(const RecordHandoff&) = delete;
  RecordHandoff& operator=(const RecordHandoff&) = delete;

  // The record to fill next, blank.
  R& Next() {
    if (filled_ == kBatch) HandOver();
    R& record = batches_[current_][filled_++];
    record = R();
    return record;
  }

  // Every record filled has reached the sink when this returns.
  void Finish() {
    if (!thread_.joinable()) {
      for (std::size_t i = 0; i < filled_; ++i) sink_(batches_[current_][i]);
      filled_ = 0;
      return;
    }
    if (filled_ > 0) HandOver();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || (!pending_ && !busy_); });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  struct Batch {
    std::size_t index;
    std::size_t count;
  };

  const RecordSink& sink_;
  std::array<std::vector<R>, 2> batches_;
  std::size_t current_ = 0;  // the batch being filled
  std::size_t filled_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Batch> pending_;  // handed over, not yet taken
  bool busy_ = false;             // the thread is lending a batch
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;

  // Waits until the other batch is free, hands this one over and goes on with the other.
  void HandOver() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    changed_.wait(lock, [this] { return failure_ || (!pending_ && !busy_); });
    if (failure_) std::rethrow_exception(failure_);
    pending_ = Batch{current_, filled_};
    lock.unlock();
    changed_.notify_all();
    current_ = 1 - current_;
    filled_ = 0;
  }

  void Run() {
    for (;;) {
      Batch batch;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || pending_; });
        if (stopping_) return;
        batch = *pending_;
        pending_.reset();
        busy_ = true;
      }
      std::exception_ptr failure;
      try {
        for (std::size_t i = 0; i < batch.count; ++i) sink_(batches_[batch.index][i]);
      } catch (...) {
        failure = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        busy_ = false;
        if (failure) failure_ = failure;
      }
      changed_.notify_all();
    }
  }

  void Stop() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
};

}  // namespace jvr::package
