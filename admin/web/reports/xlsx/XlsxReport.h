#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// The Excel workbooks of the reports: a template workbook (xlsx) filled in memory with the rows of a
// report and written as a new workbook holding the report's sheet alone. The placeholders the
// template's cells hold are described in admin/web/reports/ReportTemplates/README.md.
namespace jvr::webadmin::xlsx {

// A template or a report could not be made; the message names the part or cell at fault.
class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A moment without time zone, as the database hands dates over.
struct DateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A value of a report's field: empty, a number, a text or a moment.
using Value = std::variant<std::monostate, double, std::string, DateTime>;

// The rows of a report: the field names (upper case) and one value per field in each row.
struct ReportData {
  std::vector<std::string> fields;
  std::vector<std::vector<Value>> rows;

  [[nodiscard]] int FieldIndex(const std::string& name) const;  // -1 when missing
};

// Rows first..last (1-based) of the template sheet.
struct RowRange {
  int first = 0;
  int last = 0;
};
// The rows of a band written as a cell range ("A9:F9"); throws ReportError for anything else.
[[nodiscard]] RowRange ParseBand(const std::string& range);

// Where the bands of a report lie on its template sheet. A band left empty is switched off: its
// rows are not written, as are rows in no band.
struct ReportLayout {
  std::string sheet;
  std::optional<RowRange> header;
  std::optional<RowRange> groupHeader;  // written where the group field's value changes
  std::optional<RowRange> detail;       // once per row
  std::optional<RowRange> groupFooter;
  std::optional<RowRange> summary;
  std::string groupField;
  // Detail cells of a field shown as texts: the value's text (a number as written, "1") -> the text.
  std::map<std::string, std::map<std::string, std::string>> valueTexts;
};

// Named texts of the report (caption, period, column titles, ...).
using Dictionary = std::map<std::string, std::string>;

// A workbook as its parts, in the order of its archive.
struct Part {
  std::string name;
  std::string data;
};
using Package = std::vector<Part>;

// Reads every part of a workbook; throws ReportError naming the file when it is no readable archive.
[[nodiscard]] Package ReadPackage(const std::filesystem::path& workbook);

// The report's workbook: the template's report sheet filled band by band, every other sheet removed
// (with its relationships, content type, titles and defined names), the calculation chain dropped,
// and every other part kept byte for byte. Throws ReportError.
[[nodiscard]] Package FillReport(const Package& templatePackage, const ReportLayout& layout,
                                 const Dictionary& dictionary, const ReportData& data);

// The workbook's own properties: its title and when it was made (UTC), which is also the moment it
// was last changed.
struct DocumentProperties {
  std::string title;
  DateTime madeUtc;
};
// Sets the title, the creation and the modification date in the workbook's core properties
// (docProps/core.xml), which are made when the workbook has none; the other properties stay.
// Throws ReportError.
void SetDocumentProperties(Package& package, const DocumentProperties& properties);

// Writes a workbook as "<folder>/<baseName>.xlsx.part" (a new file of mode 0600) and publishes it under
// the first free name of "<folder>/<baseName>.xlsx"; the folder is made (0700) when missing. Answers
// the published path. On failure nothing is left behind and ReportError names the cause.
std::filesystem::path WritePackage(const Package& package, const std::filesystem::path& folder,
                                   const std::string& baseName);

}  // namespace jvr::webadmin::xlsx
