/*
 * Holds the widget-free rules of the help windows. They convert module flags to and from strings,
 * validate and compare edited items, guard shipped items and form scheme phrase ids.
 */
#include "admin/web/help/HelpRules.h"

#include <stdexcept>

#include <QString>

namespace jvr::webadmin {

std::string HelpFlags(const HelpModules& modules) {
  std::string flags;
  for (const bool on : modules) flags += on ? '1' : '0';
  return flags;
}

HelpModules HelpModulesOf(const std::string& flags) {
  HelpModules modules{};
  // Extra characters are ignored: "1" gives {true, false, false} and "0110" gives {false, true,
  // true}.
  for (std::size_t i = 0; i < modules.size(); ++i) modules[i] = i < flags.size() && flags[i] == '1';
  return modules;
}

bool HelpItemAcceptable(const HelpItem& item) {
  const bool anyModule = item.modules[0] || item.modules[1] || item.modules[2];
  return anyModule && !QString::fromStdString(item.name).trimmed().isEmpty();
}

bool HelpItemChanged(const HelpItem& stored, const HelpItem& edited) {
  return stored.name != edited.name || stored.description != edited.description || stored.modules != edited.modules;
}

bool HelpChangeAllowed(int id, const HelpItem& stored, const HelpItem& edited) {
  // A shipped item may change only its description: a new name is refused for id 9999 but allowed
  // for id 10000.
  return !IsShippedHelpItem(id) || (stored.name == edited.name && stored.modules == edited.modules);
}

bool HelpDeleteOffered(bool listOpen, bool hasRows, int currentId) {
  return listOpen && hasRows && !IsShippedHelpItem(currentId);
}

int SchemePhraseId(int schemeType, int schemeNumber) {
  if (schemeNumber < 0 || schemeNumber > kLastSchemeNumber) {
    throw std::invalid_argument("scheme number " + std::to_string(schemeNumber) + " lies outside 0 to 99");
  }
  // Type 2 with number 7 gives 207; number 100 would give 300, the id of type 3 with number 0.
  return schemeType * 100 + schemeNumber;
}

}  // namespace jvr::webadmin
