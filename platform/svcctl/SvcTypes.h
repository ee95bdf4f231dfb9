#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace jvr::svcctl {

// State of a service. The ordinals 1 to 7 are the service managers' classic state codes, which
// the wait windows and the administration dialogs show by name.
enum TSvcStatus : int {
  svsNotInstalled = 0,
  svsStopped = 1,
  svsStartPending = 2,
  svsStopPending = 3,
  svsStarted = 4,
  svsContinuePending = 5,
  svsPausePending = 6,
  svsPaused = 7,
};

// Start type; the ordinals are the classic start-type codes. Only Auto, Manual and Disabled can be
// set here; Boot and System are shown but never chosen.
enum TSvcRunType : int { srtBoot = 0, srtSystem = 1, srtAuto = 2, srtManual = 3, srtDisabled = 4 };

enum TSvcAccess : int { scaStop = 0, scaPauseContinue = 1, scaShutdown = 2 };

// The controls a service accepts.
class TSvcAccesses {
 public:
  constexpr TSvcAccesses() noexcept = default;
  constexpr TSvcAccesses(std::initializer_list<TSvcAccess> items) noexcept {
    for (auto a : items) Include(a);
  }
  constexpr void Include(TSvcAccess a) noexcept { bits_ |= 1u << a; }
  [[nodiscard]] constexpr bool Has(TSvcAccess a) const noexcept { return (bits_ >> a) & 1u; }
  constexpr bool operator==(const TSvcAccesses&) const noexcept = default;

 private:
  unsigned bits_ = 0;
};

// Which name tables a controller's label, combo box and wait window use.
enum TSvcLabelSet : int { slsRussian = 0, slsEnglish = 1 };

struct TSvcInfo {
  TSvcRunType RunType = srtDisabled;
  TSvcStatus Status = svsNotInstalled;
  TSvcAccesses Accesses;
  std::string ExePath;
  std::string DisplayName;
  std::string StartName;
};

// The name tables ("Started" / "Запущена", "Auto" / "Авто", ...). A value outside the table
// gives an empty text.
[[nodiscard]] std::string_view StatusName(TSvcStatus status, TSvcLabelSet labels) noexcept;
[[nodiscard]] std::string_view RunTypeName(TSvcRunType runType, TSvcLabelSet labels) noexcept;

}  // namespace jvr::svcctl
