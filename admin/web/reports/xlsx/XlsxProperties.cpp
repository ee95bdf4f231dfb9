/*
 * Sets a workbook's title and its creation and modification times in the core properties part, and
 * adds that part when the template has none. CorePart finds the part through the root
 * relationships; failing that, it adds a relationship with a free rId, a content-type override and
 * a minimal core document. SetDocumentProperties then parses that part, makes sure the dc, dcterms
 * and xsi prefixes are bound, rewrites the title and both times, and saves the part back. The root
 * relationships and content types parts must exist, otherwise ReportError is thrown.
 */
#include <pugixml.hpp>

#include <cstdio>
#include <set>

#include "admin/web/reports/xlsx/XlsxCells.h"
#include "admin/web/reports/xlsx/XlsxReport.h"
#include "admin/web/reports/xlsx/XlsxXml.h"

// The workbook's own properties (docProps/core.xml): its title and the moment it was made.
namespace jvr::webadmin::xlsx {
namespace {

constexpr const char* kRootRelationships = "_rels/.rels";
constexpr const char* kContentTypes = "[Content_Types].xml";
constexpr const char* kCoreType =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char* kCoreContentType = "application/vnd.openxmlformats-package.core-properties+xml";
constexpr const char* kCoreNamespace = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char* kDcNamespace = "http://purl.org/dc/elements/1.1/";
constexpr const char* kTermsNamespace = "http://purl.org/dc/terms/";
constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// Linear search by exact name; answers null when no part has it.
Part* FindPart(Package& package, const std::string& name) {
  for (Part& part : package) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

// Like FindPart, except that a missing part throws ReportError naming it.
Part& NeedPart(Package& package, const std::string& name) {
  if (Part* part = FindPart(package, name)) return *part;
  throw ReportError("The report template has no part \"" + name + "\"");
}

// "2026-12-14T22:30:05Z"
std::string W3cdtf(const DateTime& utc) {
  // The fields are printed as given, with no range check, and the trailing Z marks the time as
  // UTC.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.year, utc.month, utc.day, utc.hour, utc.minute,
                utc.second);
  return text;
}

// The prefix the root binds to `uri`, bound to `wanted` when it binds none.
std::string Prefix(pugi::xml_node root, const char* uri, const char* wanted) {
  // Reuses a prefix the template already binds to the namespace, so the elements already there
  // keep matching. Only the root's xmlns: attributes are examined.
  for (pugi::xml_attribute attribute : root.attributes()) {
    const std::string name = attribute.name();
    if (name.rfind("xmlns:", 0) == 0 && std::string(attribute.value()) == uri) return name.substr(6);
  }
  // When nothing binds the namespace, the root gets a binding under the wanted prefix.
  root.append_attribute((std::string("xmlns:") + wanted).c_str()).set_value(uri);
  return wanted;
}

// The element of that local name under the root (made with `prefix` when missing), its text `text`.
pugi::xml_node SetElement(pugi::xml_node root, const char* localName, const std::string& prefix,
                          const std::string& text) {
  // An element that Child finds is reused; otherwise a new one is appended under the given prefix.
  pugi::xml_node element = Child(root, localName);
  if (!element) element = root.append_child((prefix + ":" + localName).c_str());
  while (element.first_child()) element.remove_child(element.first_child());
  element.text().set(text.c_str());
  return element;
}

// The core part named by the package's relationships; made (with its relationship and content
// type) when the package has none.
std::string CorePart(Package& package) {
  pugi::xml_document relationships;
  Part& rels = NeedPart(package, kRootRelationships);
  ParsePart(relationships, rels.name, rels.data);
  pugi::xml_node root = relationships.document_element();
  std::set<std::string> ids;
  for (pugi::xml_node relationship : root.children()) {
    // Returns at the first core-properties relationship. A leading slash is dropped from its
    // Target, so "/docProps/core.xml" becomes "docProps/core.xml", the form part names take.
    if (std::string(relationship.attribute("Type").value()) == kCoreType) {
      std::string target = relationship.attribute("Target").value();
      return target.empty() || target.front() != '/' ? target : target.substr(1);
    }
    // Collects the ids seen so far, so that an unused one can be picked when no core relationship
    // is found.
    ids.insert(relationship.attribute("Id").value());
  }
  const std::string name = "docProps/core.xml";
  int free = 1;
  while (ids.count("rId" + std::to_string(free))) ++free;
  const std::string id = "rId" + std::to_string(free);
  pugi::xml_node added = root.append_child("Relationship");
  added.append_attribute("Id").set_value(id.c_str());
  added.append_attribute("Type").set_value(kCoreType);
  added.append_attribute("Target").set_value(name.c_str());
  // The relationships part is saved before the content types part is parsed and changed on its
  // own.
  rels.data = SavePart(relationships);

  pugi::xml_document types;
  Part& typesPart = NeedPart(package, kContentTypes);
  ParsePart(types, typesPart.name, typesPart.data);
  pugi::xml_node override = types.document_element().append_child("Override");
  // A content-type override names its part with a leading slash, unlike the relationship's Target.
  override.append_attribute("PartName").set_value(("/" + name).c_str());
  override.append_attribute("ContentType").set_value(kCoreContentType);
  typesPart.data = SavePart(types);

  package.push_back(Part{name, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                           "<cp:coreProperties xmlns:cp=\"") +
                                   kCoreNamespace + "\"/>"});
  return name;
}

}  // namespace

void SetDocumentProperties(Package& package, const DocumentProperties& properties) {
  // CorePart may add the part, so it is looked up by name afterwards. NeedPart throws when the
  // relationship names a part the package lacks.
  Part& core = NeedPart(package, CorePart(package));
  pugi::xml_document document;
  ParsePart(document, core.name, core.data);
  pugi::xml_node root = document.document_element();
  const std::string dc = Prefix(root, kDcNamespace, "dc");
  const std::string terms = Prefix(root, kTermsNamespace, "dcterms");
  const std::string xsi = Prefix(root, kXsiNamespace, "xsi");
  // The title is stripped of the characters XML 1.0 cannot hold before it is stored.
  SetElement(root, "title", dc, XmlSafeText(properties.title));
  // Both times get the same moment and an xsi:type of W3CDTF, written with whichever prefixes
  // Prefix answered.
  for (const char* moment : {"created", "modified"}) {
    pugi::xml_node element = SetElement(root, moment, terms, W3cdtf(properties.madeUtc));
    pugi::xml_attribute type = element.attribute((xsi + ":type").c_str());
    if (!type) type = element.append_attribute((xsi + ":type").c_str());
    type.set_value((terms + ":W3CDTF").c_str());
  }
  core.data = SavePart(document);
}

}  // namespace jvr::webadmin::xlsx
