/*
 * Maps the status and start-type ordinals to display names, indexed first by label set (0 Russian,
 * 1 English) and then by ordinal.
 */
#include "platform/svcctl/SvcTypes.h"

#include <array>

namespace jvr::svcctl {
namespace {

// Index: [label set][ordinal].
constexpr std::array<std::array<std::string_view, 8>, 2> kStatusNames{{
    {"Не установлена", "Остановлена", "Запускается", "Останавливается", "Запущена", "Запускается", "Приостанавливается",
     "Приостановлена"},
    {"Not Installed", "Stopped", "Start pending", "Stop pending", "Started", "Continue pending", "Pause pending",
     "Paused"},
}};

// Boot and System have the same label in both sets.
constexpr std::array<std::array<std::string_view, 5>, 2> kRunTypeNames{{
    {"Boot", "System", "Авто", "Вручную", "Отключено"},
    {"Boot", "System", "Auto", "Manual", "Disabled"},
}};

}  // namespace

std::string_view StatusName(TSvcStatus status, TSvcLabelSet labels) noexcept {
  // Checks both indexes before indexing, so an out-of-range value gives an empty view instead of
  // reading past the table.
  if (labels < 0 || labels > 1 || status < 0 || status > 7) return {};
  return kStatusNames[labels][status];
}

std::string_view RunTypeName(TSvcRunType runType, TSvcLabelSet labels) noexcept {
  if (labels < 0 || labels > 1 || runType < 0 || runType > 4) return {};
  return kRunTypeNames[labels][runType];
}

}  // namespace jvr::svcctl
