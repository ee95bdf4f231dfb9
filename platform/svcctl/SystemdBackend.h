#pragma once

#include <filesystem>
#include <string>

#include "platform/svcctl/SvcBackend.h"

struct sd_bus;

namespace jvr::svcctl {

// The units' states as systemd reports them, mapped to the classic states:
//   a queued start job or "activating" -> Start pending; a stop job or "deactivating" -> Stop
//   pending; "active" or "reloading" -> Started; "inactive" or "failed" -> Stopped; a unit that is
//   not found -> Not installed.
//   Unit file "enabled" -> Auto, "masked" -> Disabled, anything else -> Manual.
[[nodiscard]] TSvcStatus StatusOfUnit(std::string_view loadState, std::string_view activeState,
                                      std::string_view jobType);
[[nodiscard]] TSvcRunType RunTypeOfUnitFile(std::string_view unitFileState);
// The word that jvr-svc-runtype takes ("auto", "manual", "disabled"); empty for Boot and System.
[[nodiscard]] std::string RunTypeWordOf(TSvcRunType runType);

// systemd through sd-bus, on a system-bus connection of its own (one per thread). Start and stop
// go to systemd directly (polkit lets the admin group manage the suite's units); start-type
// changes run the helper "jvr-svc-runtype UNIT auto|manual|disabled" through pkexec, as polkit
// cannot tell one unit from another for them.
class SystemdBackend final : public SvcBackend {
 public:
  // Throws SvcError when the system bus cannot be reached.
  explicit SystemdBackend(std::filesystem::path runTypeHelper = "/usr/libexec/jvr/jvr-svc-runtype");
  ~SystemdBackend() override;
  SystemdBackend(const SystemdBackend&) = delete;
  SystemdBackend& operator=(const SystemdBackend&) = delete;

  [[nodiscard]] std::optional<SvcState> Query(const std::string& name) override;
  void Start(const std::string& name) override;
  void Stop(const std::string& name) override;
  void SetRunType(const std::string& name, TSvcRunType runType) override;

 private:
  sd_bus* bus_ = nullptr;
  std::filesystem::path helper_;

  void Call(const char* method, const std::string& unit, const std::string& name);
};

}  // namespace jvr::svcctl
