#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "admin/web/reports/xlsx/XlsxReport.h"

// Cell references and cell values as a worksheet writes them.
namespace jvr::webadmin::xlsx {

struct CellRef {
  int column = 0;  // 1 = "A"
  int row = 0;     // 1-based
};

// "B12" (a "$" before either part is allowed); nothing for any other text.
[[nodiscard]] std::optional<CellRef> ParseCellRef(std::string_view text);
// 1 -> "A", 27 -> "AA".
[[nodiscard]] std::string ColumnName(int column);
[[nodiscard]] std::string FormatCellRef(CellRef ref);

// Days since 1899-12-30, the time of day as the fraction.
[[nodiscard]] double DateSerial(const DateTime& moment) noexcept;
// The shortest text that reads back as the same number ("3", "2500.5").
[[nodiscard]] std::string NumberText(double number);
// dd.MM.yyyy HH:mm:ss
[[nodiscard]] std::string DateTimeText(const DateTime& moment);
// The value as a cell's text shows it ("" for an empty value).
[[nodiscard]] std::string ValueText(const Value& value);

// Leaves out the characters an XML 1.0 document cannot hold (controls other than tab and line
// breaks), so that no stored text makes the workbook unreadable.
[[nodiscard]] std::string XmlSafeText(std::string_view text);

}  // namespace jvr::webadmin::xlsx
