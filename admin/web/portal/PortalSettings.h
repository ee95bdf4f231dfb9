#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::db {
class Session;
}

namespace jvr::admincommon {
struct SideParams;
}

namespace jvr::webadmin {

// How a portal parameter is kept and what the window shows for a stored text it cannot use.
enum class PortalParamKind {
  Text,      // a text (kept with "\u" escapes, as the database layer writes every text), shown decoded
  Secret,    // a password, kept as a text; a login that may not read it reads NULL
  Flag,      // "1" or "0"; on only for a stored whole number 1
  Number,    // a whole number within [min, max]; anything else shows the default
  Clamped,   // a whole number within [min, max]; one outside shows the nearest bound, none the default
  Port,      // up to five digits (0 to 65535) or empty; anything else shows empty
  Decimals,  // one of a list of counts; anything else shows the default
};

// One parameter of the portal settings, in the order they are stored.
struct PortalParamDef {
  std::string_view key;
  PortalParamKind kind;
  int def = 0;
  int min = 0;
  int max = 0;
  // Decimals: the counts offered.
  std::vector<std::string_view> list{};
};

// The 61 parameters in their order of storing.
[[nodiscard]] const std::vector<PortalParamDef>& PortalParams();
[[nodiscard]] const PortalParamDef& PortalParam(std::string_view key);

// The longest text a text parameter's edit accepts; its escaped form (up to six characters each)
// fits the database's parameter column.
inline constexpr int kPortalTextLength = 255;

// Every parameter as the window shows it: texts decoded, numbers as decimal text within their
// bounds (so what is shown is what OK stores).
using PortalValues = std::map<std::string, std::string, std::less<>>;

// The shown form of one stored text.
[[nodiscard]] std::string PortalShownValue(const PortalParamDef& def, const std::string& stored);
// The value written for one shown value (numbers without blanks; texts as shown).
[[nodiscard]] std::string PortalStoredValue(const PortalParamDef& def, const std::string& shown);

// Reads every parameter through `params`.
[[nodiscard]] PortalValues LoadPortalValues(const admincommon::SideParams& params);

// A letter template: 1 the feedback letter, 2 the letter with the temporary password, 3 the
// confirmation of access recovery; header and message as UTF-8 text.
struct LetterTemplate {
  int id = 0;
  int langId = 0;
  std::string header;
  std::string message;
};

// What OK stores.
struct PortalSettingsSave {
  PortalValues values;
  // Templates changed in the window, stored after the parameters.
  std::vector<LetterTemplate> templates;
  // The sort order of the portal's points: 0 by number, 1 by name.
  int sortType = 0;
  // Whether the session reads the portal's secrets. When it does not, the window showed them
  // empty, and an empty secret is not written (the stored one stays).
  bool secretsReadable = true;
};

// Stores the parameters in their order, then the templates, then the sort order, in one unit of
// work on `session` (the session `params` writes through). On failure nothing of it stays and the
// error is thrown again.
void SavePortalSettings(db::Session& session, const admincommon::SideParams& params, const PortalSettingsSave& save);

}  // namespace jvr::webadmin
