/*
 * Converts exchange parameters between three forms: their stored database text, the members of a
 * program's settings record, and the text a settings dialog shows. ParamField points into the
 * record, and ParamKind chooses the conversion. Reading falls back to the default or to empty and
 * records a warning instead of throwing. Writing holds bytes within 0..255 and scrambles the
 * scrambled kind.
 */
#include "admin/common/config/ExchangeParam.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "exchange/common/crypto/XorScramble.h"

namespace jvr::admincommon {

namespace {

// The warning list is optional; with a null list the line is dropped.
void Warn(std::vector<std::string>* warnings, std::string line) {
  if (warnings) warnings->push_back(std::move(line));
}

}  // namespace

std::optional<int> StrictInteger(std::string_view text, int min, int max) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // std::from_chars takes no leading plus, so one is skipped here while a minus is left to
  // from_chars. Example: "+7" gives 7, "+" alone gives nothing, and " 7" and "7x" give nothing.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  // Overflow of int is already caught above through ec; this check rejects values beyond the
  // caller's bounds, such as "256" or "-1" for a Byte.
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<int> StrictInteger(std::string_view text) {
  return StrictInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void ReadExchangeParam(std::string_view key, std::string_view def, ParamKind kind, const std::string& stored,
                       ParamField field, std::vector<std::string>* warnings) {
  switch (kind) {
    case ParamKind::Integer:
    case ParamKind::Byte: {
      const int max = kind == ParamKind::Byte ? 255 : std::numeric_limits<int>::max();
      const int min = kind == ParamKind::Byte ? 0 : std::numeric_limits<int>::min();
      auto value = StrictInteger(stored, min, max);
      if (!value) {
        Warn(warnings, fmt::format("Parameter {} holds \"{}\", which is not a whole number{}: {} is used", key, stored,
                                   kind == ParamKind::Byte ? " from 0 to 255" : "", def));
        // The default goes through the same check. Example: a Byte stored as "300" with default
        // "10" adds a warning and stores 10.
        value = StrictInteger(def, min, max);
      }
      *std::get<int*>(field) = *value;
      break;
    }
    case ParamKind::Flag:
      // A flag may fill an int or a bool member. Only the exact text "1" turns it on, so "true" or
      // " 1" leave it off.
      if (auto* number = std::get_if<int*>(&field)) {
        **number = stored == "1" ? 1 : 0;
      } else {
        *std::get<bool*>(field) = stored == "1";
      }
      break;
    case ParamKind::Text:
      *std::get<std::string*>(field) = stored;
      break;
    case ParamKind::Scrambled:
      try {
        *std::get<std::string*>(field) = crypto::UnscrambleHex(stored);
      } catch (const crypto::ScrambledValueError&) {
        // On a value that cannot be unscrambled, the member is cleared below rather than keeping
        // its earlier contents.
        Warn(warnings, fmt::format("Parameter {} is not scrambled hexadecimal text: it is read as empty", key));
        std::get<std::string*>(field)->clear();
      }
      break;
  }
}

std::string ExchangeParamText(ParamKind kind, ParamField field) {
  switch (kind) {
    case ParamKind::Integer:
      return std::to_string(*std::get<int*>(field));
    case ParamKind::Byte:
      // Example: 300 is stored as "255" and -4 as "0".
      return std::to_string(std::clamp(*std::get<int*>(field), 0, 255));
    case ParamKind::Flag:
      // An int flag other than 1, such as 2 or -1, is written as "0".
      if (const auto* number = std::get_if<int*>(&field)) return **number == 1 ? "1" : "0";
      return *std::get<bool*>(field) ? "1" : "0";
    case ParamKind::Text:
      return *std::get<std::string*>(field);
    case ParamKind::Scrambled:
      return crypto::ScrambleToHex(*std::get<std::string*>(field));
  }
  // Reached only for a kind outside the enum's named values.
  return {};
}

bool KeepsStoredSecret(std::string_view key, ParamField field) {
  const settings::ExchangeKey* row = settings::FindExchangeKey(key);
  const auto* text = std::get_if<std::string*>(&field);
  // True only when all of these hold: the key has a row, the row is marked secret, and the member
  // is an empty text. An empty entry then means the stored value is kept. An unknown key gives
  // false.
  return row != nullptr && row->secret && text != nullptr && (*text)->empty();
}

std::string ExchangeParamShown(ParamField field) {
  // No kind is given here, unlike in ExchangeParamText, so a scrambled member is shown in plain
  // text and a byte is shown as it is held.
  if (const auto* number = std::get_if<int*>(&field)) return std::to_string(**number);
  if (const auto* flag = std::get_if<bool*>(&field)) return **flag ? "1" : "0";
  return *std::get<std::string*>(field);
}

void ReadShownExchangeParam(std::string_view shown, std::string_view def, ParamField field) {
  // A number that cannot be read takes def, and 0 when def cannot be read either. Only the int
  // range bounds the number here.
  if (auto* number = std::get_if<int*>(&field)) {
    **number = StrictInteger(shown).value_or(StrictInteger(def).value_or(0));
  } else if (auto* flag = std::get_if<bool*>(&field)) {
    **flag = shown == "1";
  } else {
    *std::get<std::string*>(field) = std::string(shown);
  }
}

}  // namespace jvr::admincommon
