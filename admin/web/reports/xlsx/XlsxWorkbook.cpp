/*
 * Turns a template workbook package into the report's package, keeping the report's sheet alone.
 * WorkbookFiller::Fill finds the workbook part through the root relationships and reads its
 * sheets. It fills the report sheet, then rewrites the workbook, its relationships, the content
 * types and the app properties. Those rewrites share two collections: removed_ (parts to drop) and
 * changed_ (new data per part). ReadSheets and RewriteRelationships must fill removed_ before
 * RewriteContentTypes reads it. The output keeps the template's part order, skipping removed parts
 * and swapping in changed ones.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>

#include "admin/web/reports/xlsx/XlsxCells.h"
#include "admin/web/reports/xlsx/XlsxReport.h"
#include "admin/web/reports/xlsx/XlsxSheet.h"
#include "admin/web/reports/xlsx/XlsxXml.h"

// The workbook around the report's sheet: which sheet is the report's, what leaves with the other
// sheets, and the parts that name them.
namespace jvr::webadmin::xlsx {
namespace {

constexpr const char* kContentTypes = "[Content_Types].xml";
constexpr const char* kAppProperties = "docProps/app.xml";
// The defined name Excel uses for a sheet's print area.
constexpr const char* kPrintArea = "_xlnm.Print_Area";

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The folder of a part with its trailing slash: "xl/workbook.xml" gives "xl/", and a name without
// a slash gives "".
std::string Folder(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/worksheets/_rels/sheet1.xml.rels" for "xl/worksheets/sheet1.xml".
std::string RelationshipsOf(const std::string& part) {
  const auto slash = part.rfind('/');
  const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  return Folder(part) + "_rels/" + name + ".rels";
}

// A relationship's target as a part name: relative to the source's folder, or absolute.
std::string TargetPart(const std::string& sourceFolder, const std::string& target) {
  // Relative to "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
  // "/docProps/core.xml" becomes "docProps/core.xml".
  if (!target.empty() && target.front() == '/') return target.substr(1);
  std::string folder = sourceFolder;
  std::string rest = target;
  while (rest.compare(0, 3, "../") == 0) {
    rest = rest.substr(3);
    // Each "../" goes up one folder: "../docProps/app.xml" from "xl/" gives "docProps/app.xml".
    // Going up from the root stays at the root.
    folder = Folder(folder.empty() ? folder : folder.substr(0, folder.size() - 1));
  }
  return folder + rest;
}

// How a formula names a sheet: Name! or 'Name'! (quotes doubled inside).
bool NamesSheet(const std::string& formula, const std::string& sheet) {
  // A plain substring search for either form anywhere in the text. For the sheet It's, it looks
  // for 'It''s'! and It's!.
  std::string quoted = "'";
  for (const char ch : sheet) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
  quoted += "'!";
  return formula.find(quoted) != std::string::npos || formula.find(sheet + "!") != std::string::npos;
}

// A sheet of the workbook: its name, the workbook relationship id that points to it, and its part
// name.
struct Sheet {
  std::string name;
  std::string relationship;
  std::string part;
};

class WorkbookFiller {
 public:
  // Holds pointers into the template package, which must outlive the filler. If two parts share a
  // name, the first one is used.
  WorkbookFiller(const Package& package, const ReportLayout& layout) : template_(package), layout_(layout) {
    for (const Part& part : package) parts_.emplace(part.name, &part);
  }

  // The steps must run in this order because each one uses what the earlier ones set.
  Package Fill(const Dictionary& dictionary, const ReportData& data) {
    workbookPart_ = FindWorkbookPart();
    ParsePart(workbook_, workbookPart_, Text(workbookPart_));
    ParsePart(relationships_, RelationshipsOf(workbookPart_), Text(RelationshipsOf(workbookPart_)));
    ReadSheets();
    // Shared strings are read from the template unchanged, since filled cells are written as
    // inline strings.
    const FilledSheet sheet = FillSheet(report_.part, Text(report_.part), layout_, dictionary, data, SharedStrings());
    changed_[report_.part] = sheet.xml;
    RewriteWorkbook(sheet);
    RewriteRelationships();
    RewriteContentTypes();
    RewriteAppProperties();
    Package output;
    // Parts the template has and nothing touched are copied byte for byte.
    for (const Part& part : template_) {
      if (removed_.count(part.name)) continue;
      const auto changed = changed_.find(part.name);
      output.push_back(changed == changed_.end() ? part : Part{part.name, changed->second});
    }
    return output;
  }

 private:
  const Package& template_;
  const ReportLayout& layout_;
  std::map<std::string, const Part*> parts_;
  std::string workbookPart_;
  pugi::xml_document workbook_;
  pugi::xml_document relationships_;
  std::vector<Sheet> sheets_;
  Sheet report_;
  // Position of the report among the workbook's sheet elements, counted from 0. This is the
  // numbering localSheetId uses.
  int reportIndex_ = -1;
  // Relationship ids of the sheets that are dropped, removed in RewriteRelationships.
  std::set<std::string> removedRelationships_;
  std::set<std::string> removed_;
  std::map<std::string, std::string> changed_;

  const std::string& Text(const std::string& part) const {
    const auto found = parts_.find(part);
    if (found == parts_.end()) throw ReportError("The report template has no part \"" + part + "\"");
    return found->second->data;
  }

  std::string FindWorkbookPart() const {
    pugi::xml_document root;
    // The root relationships part must exist, or Text throws naming it.
    ParsePart(root, "_rels/.rels", Text("_rels/.rels"));
    for (pugi::xml_node relationship : root.document_element().children()) {
      // The first relationship whose type ends in "/officeDocument" names the workbook part.
      if (EndsWith(relationship.attribute("Type").value(), "/officeDocument")) {
        return TargetPart("", relationship.attribute("Target").value());
      }
    }
    throw ReportError("The report template names no workbook in its part \"_rels/.rels\"");
  }

  void ReadSheets() {
    std::map<std::string, std::string> targets;
    // Maps each relationship id to its target part, resolved against the workbook's folder.
    for (pugi::xml_node relationship : relationships_.document_element().children()) {
      targets[relationship.attribute("Id").value()] =
          TargetPart(Folder(workbookPart_), relationship.attribute("Target").value());
    }
    for (pugi::xml_node sheet : Child(workbook_.document_element(), "sheets").children()) {
      if (!IsElement(sheet, "sheet")) continue;
      const std::string id = Attribute(sheet, "id").value();
      // A sheet whose id has no relationship gets an empty part name through the map's default.
      sheets_.push_back(Sheet{sheet.attribute("name").value(), id, targets[id]});
      if (sheets_.back().name == layout_.sheet) {
        // If two sheets share the report's name, the last one wins.
        reportIndex_ = static_cast<int>(sheets_.size()) - 1;
        report_ = sheets_.back();
      }
    }
    if (reportIndex_ < 0) throw ReportError("The report template has no sheet \"" + layout_.sheet + "\"");
    // Every other sheet goes, together with its part and its relationships part.
    for (const Sheet& sheet : sheets_) {
      if (sheet.name == layout_.sheet) continue;
      removedRelationships_.insert(sheet.relationship);
      removed_.insert(sheet.part);
      removed_.insert(RelationshipsOf(sheet.part));
    }
  }

  std::vector<std::string> SharedStrings() const {
    std::vector<std::string> texts;
    // Texts from every shared strings relationship are appended in item order. A cell's index
    // counts into this list, and the list is empty when there is none.
    for (pugi::xml_node relationship : relationships_.document_element().children()) {
      if (!EndsWith(relationship.attribute("Type").value(), "/sharedStrings")) continue;
      const std::string part = TargetPart(Folder(workbookPart_), relationship.attribute("Target").value());
      pugi::xml_document strings;
      ParsePart(strings, part, Text(part));
      // Each item's text joins its plain text and the text of each of its runs, matching how
      // inline cells are read.
      for (pugi::xml_node item : strings.document_element().children()) {
        if (!IsElement(item, "si")) continue;
        std::string text;
        for (pugi::xml_node node : item.children()) {
          if (IsElement(node, "t")) text += node.text().get();
          if (IsElement(node, "r")) text += Child(node, "t").text().get();
        }
        texts.push_back(std::move(text));
      }
    }
    return texts;
  }

  // Only the report's sheet stays; the print area of it follows its rows; the names of the other
  // sheets leave with them; any other name could point at rows that moved and is refused.
  void RewriteWorkbook(const FilledSheet& sheet) {
    pugi::xml_node root = workbook_.document_element();
    pugi::xml_node sheets = Child(root, "sheets");
    // The next sibling is taken before removing, so the walk goes on after a removal.
    for (pugi::xml_node node = sheets.first_child(); node;) {
      pugi::xml_node next = node.next_sibling();
      if (IsElement(node, "sheet") && node.attribute("name").value() != layout_.sheet) sheets.remove_child(node);
      node = next;
    }
    Child(sheets, "sheet").remove_attribute("state");  // a workbook's only sheet cannot be hidden
    if (pugi::xml_node names = Child(root, "definedNames")) {
      for (pugi::xml_node name = names.first_child(); name;) {
        pugi::xml_node next = name.next_sibling();
        // KeepName either keeps a name or returns false to drop it. It throws for any name it
        // cannot place.
        if (IsElement(name, "definedName") && !KeepName(name, sheet)) names.remove_child(name);
        name = next;
      }
      // An emptied definedNames element is removed as a whole.
      if (!names.first_child()) root.remove_child(names);
    }
    for (pugi::xml_node view : Child(root, "bookViews").children()) {
      // The only sheet left is at index 0.
      if (pugi::xml_attribute tab = view.attribute("activeTab")) tab.set_value(0);
      if (pugi::xml_attribute first = view.attribute("firstSheet")) first.set_value(0);
    }
    changed_[workbookPart_] = SavePart(workbook_);
  }

  // False when the name leaves with its sheet.
  bool KeepName(pugi::xml_node name, const FilledSheet& sheet) {
    const std::string text = name.text().get();
    const std::string label = name.attribute("name").value();
    pugi::xml_attribute local = name.attribute("localSheetId");
    // The report's print area is kept with its rows rewritten. Its localSheetId becomes 0, since
    // the report is now the first sheet.
    if (local && local.as_int() == reportIndex_ && label == kPrintArea && SetPrintArea(name, sheet)) {
      local.set_value(0);
      return true;
    }
    // A name belongs to a removed sheet when it is local to another index or its formula names
    // another sheet. It is dropped only if it does not also belong to the report.
    const bool ofReport = (local && local.as_int() == reportIndex_) || NamesSheet(text, layout_.sheet);
    bool ofRemoved = local && local.as_int() != reportIndex_;
    for (const Sheet& other : sheets_)
      ofRemoved = ofRemoved || (other.name != layout_.sheet && NamesSheet(text, other.name));
    if (ofRemoved && !ofReport) return false;
    // Names of the report other than a print area that can be rewritten throw here, and so do
    // names that refer to no sheet.
    throw ReportError("The report template's part \"" + workbookPart_ + "\" holds the defined name \"" + label +
                      "\", which the report filler cannot carry");
  }

  // 'Sheet'!$A$1:$F$18 becomes 'Sheet'!$A$1:$F$<last row>; false for any other form.
  bool SetPrintArea(pugi::xml_node name, const FilledSheet& sheet) const {
    const std::string text = name.text().get();
    const auto bang = text.rfind('!');
    if (bang == std::string::npos) return false;
    const std::string range = text.substr(bang + 1);
    const auto colon = range.find(':');
    if (colon == std::string::npos) return false;
    const auto from = ParseCellRef(range.substr(0, colon));
    const auto to = ParseCellRef(range.substr(colon + 1));
    // A print area made of several ranges is not rewritten, so KeepName later refuses it.
    if (!from || !to || text.find(',') != std::string::npos) return false;
    // The first row is forced to 1 and the columns kept. With 14 rows written, 'Sheet'!$B$3:$F$18
    // becomes 'Sheet'!$B$1:$F$14, and with none it ends at row 1.
    const int last = std::max(sheet.lastRow, 1);
    const std::string area =
        "$" + ColumnName(from->column) + "$1:$" + ColumnName(to->column) + "$" + std::to_string(last);
    name.text().set((text.substr(0, bang + 1) + area).c_str());
    return true;
  }

  void RewriteRelationships() {
    pugi::xml_node root = relationships_.document_element();
    for (pugi::xml_node relationship = root.first_child(); relationship;) {
      pugi::xml_node next = relationship.next_sibling();
      const std::string id = relationship.attribute("Id").value();
      // The calculation chain is dropped with its part, since it lists cells by their old places.
      if (EndsWith(relationship.attribute("Type").value(), "/calcChain")) {
        removed_.insert(TargetPart(Folder(workbookPart_), relationship.attribute("Target").value()));
        root.remove_child(relationship);
      } else if (removedRelationships_.count(id)) {
        root.remove_child(relationship);
      }
      relationship = next;
    }
    changed_[RelationshipsOf(workbookPart_)] = SavePart(relationships_);
  }

  void RewriteContentTypes() {
    pugi::xml_document types;
    ParsePart(types, kContentTypes, Text(kContentTypes));
    pugi::xml_node root = types.document_element();
    for (pugi::xml_node type = root.first_child(); type;) {
      pugi::xml_node next = type.next_sibling();
      const std::string part = type.attribute("PartName").value();
      // Override part names start with "/", which is stripped to match removed_. Default entries
      // by extension are left alone.
      if (IsElement(type, "Override") && !part.empty() && removed_.count(part.substr(1))) root.remove_child(type);
      type = next;
    }
    changed_[kContentTypes] = SavePart(types);
  }

  // The titles of the removed sheets and of their names leave the document's properties; the
  // counts of their headings follow.
  void RewriteAppProperties() {
    // A workbook without app properties keeps none.
    if (!parts_.count(kAppProperties)) return;
    pugi::xml_document app;
    ParsePart(app, kAppProperties, Text(kAppProperties));
    pugi::xml_node root = app.document_element();
    // Without both HeadingPairs and TitlesOfParts vectors, the part is kept as it is.
    pugi::xml_node headings = Child(Child(root, "HeadingPairs"), "vector");
    pugi::xml_node titles = Child(Child(root, "TitlesOfParts"), "vector");
    if (!headings || !titles) return;
    std::vector<pugi::xml_node> titleNodes;
    for (pugi::xml_node title : titles.children()) {
      if (title.type() == pugi::node_element) titleNodes.push_back(title);
    }
    std::size_t at = 0;
    std::vector<pugi::xml_node> emptyHeadings;
    for (pugi::xml_node variant : headings.children()) {
      pugi::xml_node count = Child(variant, "i4");
      if (!count) continue;
      int kept = 0;
      const int total = count.text().as_int();
      // Each heading count claims the next titles in order. With counts 3 and 2, the first three
      // titles belong to the first heading and the next two to the second.
      for (int i = 0; i < total && at < titleNodes.size(); ++i, ++at) {
        if (LeavesWithSheet(titleNodes[at].text().get())) {
          titles.remove_child(titleNodes[at]);
        } else {
          ++kept;
        }
      }
      // With titles Report, Other and Other!Print_Area and the sheet Other removed, the counts
      // become 1 and 0.
      count.text().set(kept);
      if (kept == 0) emptyHeadings.push_back(variant);
    }
    for (pugi::xml_node variant : emptyHeadings) {  // a heading without titles goes with its label
      // The heading's label is taken to be the element right before its count.
      headings.remove_child(variant.previous_sibling());
      headings.remove_child(variant);
    }
    // The size attributes are recounted from the children left after the removals.
    SetVectorSize(headings);
    SetVectorSize(titles);
    changed_[kAppProperties] = SavePart(app);
  }

  static void SetVectorSize(pugi::xml_node vector) {
    const auto children = vector.children();
    vector.attribute("size").set_value(std::distance(children.begin(), children.end()));
  }

  bool LeavesWithSheet(const std::string& title) const {
    for (const Sheet& sheet : sheets_) {
      if (sheet.name == layout_.sheet) continue;
      // A title leaves when it is a removed sheet's name or names that sheet in the Name! or
      // 'Name'! form.
      if (title == sheet.name || NamesSheet(title, sheet.name)) return true;
    }
    return false;
  }
};

}  // namespace

Package FillReport(const Package& templatePackage, const ReportLayout& layout, const Dictionary& dictionary,
                   const ReportData& data) {
  // Each call builds a new filler, since the filler keeps state.
  return WorkbookFiller(templatePackage, layout).Fill(dictionary, data);
}

RowRange ParseBand(const std::string& range) {
  const auto colon = range.find(':');
  const auto from = ParseCellRef(range.substr(0, colon));
  // A single cell such as "A9" is a one-row band. Columns are ignored, so "A9:F10" gives rows
  // 9..10.
  const auto to = colon == std::string::npos ? from : ParseCellRef(range.substr(colon + 1));
  if (!from || !to || from->row > to->row) throw ReportError("\"" + range + "\" is no band's range");
  return RowRange{from->row, to->row};
}

}  // namespace jvr::webadmin::xlsx
