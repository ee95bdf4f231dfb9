#pragma once

#include <array>
#include <optional>
#include <string>

namespace jvr::webadmin {

// The status bar's five panels, each its label, ": " and the value: server, user, active schema,
// emitent number and filial number.
struct StatusValues {
  std::string server;
  std::string user;
  std::string scheme;
  std::string emitentNumber;
  std::string filialNumber;
};
[[nodiscard]] std::array<std::string, 5> StatusPanelTexts(const StatusValues& values);

// The portal's languages in their menu: an item's tag is the language id times 256. A tag whose
// quotient by 256 is 0 names no language (clicking it does nothing).
[[nodiscard]] int WebLanguageTag(int languageId) noexcept;
[[nodiscard]] std::optional<int> WebLanguageOfTag(int tag) noexcept;

}  // namespace jvr::webadmin
