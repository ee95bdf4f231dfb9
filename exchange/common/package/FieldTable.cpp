/*
 * Helpers behind the table-driven reader in FieldTable.h. ReadField takes a field's text with
 * ElementText and converts it with the Parse functions or TextValue. On a missing or unreadable
 * value it throws RecordReadError through ThrowMissing or ThrowMalformed, and KindName names the
 * expected kind in that message.
 */
#include "exchange/common/package/FieldTable.h"

#include <fmt/format.h>

#include "exchange/common/package/Errors.h"
#include "exchange/common/package/FloatText.h"
#include "platform/text/Utf8.h"

namespace jvr::package::detail {

std::string_view ElementText(const pugi::xml_node& element) noexcept {
  // The first text child, as pugixml's text() takes it.
  for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
    // Comments and child elements are skipped, so text split by a comment yields only its first
    // run.
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return c.value();
  }
  // With no text child this returns an empty view, which ParseInt and ParseFloat reject.
  return {};
}

std::string TextValue(std::string_view raw) {
  for (const char c : raw) {
    // Any byte of 0x80 or more sends the whole text through ToUtf8Lenient, while pure ASCII is
    // copied as is.
    if (static_cast<unsigned char>(c) >= 0x80) return text::ToUtf8Lenient(raw);
  }
  return std::string(raw);
}

void ThrowMissing(std::string_view item, std::string_view field) {
  throw RecordReadError(fmt::format("Item \"{}\": element \"{}\" is missing", item, field));
}

void ThrowMalformed(std::string_view item, std::string_view field, std::string_view text, std::string_view kind) {
  // The offending text also goes through TextValue, so the message stays UTF-8.
  throw RecordReadError(
      fmt::format("Item \"{}\": '{}' in element \"{}\" is not a valid {}", item, TextValue(text), field, kind));
}

bool ParseInt(std::string_view text, int& out) noexcept {
  // On failure out is left untouched.
  const auto v = XmlToInt(text);
  if (!v) return false;
  out = *v;
  return true;
}

bool ParseFloat(std::string_view text, double& out) noexcept {
  const auto v = XmlToFloat(text);
  if (!v) return false;
  out = *v;
  return true;
}

bool ParseDateTime(std::string_view text, DateTime& out) noexcept {
  const auto v = XmlToDateTime(text);
  if (!v) return false;
  out = *v;
  return true;
}

const char* KindName(Kind kind) noexcept {
  switch (kind) {
    case Kind::Integer:
      return "integer";
    case Kind::Float:
    case Kind::ShortFloat:
      return "floating point value";
    case Kind::DateTime:
    case Kind::Date:
      return "date and time";
    default:
      return "value";
  }
}

}  // namespace jvr::package::detail
