#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace jvr::webadmin::test {

// A workbook as openpyxl, a reader of its own, sees it: what the report tests check.
struct WorkbookDump {
  bool read = false;  // openpyxl opened it
  std::string error;  // what it said when it could not
  std::vector<std::string> sheets;
  // "A1" -> "s:text", "n:3", "n:2500.5", "d:2025-03-01T10:15:00"
  std::map<std::string, std::string> cells;
  std::vector<std::string> merged;
  std::string dimension;
  std::string printArea;
  std::vector<std::string> wrapped;  // the cells with a value whose text wraps
  std::string title;                 // the workbook's own properties
  std::string created;               // "2025-04-02T09:08:07" (UTC)
  std::string modified;

  // The cell's "kind:value", "" when empty.
  [[nodiscard]] std::string Cell(const std::string& ref) const;
  // The refs of the cells whose value is exactly `value` ("s:Итого"), in row order.
  [[nodiscard]] std::vector<std::string> Find(const std::string& value) const;
};

[[nodiscard]] WorkbookDump ReadWithOpenpyxl(const std::filesystem::path& workbook);

// Info-ZIP's test of the archive ("unzip -t"): its exit status.
[[nodiscard]] int InfoZipTest(const std::filesystem::path& archive);

// The files of a folder, by name.
[[nodiscard]] std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace jvr::webadmin::test
