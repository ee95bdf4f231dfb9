#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "platform/svcctl/SvcBackend.h"

namespace jvr::svcctl {

// What a command shows while it waits, and how it sleeps. All members may stay empty.
struct SvcWaitHooks {
  // The wait window: opened once the request was accepted, closed when the wait ends (also on
  // an exception). `kind` is the pending state waited through (2 start, 3 stop, 6 pause, 5 continue).
  std::function<void(const std::string& displayName, std::uint32_t waitHintMs, TSvcStatus kind)> openWindow;
  std::function<void()> closeWindow;
  // Ends every 1-second step early when a stop is requested: the wait then gives up at once.
  std::stop_token stop;
  std::chrono::milliseconds step{1000};
};

// Machine names the computer; only the local one ("") is served, as the suite only controls the
// services of its own computer.

// The service's information; the defaults (not installed, disabled) when it cannot be read.
[[nodiscard]] TSvcInfo SvcGetInfo(SvcBackend& backend, const std::string& machine, const std::string& name);

// Throws SvcError when the manager refuses the change.
void SvcSetRunType(SvcBackend& backend, const std::string& machine, const std::string& name, TSvcRunType runType);

// Each issues its request and waits until the service is running (stopped for SvcStop). True when
// it got there; false when the wait gave up (the service's wait hint passed, its check point went
// back, its state could not be read, a stop was requested). A refused request throws SvcError
// without waiting and without a window. Pause and continue are never accepted here.
bool SvcStart(SvcBackend& backend, const std::string& machine, const std::string& name, const SvcWaitHooks& hooks = {});
bool SvcStop(SvcBackend& backend, const std::string& machine, const std::string& name, const SvcWaitHooks& hooks = {});
bool SvcPause(SvcBackend& backend, const std::string& machine, const std::string& name, const SvcWaitHooks& hooks = {});
bool SvcContinue(SvcBackend& backend, const std::string& machine, const std::string& name,
                 const SvcWaitHooks& hooks = {});

// The service's home folder, "/" and its program's file name (the callers take the folder of it
// for the service's Connection.ini); empty when the service is not found.
[[nodiscard]] std::string SvcExePath(SvcBackend& backend, const std::string& name);

}  // namespace jvr::svcctl
