/*
 * Builds a small SpreadsheetML package in memory for report tests, and reads a part back by name.
 * MiniWorkbook writes each part as a string that starts with one shared XML declaration and uses
 * the namespace constants. The parts are tied together by the content-types list, the package and
 * workbook relationship parts, and the workbook's sheet entries. Only the Report sheet's rows and
 * trailing elements, and any extra defined names, come from the caller. PartText does a linear
 * search of the returned package by part name, so tests can inspect what a report writer left in
 * any part.
 */
#include "tests/admin/web/reports/MiniWorkbook.h"

namespace jvr::webadmin::test {
namespace {

// Prepended to every part built below, so each part declares UTF-8 and standalone.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Default namespace of the workbook, both worksheets, the styles, the shared strings and the
// calculation chain.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Namespace of the .rels parts themselves. kOfficeRelationships is the base for relationship types
// and the target of the r: prefix in the workbook and sheet2.
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Builds one Relationship element whose Type is kOfficeRelationships plus "/" plus type. For
// example, Relationship("rId3", "styles", "styles.xml") gives a Type ending in "/styles", and the
// target is resolved against the part that owns the .rels.
std::string Relationship(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kOfficeRelationships + "/" + type + "\" Target=\"" + target +
         "\"/>";
}

// Builds an Override entry. The part is passed without its leading slash, which is added here, and
// type is appended to "application/vnd.openxmlformats-".
std::string Override(const std::string& part, const std::string& type) {
  return "<Override PartName=\"/" + part + "\" ContentType=\"application/vnd.openxmlformats-" + type + "\"/>";
}

}  // namespace

// Parts are pushed in a fixed order with [Content_Types].xml first. Every part named in an
// Override is pushed, and the three .rels parts fall under the "rels" Default. The reportRows and
// reportTail strings are inserted verbatim inside and after <sheetData>, so they must be
// well-formed fragments.
xlsx::Package MiniWorkbook(const std::string& reportRows, const std::string& reportTail,
                           const std::string& extraNames) {
  // Holding the declaration in a std::string makes each following d + "..." chain a string
  // concatenation rather than an addition on raw literals.
  const std::string d = kDeclaration;
  // Workbook sheet ids rId1 and rId2 resolve through xl/_rels/workbook.xml.rels to sheet1 and
  // sheet2, and localSheetId 0 and 1 are their positions. The Report sheet is the active tab, with
  // B7 selected and a fixed dimension A1:D9 whatever reportRows holds. Other's B2 holds the
  // formula A1*2 with cached value 2 from A1 = 1, and it is the one entry in the calculation
  // chain. The cellXfs entry at index 1 applies number format 22.
  xlsx::Package package;
  package.push_back(
      {"[Content_Types].xml",
       d + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>" +
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
           Override("xl/workbook.xml", "officedocument.spreadsheetml.sheet.main+xml") +
           Override("xl/worksheets/sheet1.xml", "officedocument.spreadsheetml.worksheet+xml") +
           Override("xl/worksheets/sheet2.xml", "officedocument.spreadsheetml.worksheet+xml") +
           Override("xl/styles.xml", "officedocument.spreadsheetml.styles+xml") +
           Override("xl/sharedStrings.xml", "officedocument.spreadsheetml.sharedStrings+xml") +
           Override("xl/calcChain.xml", "officedocument.spreadsheetml.calcChain+xml") +
           Override("docProps/app.xml", "officedocument.extended-properties+xml") + "</Types>"});
  package.push_back({"_rels/.rels", d + "<Relationships xmlns=\"" + kRelationships + "\">" +
                                        Relationship("rId1", "officeDocument", "xl/workbook.xml") +
                                        Relationship("rId2", "extended-properties", "docProps/app.xml") +
                                        "</Relationships>"});
  package.push_back(
      {"docProps/app.xml",
       d + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>Test</Application><HeadingPairs><vt:vector size=\"4\" baseType=\"variant\">"
           "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant>"
           "<vt:variant><vt:lpstr>Named Ranges</vt:lpstr></vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant>"
           "</vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"4\" baseType=\"lpstr\">"
           "<vt:lpstr>Other</vt:lpstr><vt:lpstr>Report</vt:lpstr><vt:lpstr>Other!Print_Area</vt:lpstr>"
           "<vt:lpstr>Report!Print_Area</vt:lpstr></vt:vector></TitlesOfParts></Properties>"});
  package.push_back({"xl/workbook.xml", d + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kOfficeRelationships +
                                            "\"><bookViews><workbookView activeTab=\"1\"/></bookViews><sheets>"
                                            "<sheet name=\"Other\" sheetId=\"1\" r:id=\"rId1\"/>"
                                            "<sheet name=\"Report\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
                                            "<definedNames>"
                                            "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">"
                                            "Other!$A$1:$B$2</definedName>"
                                            "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">"
                                            "Report!$A$1:$C$9</definedName>"
                                            "<definedName name=\"OtherTotal\">Other!$B$2</definedName>" +
                                            extraNames + "</definedNames><calcPr calcId=\"124519\"/></workbook>"});
  package.push_back({"xl/_rels/workbook.xml.rels", d + "<Relationships xmlns=\"" + kRelationships + "\">" +
                                                       Relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                                       Relationship("rId2", "worksheet", "worksheets/sheet2.xml") +
                                                       Relationship("rId3", "styles", "styles.xml") +
                                                       Relationship("rId4", "sharedStrings", "sharedStrings.xml") +
                                                       Relationship("rId5", "calcChain", "calcChain.xml") +
                                                       "</Relationships>"});
  package.push_back({"xl/worksheets/sheet1.xml",
                     d + "<worksheet xmlns=\"" + kMain + "\"><dimension ref=\"A1:B2\"/><sheetData>" +
                         "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                         "<row r=\"2\"><c r=\"B2\"><f>A1*2</f><v>2</v></c></row></sheetData></worksheet>"});
  package.push_back({"xl/worksheets/_rels/sheet1.xml.rels", d + "<Relationships xmlns=\"" + kRelationships + "\"/>"});
  package.push_back({"xl/worksheets/sheet2.xml",
                     d + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kOfficeRelationships +
                         "\"><dimension ref=\"A1:D9\"/><sheetViews><sheetView workbookViewId=\"0\">"
                         "<selection activeCell=\"B7\" sqref=\"B7\"/></sheetView></sheetViews><sheetData>" +
                         reportRows + "</sheetData>" + reportTail + "</worksheet>"});
  package.push_back(
      {"xl/styles.xml", d + "<styleSheet xmlns=\"" + kMain + "\">" +
                            "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
                            "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                            "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
                            "</border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" "
                            "fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                            "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                            "borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"22\" fontId=\"0\" fillId=\"0\" "
                            "borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
                            "</styleSheet>"});
  package.push_back({"xl/sharedStrings.xml", d + "<sst xmlns=\"" + kMain +
                                                 "\" count=\"2\" uniqueCount=\"2\"><si><t>{{Caption}}</t></si>"
                                                 "<si><t>plain shared text</t></si></sst>"});
  package.push_back({"xl/calcChain.xml", d + "<calcChain xmlns=\"" + kMain + "\"><c r=\"B2\" i=\"1\"/></calcChain>"});
  // Returned by value; callers may edit parts freely without affecting later calls.
  return package;
}

// Names are compared exactly, so "/xl/workbook.xml" with a leading slash matches nothing.
std::string PartText(const xlsx::Package& package, const std::string& name) {
  for (const xlsx::Part& part : package) {
    // If two parts share a name, the first in package order wins.
    if (part.name == name) return part.data;
  }
  // A missing part and a part with empty data both give "", so callers cannot tell them apart.
  return {};
}

}  // namespace jvr::webadmin::test
