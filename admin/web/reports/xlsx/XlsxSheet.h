#pragma once

#include <string>
#include <vector>

#include "admin/web/reports/xlsx/XlsxReport.h"

namespace jvr::webadmin::xlsx {

// The report's sheet as the filler wrote it.
struct FilledSheet {
  std::string xml;
  int lastRow = 0;     // the last row written (0: none)
  int lastColumn = 1;  // the last column the template's dimension names
};

// Fills the report's template sheet (the part `partName`, its text `xml`): the bands written in
// report order with their rows and cells renumbered, the placeholders replaced, merged cells
// repeated with their band and the dimension set. `sharedStrings` are the texts of the workbook's
// shared strings, which placeholder cells may hold. A sheet holding what cannot be moved with its
// rows (formulas, conditional formats, data validations, hyperlinks, drawings, ...) is refused with
// a ReportError naming the part.
[[nodiscard]] FilledSheet FillSheet(const std::string& partName, const std::string& xml, const ReportLayout& layout,
                                    const Dictionary& dictionary, const ReportData& data,
                                    const std::vector<std::string>& sharedStrings);

}  // namespace jvr::webadmin::xlsx
