#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace jvr::shell {

class ExporterLock;
class ExportPass;

// The mark of a step that runs inside ExportPass::Write. Every routine of the exporters that writes
// where another exporter of the database may be working (the package registry and its dates,
// repeats and confirmations, a package's lists and archive, its sealing, copy and mail) takes one,
// so none can be called outside a guarded step.
class Writing {
 public:
  Writing(const Writing&) = default;
  Writing& operator=(const Writing&) = delete;

 private:
  Writing() = default;
  friend class ExportPass;
  friend class ExporterLock;
};

// One export pass of an exporting service, bound to the hold of the export lock it began under
// (shell::MayExport). Each step that writes runs through Write, which checks the lock first: once its
// session was lost, even when it was taken again since, the pass writes nothing more. A pass bound
// to no lock (a service without one, the tests of a single step) runs every step.
class ExportPass {
 public:
  ExportPass() = default;
  ExportPass(std::shared_ptr<ExporterLock> lock, std::uint64_t hold) : lock_(std::move(lock)), hold_(hold) {}

  // Runs `step` (called with the Writing mark) when the pass may still write, and throws
  // ExportLockLost otherwise. While it runs the lock is not taken again, so a step is either wholly
  // before a new hold of the lock or refused.
  template <class Step>
  decltype(auto) Write(Step&& step) const {
    const Hold hold(lock_.get(), hold_);
    return std::forward<Step>(step)(Writing{});
  }

 private:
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
