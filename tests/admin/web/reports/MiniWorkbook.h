#pragma once

#include <string>

#include "admin/web/reports/xlsx/XlsxReport.h"

namespace jvr::webadmin::test {

// A small template workbook: the sheet "Other" (with a formula, its own relationships and print
// area), then the sheet "Report" whose rows are `reportRows` (the inside of <sheetData>) followed by
// `reportTail` (what a worksheet holds after its rows: <mergeCells>, ...). The workbook also has
// shared strings (0 "{{Caption}}", 1 "plain shared text"), a style 1 for dates, a calculation chain,
// document properties naming both sheets and their print areas, and `extraNames` inside its
// <definedNames>.
[[nodiscard]] xlsx::Package MiniWorkbook(const std::string& reportRows, const std::string& reportTail = {},
                                         const std::string& extraNames = {});

// The part of that name ("" when the package has none).
[[nodiscard]] std::string PartText(const xlsx::Package& package, const std::string& name);

}  // namespace jvr::webadmin::test
