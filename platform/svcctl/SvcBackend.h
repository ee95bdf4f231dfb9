#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/svcctl/SvcTypes.h"

namespace jvr::svcctl {

// A request the service manager refused, with its reason.
class SvcError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one read of a service gives.
struct SvcState {
  TSvcStatus status = svsNotInstalled;
  TSvcRunType runType = srtDisabled;
  TSvcAccesses accesses;
  std::string displayName;
  std::string startName;
  std::filesystem::path home;  // the service's home folder (Connection.ini lives there)
  std::string program;         // the program's file name
  std::uint32_t waitHintMs = 0;
  std::uint32_t checkPoint = 0;
};

// One service manager. An object serves the thread that made it (an sd-bus connection serves one
// thread), so each thread makes its own. Service names are those of the administration programs
// ("srvJVRWebInSrvc"); a name that is no unit of this suite reads as not installed.
class SvcBackend {
 public:
  virtual ~SvcBackend() = default;

  // Not installed for an unknown service; empty when the manager cannot be read at all.
  [[nodiscard]] virtual std::optional<SvcState> Query(const std::string& name) = 0;
  // Each throws SvcError with the manager's reason when the request is refused.
  virtual void Start(const std::string& name) = 0;
  virtual void Stop(const std::string& name) = 0;
  virtual void SetRunType(const std::string& name, TSvcRunType runType) = 0;
};

// The service manager of this machine: systemd where it runs, else the process backend over the
// installed unit files.
[[nodiscard]] std::unique_ptr<SvcBackend> MakeSystemBackend();

}  // namespace jvr::svcctl
