#pragma once

#include <filesystem>

#include "platform/svcctl/SvcBackend.h"
#include "platform/svcctl/UnitFile.h"

namespace jvr::svcctl {

// The service manager for machines without systemd (and for tests): each service is the program of
// its unit file, run detached (its own session) on its home folder with the unit's environment.
//
// - Running: some process holds the service's instance lock "<home>/.<unit>.lock" (read from
//   /proc/locks, never by taking the lock, which would make a service starting meanwhile fail).
// - Start and stop pending: the notify messages (READY=1, STOPPING=1) that a program started here
//   sends to a socket of this process, and the SIGTERM sent by Stop. A service started elsewhere
//   reads as Started while it holds its lock.
// - Start type: "<home>/service.ini" [SERVICE] RunType = Auto|Manual|Disabled; Manual when
//   missing. A Disabled service is not started.
// - Wait hints: the unit's TimeoutStartSec and TimeoutStopSec.
// The program's terminal output is appended to "<home>/.<unit>.out".
class ProcessBackend final : public SvcBackend {
 public:
  // `unitFolder` holds the units "JVRWebInSrvc.service", ...; a missing unit is not installed.
  explicit ProcessBackend(std::filesystem::path unitFolder);

  [[nodiscard]] std::optional<SvcState> Query(const std::string& name) override;
  void Start(const std::string& name) override;
  void Stop(const std::string& name) override;
  void SetRunType(const std::string& name, TSvcRunType runType) override;

 private:
  std::filesystem::path unitFolder_;

  struct Unit {
    std::string stem;
    UnitFile file;
  };
  [[nodiscard]] std::optional<Unit> FindUnit(const std::string& name) const;
};

// The process that holds a flock() on `file`, 0 when none does.
[[nodiscard]] pid_t LockHolder(const std::filesystem::path& file);

// [SERVICE] RunType of "<home>/service.ini".
[[nodiscard]] TSvcRunType ReadRunTypeFile(const std::filesystem::path& home);

}  // namespace jvr::svcctl
