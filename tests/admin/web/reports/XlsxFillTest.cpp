// The xlsx filler over small template workbooks: bands, groups, values, sums, merged cells, the
// parts that leave with the other sheets, and the templates it refuses. Every workbook it writes
// is checked by Info-ZIP and read back by openpyxl.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/web/reports/xlsx/XlsxReport.h"
#include "tests/admin/web/reports/MiniWorkbook.h"
#include "tests/admin/web/reports/WorkbookCheck.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

using xlsx::DateTime;
using xlsx::ReportData;
using xlsx::ReportLayout;
using xlsx::RowRange;
using xlsx::Value;

// Builds an inline-string cell with a style index. Placeholders such as "{{=N}}" live in these
// texts.
std::string Inline(const std::string& ref, const std::string& text, int style = 0) {
  return "<c r=\"" + ref + "\" s=\"" + std::to_string(style) + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
// Builds a cell that points at an entry of the mini workbook's shared strings by its index.
std::string Shared(const std::string& ref, int index) {
  return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
}
// Wraps cells in a row element carrying its one-based row number.
std::string Row(int r, const std::string& cells) { return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>"; }

// Header 1; group header 2 on G; detail 3; group footer 4; row 5 in no band; summary 6-7.
const std::string kRows =
    Row(1, Shared("A1", 0) + Inline("B1", "{{Period}}")) + Row(2, Inline("A2", "{{=G}}")) +
    Row(3,
        Inline("A3", "{{=NAME}}") + Inline("B3", "{{=WHEN}}", 1) + Inline("C3", "{{=N}}") + Inline("D3", "{{=FLAG}}")) +
    Row(4, Inline("A4", "Итого {{=G}}:") + Inline("C4", "{{SUM(N)}}")) + Row(5, Inline("A5", "a row of no band")) +
    Row(6, Inline("A6", "{{Total}}") + Inline("C6", "{{SUM(N)}}")) + Row(7, Shared("A7", 1));

// The layout's bands match kRows. Row 5 lies in no band, so the filler drops it. The group header
// and footer repeat whenever the G field changes.
ReportLayout GroupedLayout() {
  ReportLayout layout;
  layout.sheet = "Report";
  layout.header = RowRange{1, 1};
  layout.groupHeader = RowRange{2, 2};
  layout.detail = RowRange{3, 3};
  layout.groupFooter = RowRange{4, 4};
  layout.summary = RowRange{6, 7};
  layout.groupField = "G";
  // FLAG values are written as words through this table, not as numbers.
  layout.valueTexts["FLAG"] = {{"1", "Да"}, {"0", "Нет"}};
  return layout;
}

// Period is empty, so B1 is written as an empty cell. Caption and Total fill the cells that name
// them.
const xlsx::Dictionary kDictionary = {{"Caption", "Отчёт \"визиты\""}, {"Period", ""}, {"Total", "Всего"}};

// The values are in the order of Data's field names: G, NAME, WHEN, N, FLAG.
std::vector<Value> Record(double group, const std::string& name, Value when, double n, double flag) {
  return {group, name, std::move(when), n, flag};
}

ReportData Data(std::vector<std::vector<Value>> rows) {
  return ReportData{{"G", "NAME", "WHEN", "N", "FLAG"}, std::move(rows)};
}

const DateTime kMarch{2025, 3, 1, 10, 15, 0};

// One filled-template case: a layout change, the data, extra sheet XML after the rows, and the
// expected cells, merges, dimension and print area.
struct TemplateCase {
  std::string name;
  std::function<void(ReportLayout&)> change;
  ReportData data;
  std::string tail;                          // after the sheet's rows
  std::map<std::string, std::string> cells;  // expected "kind:value", "" for an empty cell
  std::vector<std::string> merged;
  std::string dimension;  // of the written sheet
  std::string printArea;
};

// PrintTo lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class TemplateCaseTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateCaseTest, WritesTheBandsValuesAndMergesOfTheReportSheetAlone) {
  const TemplateCase& c = GetParam();
  ReportLayout layout = GroupedLayout();
  // A null change keeps GroupedLayout as it is.
  if (c.change) c.change(layout);
  const xlsx::Package source = MiniWorkbook(kRows, c.tail);
  const xlsx::Package filled = xlsx::FillReport(source, layout, kDictionary, c.data);

  jvr::test::TempDir dir("jvr-xlsx");
  // WritePackage answers the path of the zip it wrote into the temporary folder.
  const auto path = xlsx::WritePackage(filled, dir.path(), "Report_case");
  EXPECT_EQ(InfoZipTest(path), 0);
  const WorkbookDump dump = ReadWithOpenpyxl(path);
  ASSERT_TRUE(dump.read) << dump.error;
  EXPECT_EQ(dump.sheets, std::vector<std::string>{"Report"});
  for (const auto& [ref, expected] : c.cells) EXPECT_EQ(dump.Cell(ref), expected) << ref;
  // The template row of no band never reaches the output.
  EXPECT_TRUE(dump.Find("s:a row of no band").empty());
  // In the merge case, the detail merge C3:D3 repeats on rows 3, 4 and 7. The no-band merge A5:B5
  // is dropped, and the summary's A6:B7 moves down with the inserted rows to A9:B10.
  EXPECT_EQ(dump.merged, c.merged);
  EXPECT_EQ(dump.printArea, c.printArea);
  // The dimension is read from the XML of sheet2, the report sheet's part.
  EXPECT_NE(PartText(filled, "xl/worksheets/sheet2.xml").find("<dimension ref=\"" + c.dimension + "\"/>"),
            std::string::npos);
}

// First case traced: groups break wherever G changes, without sorting, so G=1 comes back after
// G=2. Group 1 takes rows 2 to 5 with a sum of 2+3=5. Group 2 takes rows 6 to 8 with 7. Group 1
// again takes rows 9 to 11 with 1. The summary on rows 12 and 13 totals 13. The missing WHEN
// (monostate) leaves B4 empty. With no rows at all, only the header and summary are written, with
// a zero sum.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateCaseTest,
    ::testing::Values(
        TemplateCase{"ManyGroupsEachStartingWhereTheGroupValueChanges",
                     nullptr,
                     Data({Record(1, "a", kMarch, 2, 1), Record(1, "b", std::monostate{}, 3, 0),
                           Record(2, "c", kMarch, 7, 1), Record(1, "d", kMarch, 1, 0)}),
                     "",
                     {{"A1", "s:Отчёт \"визиты\""},
                      {"B1", ""},
                      {"A2", "n:1"},
                      {"A3", "s:a"},
                      {"B3", "d:2025-03-01T10:15:00"},
                      {"C3", "n:2"},
                      {"D3", "s:Да"},
                      {"A4", "s:b"},
                      {"B4", ""},
                      {"D4", "s:Нет"},
                      {"A5", "s:Итого 1:"},
                      {"C5", "n:5"},
                      {"A6", "n:2"},
                      {"A7", "s:c"},
                      {"A8", "s:Итого 2:"},
                      {"C8", "n:7"},
                      {"A9", "n:1"},
                      {"A10", "s:d"},
                      {"C11", "n:1"},
                      {"A12", "s:Всего"},
                      {"C12", "n:13"},
                      {"A13", "s:plain shared text"},
                      {"A14", ""}},
                     {},
                     "A1:D13",
                     "$A$1:$C$13"},
        TemplateCase{"AGroupOfOneRow",
                     nullptr,
                     Data({Record(4, "только один", kMarch, 9, 1)}),
                     "",
                     {{"A2", "n:4"},
                      {"A3", "s:только один"},
                      {"A4", "s:Итого 4:"},
                      {"C4", "n:9"},
                      {"A5", "s:Всего"},
                      {"C5", "n:9"},
                      {"A6", "s:plain shared text"}},
                     {},
                     "A1:D6",
                     "$A$1:$C$6"},
        TemplateCase{"BandsSwitchedOffAreNotWritten",
                     [](ReportLayout& layout) {
                       // A band that is reset is not written, so the details follow the header
                       // directly.
                       layout.groupHeader.reset();
                       layout.groupFooter.reset();
                     },
                     Data({Record(1, "a", kMarch, 2, 1), Record(2, "b", kMarch, 3, 0)}),
                     "",
                     {{"A1", "s:Отчёт \"визиты\""},
                      {"A2", "s:a"},
                      {"A3", "s:b"},
                      {"A4", "s:Всего"},
                      {"C4", "n:5"},
                      {"A5", "s:plain shared text"},
                      {"A6", ""}},
                     {},
                     "A1:D5",
                     "$A$1:$C$5"},
        TemplateCase{"MergedCellsRepeatWithTheirBandAndMoveWithTheInsertedRows",
                     nullptr,
                     Data({Record(1, "x", kMarch, 1, 1), Record(1, "y", kMarch, 2, 1), Record(2, "z", kMarch, 3, 0)}),
                     "<mergeCells count=\"4\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"C3:D3\"/>"
                     "<mergeCell ref=\"A5:B5\"/><mergeCell ref=\"A6:B7\"/></mergeCells>",
                     {{"A9", "s:Всего"}, {"C9", "n:6"}},
                     {"A9:B10", "B1:C1", "C3:D3", "C4:D4", "C7:D7"},
                     "A1:D10",
                     "$A$1:$C$10"},
        TemplateCase{"NoRowsWritesTheHeaderAndSummaryWithZeroTotals",
                     nullptr,
                     Data({}),
                     "",
                     {{"A1", "s:Отчёт \"визиты\""}, {"A2", "s:Всего"}, {"C2", "n:0"}, {"A3", "s:plain shared text"}},
                     {},
                     "A1:D3",
                     "$A$1:$C$3"}),
    [](const ::testing::TestParamInfo<TemplateCase>& info) { return info.param.name; });

// The fill drops the other sheet and the calc chain from the package, with every mention of them.
TEST(XlsxFillTest, TheOtherSheetsLeaveWithTheirPartsNamesAndTitlesAndEveryOtherPartIsKeptByteForByte) {
  const xlsx::Package source = MiniWorkbook(kRows);
  const xlsx::Package filled =
      xlsx::FillReport(source, GroupedLayout(), kDictionary, Data({Record(1, "a", kMarch, 2, 1)}));

  std::vector<std::string> names;
  for (const xlsx::Part& part : filled) names.push_back(part.name);
  EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/app.xml",
                                             "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                             "xl/worksheets/sheet2.xml", "xl/styles.xml", "xl/sharedStrings.xml"}));
  // These parts are compared with the source text exactly.
  for (const char* kept : {"_rels/.rels", "xl/styles.xml", "xl/sharedStrings.xml"}) {
    EXPECT_EQ(PartText(filled, kept), PartText(source, kept)) << kept;
  }
  const std::string types = PartText(filled, "[Content_Types].xml");
  EXPECT_EQ(types.find("sheet1.xml"), std::string::npos);
  EXPECT_EQ(types.find("calcChain"), std::string::npos);
  EXPECT_NE(types.find("/xl/worksheets/sheet2.xml"), std::string::npos);

  const std::string workbook = PartText(filled, "xl/workbook.xml");
  EXPECT_EQ(workbook.find("Other"), std::string::npos);
  // One sheet is left, so the active tab is reset to 0.
  EXPECT_NE(workbook.find("<workbookView activeTab=\"0\"/>"), std::string::npos);
  // The print area is fitted to one record: header 1, group header 2, detail 3, group footer 4 and
  // summary 5 to 6, through column C.
  EXPECT_NE(workbook.find("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Report!$A$1:$C$6</definedName>"),
            std::string::npos);
  const std::string relationships = PartText(filled, "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(relationships.find("sheet1.xml"), std::string::npos);
  EXPECT_EQ(relationships.find("calcChain"), std::string::npos);

  const std::string app = PartText(filled, "docProps/app.xml");
  // app.xml's titles of parts list only the report sheet and its print area. The worksheet count
  // drops to 1.
  EXPECT_NE(app.find("<vt:vector size=\"2\" baseType=\"lpstr\"><vt:lpstr>Report</vt:lpstr>"
                     "<vt:lpstr>Report!Print_Area</vt:lpstr></vt:vector>"),
            std::string::npos)
      << app;
  EXPECT_NE(app.find("<vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4>"), std::string::npos);

  const std::string sheet = PartText(filled, "xl/worksheets/sheet2.xml");
  // The selection is reset to A1 on the written sheet.
  EXPECT_NE(sheet.find("<selection activeCell=\"A1\" sqref=\"A1\"/>"), std::string::npos);
  // Written texts carry xml:space="preserve", so surrounding spaces survive.
  EXPECT_NE(sheet.find("<c r=\"A3\" s=\"0\" t=\"inlineStr\"><is><t xml:space=\"preserve\">a</t></is></c>"),
            std::string::npos);
}

TEST(XlsxFillTest, TextsLoseTheControlCharactersXmlCannotHoldAndKeepTheirMarkup) {
  // The literal is split after "\x1f", so "e" is not read as a further hex digit of the escape.
  // Both control characters are dropped, and the markup characters are escaped and read back
  // unchanged.
  const xlsx::Package filled = xlsx::FillReport(MiniWorkbook(kRows), GroupedLayout(), kDictionary,
                                                Data({Record(1,
                                                             "A\x01<b>&\"\x1f"
                                                             "end",
                                                             kMarch, 2, 1)}));
  jvr::test::TempDir dir("jvr-xlsx");
  const WorkbookDump dump = ReadWithOpenpyxl(xlsx::WritePackage(filled, dir.path(), "Texts"));
  ASSERT_TRUE(dump.read) << dump.error;
  EXPECT_EQ(dump.Cell("A3"), "s:A<b>&\"end");
}

// An empty rows value means kRows. names adds defined names to the workbook part, and sheet
// overrides the layout's sheet.
struct RefusedCase {
  std::string name;
  std::string rows;
  std::string tail;
  std::string names;
  std::string sheet;
  std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedTemplateTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTemplateTest, StopsWithAnErrorNamingThePartOrCell) {
  const RefusedCase& c = GetParam();
  ReportLayout layout = GroupedLayout();
  if (!c.sheet.empty()) layout.sheet = c.sheet;
  try {
    (void)xlsx::FillReport(MiniWorkbook(c.rows.empty() ? kRows : c.rows, c.tail, c.names), layout, kDictionary,
                           Data({Record(1, "a", kMarch, 2, 1)}));
    // Reaching this line means FillReport accepted a template it should have refused.
    FAIL() << "the template was taken";
  } catch (const xlsx::ReportError& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// Shared beginning and end of the messages for sheet content the filler refuses.
const std::string kSheetPart = "The report template's part \"xl/worksheets/sheet2.xml\" holds ";
const std::string kCannot = ", which the report filler cannot carry";

// Each case adds one thing the filler cannot carry. The merge A3:A4 spans the detail row and the
// group footer row, so it crosses a band's edge. UnknownField and UnknownDictionaryEntry use rows
// of their own.
INSTANTIATE_TEST_SUITE_P(
    Templates, RefusedTemplateTest,
    ::testing::Values(
        RefusedCase{"Formula", kRows + Row(8, "<c r=\"C8\"><f>SUM(C3:C4)</f><v>0</v></c>"), "", "", "",
                    kSheetPart + "a formula (cell C8)" + kCannot},
        RefusedCase{
            "ConditionalFormat", "",
            "<conditionalFormatting sqref=\"C3\"><cfRule type=\"cellIs\" priority=\"1\" operator=\"greaterThan\">"
            "<formula>0</formula></cfRule></conditionalFormatting>",
            "", "", kSheetPart + "conditional formats" + kCannot},
        RefusedCase{"DataValidation", "",
                    "<dataValidations count=\"1\"><dataValidation sqref=\"C3\"/></dataValidations>", "", "",
                    kSheetPart + "data validations" + kCannot},
        RefusedCase{"Hyperlink", "", "<hyperlinks><hyperlink ref=\"A3\" r:id=\"rId9\"/></hyperlinks>", "", "",
                    kSheetPart + "hyperlinks" + kCannot},
        RefusedCase{"Drawing", "", "<drawing r:id=\"rId9\"/>", "", "", kSheetPart + "drawings" + kCannot},
        RefusedCase{"DefinedNameOnTheReportSheet", "", "", "<definedName name=\"Totals\">Report!$C$6</definedName>", "",
                    "The report template's part \"xl/workbook.xml\" holds the defined name \"Totals\"" + kCannot},
        RefusedCase{"MergeAcrossTheEdgeOfABand", "", "<mergeCells count=\"1\"><mergeCell ref=\"A3:A4\"/></mergeCells>",
                    "", "", "The merged cells A3:A4 of the template sheet \"Report\" cross the edge of a band"},
        RefusedCase{"UnknownField", Row(1, "") + Row(3, Inline("A3", "{{=NOPE}}")), "", "", "",
                    "Cell A3 of the template sheet \"Report\" names the field \"NOPE\", which the report has not"},
        RefusedCase{"UnknownDictionaryEntry", Row(1, Inline("A1", "{{Nobody}}")) + Row(3, ""), "", "", "",
                    "Cell A1 of the template sheet \"Report\" names \"Nobody\", which is no entry of the report's "
                    "dictionary"},
        RefusedCase{"MissingSheet", "", "", "", "Absent", "The report template has no sheet \"Absent\""}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// ParseBand takes a cell range and answers its first and last rows. It refuses an empty text, a
// single cell, reversed rows, a range without columns and lowercase refs.
TEST(XlsxFillTest, BandRangesAreCellRanges) {
  EXPECT_EQ(xlsx::ParseBand("A14:F18").first, 14);
  EXPECT_EQ(xlsx::ParseBand("A14:F18").last, 18);
  EXPECT_EQ(xlsx::ParseBand("A5:G5").first, 5);
  for (const char* bad : {"", "A", "F18:A14", "14:18", "a1:b2"}) {
    try {
      (void)xlsx::ParseBand(bad);
      ADD_FAILURE() << bad;
    } catch (const xlsx::ReportError& e) {
      EXPECT_EQ(std::string(e.what()), "\"" + std::string(bad) + "\" is no band's range");
    }
  }
}

// The workbook's title and dates are set where its core properties lie, and the core properties are
// made (with their relationship and content type) for a workbook that has none; what else they
// hold stays.
TEST(XlsxFillTest, DocumentPropertiesNameTheReportAndTheMomentItWasMade) {
  // Existing core properties with a creator and an older creation moment. The creator should be
  // kept and the moment replaced.
  const std::string kept =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>Template</dc:title><dc:creator>JVRAdmin"
      "</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">2026-01-01T00:00:00Z</dcterms:created>"
      "</cp:coreProperties>";
  struct Case {
    const char* name;
    bool hasCore;  // and then keeps its creator
  } cases[] = {{"a workbook with core properties", true}, {"a workbook without", false}};
  for (const Case& c : cases) {
    xlsx::Package package =
        xlsx::FillReport(MiniWorkbook(kRows), GroupedLayout(), kDictionary, Data({Record(1, "a", kMarch, 2, 1)}));
    // Adds the core part and its relationship in _rels/.rels. Without them, SetDocumentProperties
    // must make both itself.
    if (c.hasCore) {
      package.push_back({"docProps/core.xml", kept});
      for (xlsx::Part& part : package) {
        if (part.name == "_rels/.rels") {
          part.data.insert(part.data.find("</Relationships>"),
                           "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/package/2006/"
                           "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>");
        }
      }
    }
    // The title holds markup characters and a control character. The moment is read back exactly
    // as given.
    xlsx::SetDocumentProperties(package, {"Отчёт <визиты> & \x01итоги", DateTime{2025, 4, 2, 6, 8, 7}});
    jvr::test::TempDir dir("jvr-xlsx");
    const auto path = xlsx::WritePackage(package, dir.path(), "Report_properties");
    EXPECT_EQ(InfoZipTest(path), 0) << c.name;
    const WorkbookDump dump = ReadWithOpenpyxl(path);
    ASSERT_TRUE(dump.read) << c.name << ": " << dump.error;
    // The control character is dropped, while "<", ">" and "&" are escaped and come back as they
    // were.
    EXPECT_EQ(dump.title, "Отчёт <визиты> & итоги") << c.name;
    EXPECT_EQ(dump.created, "2025-04-02T06:08:07") << c.name;
    EXPECT_EQ(dump.modified, "2025-04-02T06:08:07") << c.name;
    const std::string core = PartText(package, "docProps/core.xml");
    // The creator survives only where the core properties already existed.
    EXPECT_EQ(core.find("<dc:creator>JVRAdmin</dc:creator>") != std::string::npos, c.hasCore) << c.name;
    // The older creation moment is replaced, not kept next to the new one.
    EXPECT_EQ(core.find("2026-01-01"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
