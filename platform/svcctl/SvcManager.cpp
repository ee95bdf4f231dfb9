/*
 * Carries out the administration commands over a SvcBackend, for the local computer only.
 * SvcGetInfo turns an unreadable or unknown service into the default TSvcInfo instead of throwing.
 * SvcStart and SvcStop read the display name, send the request (which may throw), then call
 * WaitFor, which polls Query once per step with a wait window kept open by WaitWindow until the
 * wait ends.
 */
#include "platform/svcctl/SvcManager.h"

#include <condition_variable>
#include <mutex>

namespace jvr::svcctl {
namespace {

// The empty name is the local computer.
void RequireLocal(const std::string& machine) {
  if (!machine.empty()) throw SvcError("Services of another computer (\"" + machine + "\") cannot be controlled");
}

// Sleeps one step; false when a stop was requested before or during it.
bool Sleep(const SvcWaitHooks& hooks) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  // The predicate never holds, so the wait ends only when the step times out or the stop token
  // fires; the stop_requested check then decides the result.
  return !wake.wait_for(lock, hooks.stop, hooks.step, [] { return false; }) && !hooks.stop.stop_requested();
}

// Opens the window on construction and closes it on destruction, so it also closes when Query
// throws; it holds a reference, so the hooks must outlive it.
class WaitWindow {
 public:
  WaitWindow(const SvcWaitHooks& hooks, const std::string& displayName, std::uint32_t hint, TSvcStatus kind)
      : hooks_(hooks) {
    if (hooks_.openWindow) hooks_.openWindow(displayName, hint, kind);
  }
  ~WaitWindow() {
    if (hooks_.closeWindow) hooks_.closeWindow();
  }
  WaitWindow(const WaitWindow&) = delete;
  WaitWindow& operator=(const WaitWindow&) = delete;

 private:
  const SvcWaitHooks& hooks_;
};

// The wait after an accepted request: one step at a time until the target state, giving up when
// the accumulated sleep reaches the latest wait hint or the check point goes back.
bool WaitFor(SvcBackend& backend, const std::string& name, TSvcStatus target, TSvcStatus kind,
             const std::string& displayName, const SvcWaitHooks& hooks) {
  auto state = backend.Query(name);
  // An unreadable state returns false before any window opens.
  if (!state) return false;
  WaitWindow window(hooks, displayName, state->waitHintMs, kind);
  std::uint64_t elapsed = 0;
  while (state->status != target) {
    if (!Sleep(hooks)) break;
    // Both backends here leave checkPoint at 0, so with them this test never ends the wait.
    const std::uint32_t checkPoint = state->checkPoint;
    auto next = backend.Query(name);
    if (!next) break;
    state = std::move(next);
    if (state->checkPoint < checkPoint) break;
    // Only slept steps are counted. With a 3000 ms hint and 1000 ms steps, the third query still
    // short of the target ends the wait; a hint of 0 ends it after the first step.
    elapsed += static_cast<std::uint64_t>(hooks.step.count());
    if (elapsed >= state->waitHintMs) break;
  }
  // Reaching the target on the last query still counts as success.
  return state->status == target;
}

}  // namespace

TSvcInfo SvcGetInfo(SvcBackend& backend, const std::string& machine, const std::string& name) {
  TSvcInfo info;
  // A remote machine gives the defaults here rather than the throw RequireLocal makes.
  if (!machine.empty()) return info;
  std::optional<SvcState> state;
  try {
    state = backend.Query(name);
  } catch (const std::exception&) {
    return info;
  }
  if (!state || state->status == svsNotInstalled) return info;
  info.Status = state->status;
  info.RunType = state->runType;
  info.Accesses = state->accesses;
  info.DisplayName = state->displayName;
  info.StartName = state->startName;
  // ExePath is the home folder joined with the program's file name.
  if (!state->program.empty()) info.ExePath = (state->home / state->program).string();
  return info;
}

void SvcSetRunType(SvcBackend& backend, const std::string& machine, const std::string& name, TSvcRunType runType) {
  RequireLocal(machine);
  backend.SetRunType(name, runType);
}

bool SvcStart(SvcBackend& backend, const std::string& machine, const std::string& name, const SvcWaitHooks& hooks) {
  RequireLocal(machine);
  // Read only for the window's display name; an unknown service gives an empty name, and Start
  // then throws.
  const TSvcInfo info = SvcGetInfo(backend, machine, name);
  backend.Start(name);
  return WaitFor(backend, name, svsStarted, svsStartPending, info.DisplayName, hooks);
}

bool SvcStop(SvcBackend& backend, const std::string& machine, const std::string& name, const SvcWaitHooks& hooks) {
  RequireLocal(machine);
  const TSvcInfo info = SvcGetInfo(backend, machine, name);
  backend.Stop(name);
  return WaitFor(backend, name, svsStopped, svsStopPending, info.DisplayName, hooks);
}

// The remote-machine error wins over the refusal.
bool SvcPause(SvcBackend&, const std::string& machine, const std::string& name, const SvcWaitHooks&) {
  RequireLocal(machine);
  throw SvcError("The service \"" + name + "\" does not accept pause");
}

bool SvcContinue(SvcBackend&, const std::string& machine, const std::string& name, const SvcWaitHooks&) {
  RequireLocal(machine);
  throw SvcError("The service \"" + name + "\" does not accept continue");
}

std::string SvcExePath(SvcBackend& backend, const std::string& name) { return SvcGetInfo(backend, {}, name).ExePath; }

}  // namespace jvr::svcctl
