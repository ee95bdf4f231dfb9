/*
 * Formats the status bar's panel texts and packs portal language ids into menu tags and back.
 */
#include "admin/web/main/MainPanels.h"

#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

std::array<std::string, 5> StatusPanelTexts(const StatusValues& values) {
  return {rstrServer + ": " + values.server, rstrUser + ": " + values.user, vrstrActiveSheme + ": " + values.scheme,
          rstrEmitent + ": " + values.emitentNumber, rstrBranch + ": " + values.filialNumber};
}

// For example, language 3 gives tag 768, and 768 / 256 gives 3 back; tags 0 to 255 give nothing.
int WebLanguageTag(int languageId) noexcept { return languageId * 256; }

std::optional<int> WebLanguageOfTag(int tag) noexcept {
  const int language = tag / 256;
  if (language == 0) return std::nullopt;
  return language;
}

}  // namespace jvr::webadmin
