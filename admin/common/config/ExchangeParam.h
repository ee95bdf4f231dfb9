#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "exchange/common/settings/ExchangeKeys.h"

namespace jvr::admincommon {

// How an exchange parameter is kept as database text (the table of exchange parameters,
// kExchangeKeys, says it of each). A flag may fill a whole-number member: 1 on, 0 off.
using ParamKind = settings::StoredKind;

// The member of a program's settings record that one parameter fills.
using ParamField = std::variant<int*, bool*, std::string*>;

// One database parameter of a settings record: its key, the default the load takes for a missing
// or empty text (and for one that cannot be read), how it is stored, and its member.
template <class Record>
struct ExchangeParamDef {
  std::string_view key;
  std::string_view def;
  ParamKind kind;
  ParamField (*field)(Record&);
};

// The member of a parameter table's record that a row fills ("Schedule.Interval" for a member of a
// member): a lambda without captures, which becomes the row's function for the table's record.
#define JVR_PARAM_MEMBER(member) [](auto& record) -> ::jvr::admincommon::ParamField { return &record.member; }

// The row of the exchange parameter `keyName` (its key, default and kind from the table of
// exchange parameters, kExchangeKeys; a name without a row there does not compile) filling
// `member`; JVR_EXCHANGE_PARAM(Key) for the member named as the key.
#define JVR_EXCHANGE_PARAM_OF(keyName, member)                                                 \
  {                                                                                            \
    ::jvr::settings::ExchangeKeyOf(keyName).name, ::jvr::settings::ExchangeKeyOf(keyName).def, \
        ::jvr::settings::ExchangeKeyOf(keyName).kind, JVR_PARAM_MEMBER(member)                 \
  }
#define JVR_EXCHANGE_PARAM(key) JVR_EXCHANGE_PARAM_OF(#key, key)

// The row of `key`; a key without a row is a mistake of the program and throws std::out_of_range.
template <class Record>
[[nodiscard]] const ExchangeParamDef<Record>& FindExchangeParam(std::span<const ExchangeParamDef<Record>> params,
                                                                std::string_view key) {
  for (const auto& def : params) {
    if (def.key == key) return def;
  }
  throw std::out_of_range("no exchange parameter " + std::string(key));
}

// A list made of parts, in their order: a table of parameters, the keys of a save order.
template <class Item>
[[nodiscard]] std::vector<Item> JoinedParts(std::initializer_list<std::span<const Item>> parts) {
  std::vector<Item> items;
  for (const auto part : parts) items.insert(items.end(), part.begin(), part.end());
  return items;
}

// A table made of parts, in their order.
template <class Record>
[[nodiscard]] std::vector<ExchangeParamDef<Record>> JoinedParams(
    std::initializer_list<std::span<const ExchangeParamDef<Record>>> parts) {
  return JoinedParts<ExchangeParamDef<Record>>(parts);
}

// A whole number, nothing else (an optional sign, no blanks), within [min, max].
[[nodiscard]] std::optional<int> StrictInteger(std::string_view text, int min, int max);
[[nodiscard]] std::optional<int> StrictInteger(std::string_view text);

// Fills `field` from the stored text of the parameter `key`: a flag is on for "1" alone (1 in a
// whole-number member, 0 otherwise). A number that cannot be read takes `def`, a scrambled value
// that is not hex text is read as empty; each such case adds a line to `warnings` (when given).
void ReadExchangeParam(std::string_view key, std::string_view def, ParamKind kind, const std::string& stored,
                       ParamField field, std::vector<std::string>* warnings);

// The text `field` is stored as (a Byte is held within 0..255; a flag in a whole-number member is
// "1" for 1 alone).
[[nodiscard]] std::string ExchangeParamText(ParamKind kind, ParamField field);

// Whether a save leaves the stored value of `key` as it is: a secret (the services' mail passwords),
// which the dialogs never read, is written only when a new one was entered.
[[nodiscard]] bool KeepsStoredSecret(std::string_view key, ParamField field);

// How a settings dialog shows `field`: a number as decimal text, a flag as "1" or "0", a text (a
// scrambled one too: the dialog holds it plain) as it is.
[[nodiscard]] std::string ExchangeParamShown(ParamField field);
// Fills `field` from what a dialog shows: a number that cannot be read takes `def`, a flag is on
// for "1" alone.
void ReadShownExchangeParam(std::string_view shown, std::string_view def, ParamField field);

}  // namespace jvr::admincommon
