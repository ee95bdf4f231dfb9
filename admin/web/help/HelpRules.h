#pragma once

#include <array>
#include <string>

namespace jvr::webadmin {

// The decisions of the help texts, phrase translations and web names windows (no widgets).

// Ids up to this one are the portal's own help items: their name and modules stay as shipped and
// they are never deleted; administrators' items get ids above it.
inline constexpr int kLastShippedHelpId = 9999;
// The longest texts the windows accept, in typed characters (each stored as up to six).
inline constexpr int kHelpNameLength = 100;
inline constexpr int kHelpDescLength = 4000;
inline constexpr int kTranslationLength = 100;
inline constexpr int kSchemeNameLength = 50;
inline constexpr int kTermNameLength = 255;
// Scheme numbers a phrase id can tell apart (the id is type x 100 + number).
inline constexpr int kLastSchemeNumber = 99;

// The modules of a help item, in the order of its flags: YD, TQN, the bonus club.
using HelpModules = std::array<bool, 3>;

// "1" or "0" per module, in order.
[[nodiscard]] std::string HelpFlags(const HelpModules& modules);
// Character n of the stored flags being "1" checks module n; a missing character counts as "0".
[[nodiscard]] HelpModules HelpModulesOf(const std::string& flags);

[[nodiscard]] constexpr bool IsShippedHelpItem(int id) noexcept { return id <= kLastShippedHelpId; }

// What an item editor shows and takes (name and description decoded).
struct HelpItem {
  std::string name;
  std::string description;
  HelpModules modules{};
};

// The editor's OK: a name that is not blank once trimmed, and at least one module.
[[nodiscard]] bool HelpItemAcceptable(const HelpItem& item);
// Whether OK on the editor has anything to store.
[[nodiscard]] bool HelpItemChanged(const HelpItem& stored, const HelpItem& edited);
// Whether the database would take the change of an item: a shipped item keeps its name and modules.
[[nodiscard]] bool HelpChangeAllowed(int id, const HelpItem& stored, const HelpItem& edited);
// Delete is offered while the list is open, has rows and its current item is an administrator's.
[[nodiscard]] bool HelpDeleteOffered(bool listOpen, bool hasRows, int currentId);

// A scheme's phrase id; a number outside 0..99 would name another scheme's phrase and is refused
// (std::invalid_argument).
[[nodiscard]] int SchemePhraseId(int schemeType, int schemeNumber);

}  // namespace jvr::webadmin
