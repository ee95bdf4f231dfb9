#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace jvr::admincommon {

// How an exchange parameter is kept as database text: a whole number, a whole number from 0 to
// 255, "1"/"0", the text itself, or the text scrambled into upper-case hex.
enum class ParamKind { Integer, Byte, Flag, Text, Scrambled };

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

// A whole number, nothing else (an optional sign, no blanks), within [min, max].
[[nodiscard]] std::optional<int> StrictInteger(std::string_view text, int min, int max);
[[nodiscard]] std::optional<int> StrictInteger(std::string_view text);

// Fills `field` from the stored text of the parameter `key`. A number that cannot be read takes
// `def`, a scrambled value that is not hex text is read as empty; each such case adds a line to
// `warnings` (when given).
void ReadExchangeParam(std::string_view key, std::string_view def, ParamKind kind, const std::string& stored,
                       ParamField field, std::vector<std::string>* warnings);

// The text `field` is stored as (a Byte is held within 0..255).
[[nodiscard]] std::string ExchangeParamText(ParamKind kind, ParamField field);

}  // namespace jvr::admincommon
