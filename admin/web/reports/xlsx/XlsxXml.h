#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

// Reading and writing the XML parts of a workbook. Elements are matched by their local name, so a
// part written with a namespace prefix ("x:row") reads as one written without.
namespace jvr::webadmin::xlsx {

// Parses a part; throws ReportError naming it when it is no well-formed XML.
void ParsePart(pugi::xml_document& document, const std::string& partName, const std::string& text);
// The document as UTF-8 text, its declaration kept.
[[nodiscard]] std::string SavePart(const pugi::xml_document& document);

[[nodiscard]] std::string_view LocalName(std::string_view name) noexcept;
[[nodiscard]] bool IsElement(const pugi::xml_node& node, std::string_view localName) noexcept;
// The first child element of that local name (an empty node when none).
[[nodiscard]] pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName) noexcept;
// The attribute of that local name, whatever its prefix ("r:id" for "id").
[[nodiscard]] pugi::xml_attribute Attribute(const pugi::xml_node& node, std::string_view localName) noexcept;

}  // namespace jvr::webadmin::xlsx
