/*
 * Runs one service command on a worker thread and reports its result back to `host`'s thread. The
 * constructor starts a jthread that first takes the program-wide CommandLock, which a stop request
 * can cut short. It then builds SvcWaitHooks whose openWindow and closeWindow create and destroy a
 * TWaitThread, gets a backend from the factory and hands everything to RunSvcCommand.
 * RunSvcCommand maps the command onto SvcStart, SvcStop, SvcPause or SvcContinue, and NotReached
 * turns a failed start or stop into a text naming the wanted state and the actual one. The result
 * is queued to `finished` unless stop was requested. The destructor requests stop and joins.
 */
#include "ComUnits/svc/TSvcThreadControler.h"

#include <QMetaObject>
#include <QPointer>
#include <condition_variable>
#include <mutex>

#include "ComUnits/svc/TWaitThread.h"

namespace jvr::comunits {
namespace {

using namespace std::chrono_literals;
using namespace jvr::svcctl;

// The program-wide command lock, taken so that a stop request ends the waiting for it too.
class CommandLock {
 public:
  // A function-local static, built on first use; every controller in the program shares this one
  // instance.
  static CommandLock& Instance() {
    static CommandLock lock;
    return lock;
  }
  bool Acquire(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The predicate form returns false when the stop token fires while busy_ is still set; busy_
    // is then left untouched and the caller must not call Release.
    if (!wake_.wait(lock, stop, [this] { return !busy_; })) return false;
    busy_ = true;
    return true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    // Notifies after the mutex is dropped; every waiter wakes, the first to relock sees busy_
    // false and sets it, the rest wait again.
    wake_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any wake_;
  // Guarded by mutex_; true while a command holds the lock.
  bool busy_ = false;
};

// Reads the state afresh after the failure; an empty answer from Query is reported as
// svsNotInstalled, and names are always English whatever label set the window uses.
std::string NotReached(const std::string& name, SvcBackend& backend, TSvcStatus target) {
  const auto state = backend.Query(name);
  const TSvcStatus now = state ? state->status : svsNotInstalled;
  return "The service \"" + name + "\" did not reach the state \"" + std::string(StatusName(target, slsEnglish)) +
         "\"; it is \"" + std::string(StatusName(now, slsEnglish)) + "\"";
}

// Waits on a private mutex and condition that nothing notifies, so only the timeout or the stop
// token ends it. The predicate is always false: true only when the full time passed without a
// stop.
bool Pause(std::stop_token stop, std::chrono::milliseconds time) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  return !wake.wait_for(lock, stop, time, [] { return false; }) && !stop.stop_requested();
}

}  // namespace

std::string RunSvcCommand(SvcBackend& backend, SvcCommand command, const std::string& name, const SvcWaitHooks& hooks) {
  try {
    switch (command) {
      case scStart:
        // Empty text on success, otherwise the reached state as text.
        return SvcStart(backend, "", name, hooks) ? std::string() : NotReached(name, backend, svsStarted);
      case scStop:
        return SvcStop(backend, "", name, hooks) ? std::string() : NotReached(name, backend, svsStopped);
      // For pause and continue the call's answer is discarded, so only an exception produces error
      // text.
      case scPause:
        (void)SvcPause(backend, "", name, hooks);
        return {};
      case scContinue:
        (void)SvcContinue(backend, "", name, hooks);
        return {};
      case scRestart:
        if (!SvcStop(backend, "", name, hooks)) return NotReached(name, backend, svsStopped);
        // A stop during the half-second gap ends the restart with empty text and no start; the
        // thread then skips the callback because stop is set.
        if (!Pause(hooks.stop, 500ms)) return {};
        return SvcStart(backend, "", name, hooks) ? std::string() : NotReached(name, backend, svsStarted);
    }
    // Reached only for a value outside the five enumerators, since the switch has no default.
    return "Unknown service command " + std::to_string(command);
  } catch (const std::exception& e) {
    // Exceptions from the Svc calls or from NotReached's Query become their what() text.
    return e.what();
  }
}

TSvcThreadControler::TSvcThreadControler(QObject* host, SvcCommand command, std::string serviceName,
                                         TSvcLabelSet labelSet, SvcBackendFactory backends, Finished finished) {
  // Every input is moved or copied into the lambda, so the caller's objects may go once the
  // constructor returns.
  thread_ = std::jthread([this, host, command, name = std::move(serviceName), labelSet, backends = std::move(backends),
                          finished = std::move(finished)](std::stop_token stop) {
    std::string error;
    // When Acquire fails because of a stop, the command is skipped and error stays empty.
    if (CommandLock::Instance().Acquire(stop)) {
      std::unique_ptr<TWaitThread> window;
      SvcWaitHooks hooks;
      hooks.stop = stop;
      // `window` lives on this thread; opening again replaces the previous TWaitThread, whose
      // destructor queues the closing of its own window only.
      hooks.openWindow = [&](const std::string& displayName, std::uint32_t hint, TSvcStatus kind) {
        window = std::make_unique<TWaitThread>(host, displayName, hint, kind, labelSet);
      };
      hooks.closeWindow = [&] { window.reset(); };
      try {
        // The backend is made on this thread for this run; a throwing factory is caught below like
        // a failing command.
        auto backend = backends();
        error = RunSvcCommand(*backend, command, name, hooks);
      } catch (const std::exception& e) {
        error = e.what();
      }
      // Reset before Release so this window's closing is queued before the next command can open
      // one.
      window.reset();
      CommandLock::Instance().Release();
    }
    // The queued lambda holds copies of finished, command and error, not `this`, so it can run
    // after the controller is gone.
    if (!stop.stop_requested()) {
      QMetaObject::invokeMethod(
          host, [finished, command, error] { finished(command, error); }, Qt::QueuedConnection);
    }
    // Set after the callback is queued or skipped, so Done() true means the thread's work is over.
    done_ = true;
  });
}

// request_stop ends the lock wait, the restart pause and any hook that watches the token; join
// then blocks until the lambda returns, which keeps the captured `this` valid throughout.
TSvcThreadControler::~TSvcThreadControler() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace jvr::comunits
