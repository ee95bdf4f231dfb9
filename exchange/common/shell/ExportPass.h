#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace jvr::settings {
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::shell {

class ExporterLock;
class ExportPass;
struct WorkerContext;

// The mark of a step that runs inside ExportPass::Write, made only there, after the pass found its
// export lock still held. Every routine of the exporters that writes where another exporter of the
// database may be working (the package registry and its dates, repeats and confirmations, a
// package's lists and archive, its sealing, copy and mail) takes one, so none can be called outside
// a checked step. It lives as long as its step: it cannot be copied, moved or pointed to, only
// handed on by reference to the routines the step calls.
class Writing {
 public:
  Writing(const Writing&) = delete;
  Writing(Writing&&) = delete;
  Writing& operator=(const Writing&) = delete;
  Writing& operator=(Writing&&) = delete;
  const Writing* operator&() const = delete;

 private:
  Writing() = default;
  friend class ExportPass;
  friend class ExporterLock;
};

// One export pass of an exporting service, bound to the hold of the export lock it began under.
// Each step that writes runs through Write, which checks the lock first: once its session was lost,
// even when it was taken again since, the pass writes nothing more. A pass is made only by
// MayExport and StartUpPass (ExporterLock.h), under the lock; there is no pass of no lock in the
// services (the tests of single steps make theirs with UncheckedPassForTests, in the tests' kit).
class ExportPass {
 public:
  // Runs `step` (called with the Writing mark) when the pass may still write, and throws
  // ExportLockLost otherwise. While it runs the lock is not taken again, so a step is either wholly
  // before a new hold of the lock or refused.
  template <class Step>
  decltype(auto) Write(Step&& step) const {
    const Hold hold(lock_.get(), hold_);
    return std::forward<Step>(step)(Writing{});
  }

 private:
  ExportPass(std::shared_ptr<ExporterLock> lock, std::uint64_t hold) : lock_(std::move(lock)), hold_(hold) {}
  friend std::optional<ExportPass> MayExport(const WorkerContext& context, settings::TdmConnection& connection);
  friend std::optional<ExportPass> StartUpPass(const std::shared_ptr<ExporterLock>& lock);
  friend struct UncheckedPassForTests;

  class Hold {
   public:
    Hold(ExporterLock* lock, std::uint64_t hold);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    void Release() noexcept;

    ExporterLock* lock_ = nullptr;
    bool outer_ = false;  // the outermost step of this thread: it holds the lock's steps open
  };

  std::shared_ptr<ExporterLock> lock_;
  std::uint64_t hold_ = 0;
};

}  // namespace jvr::shell
