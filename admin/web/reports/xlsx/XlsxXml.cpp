/*
 * Wraps pugixml for the workbook's XML parts. ParsePart loads a part's text and turns a parse
 * failure into a ReportError that names the part. SavePart writes the document back without
 * indentation. LocalName, IsElement, Child and Attribute match names by what follows the first
 * colon, so prefixed and unprefixed parts are read alike.
 */
#include "admin/web/reports/xlsx/XlsxXml.h"

#include <sstream>

#include "admin/web/reports/xlsx/XlsxReport.h"

namespace jvr::webadmin::xlsx {

void ParsePart(pugi::xml_document& document, const std::string& partName, const std::string& text) {
  // parse_declaration keeps the XML declaration node, so SavePart writes it back.
  // parse_ws_pcdata_single keeps a whitespace-only text node when it is an element's only child,
  // so a cell text such as " " survives.
  const pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single,
      pugi::encoding_utf8);
  if (!parsed) {
    throw ReportError("The report template's part \"" + partName + "\" is no well-formed XML: " + parsed.description());
  }
}

std::string SavePart(const pugi::xml_document& document) {
  std::ostringstream out;
  // format_raw adds no indentation or line breaks, so every text node is written exactly as it was
  // read.
  document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

std::string_view LocalName(std::string_view name) noexcept {
  const auto colon = name.find(':');
  // Only the first colon splits the name: "x:row" gives "row", and a name without a colon is
  // returned whole.
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsElement(const pugi::xml_node& node, std::string_view localName) noexcept {
  return node.type() == pugi::node_element && LocalName(node.name()) == localName;
}

pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName) noexcept {
  for (pugi::xml_node child : node.children()) {
    // Only direct children are searched, and the first match in document order wins.
    if (IsElement(child, localName)) return child;
  }
  return {};
}

pugi::xml_attribute Attribute(const pugi::xml_node& node, std::string_view localName) noexcept {
  for (pugi::xml_attribute attribute : node.attributes()) {
    // "r:id" and a plain "id" both match "id"; the first one in attribute order is returned.
    if (LocalName(attribute.name()) == localName) return attribute;
  }
  return {};
}

}  // namespace jvr::webadmin::xlsx
