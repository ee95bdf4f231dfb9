#include <systemd/sd-daemon.h>

#include "platform/svcctl/ProcessBackend.h"
#include "platform/svcctl/SystemdBackend.h"

namespace jvr::svcctl {

std::unique_ptr<SvcBackend> MakeSystemBackend() {
  if (sd_booted() > 0) return std::make_unique<SystemdBackend>();
  // Machines without systemd keep the suite's units where systemd would read them.
  return std::make_unique<ProcessBackend>("/usr/lib/systemd/system");
}

}  // namespace jvr::svcctl
