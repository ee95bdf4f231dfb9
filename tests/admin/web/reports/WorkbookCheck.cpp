/*
 * Runs an openpyxl reader script on a workbook and turns its tab-separated output into a
 * WorkbookDump. Each output line is one record, and its first field names the kind: sheet, cell,
 * merged, dimension, print, wrap, title, created or modified. Cell and Find then answer the tests'
 * lookups over the parsed cells. Alongside, InfoZipTest wraps unzip's archive test and
 * FolderEntries lists a folder's file names.
 */
#include "tests/admin/web/reports/WorkbookCheck.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

// Single quotes keep paths with spaces in one shell word.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Row number, then column, of a reference such as "AB12".
std::pair<int, std::string> RowOrder(const std::string& ref) {
  // The first digit splits the column from the row, so "AB12" gives column "AB" and row 12. A ref
  // must hold a row number.
  const auto digit = ref.find_first_of("0123456789");
  const std::string column = ref.substr(0, digit);
  // The column is left-padded to three characters, so shorter columns sort first: "  B" comes
  // before " AB". Because the row is compared first, "B9" sorts before "A10".
  return {std::stoi(ref.substr(digit)), std::string(3 - std::min<std::size_t>(column.size(), 3), ' ') + column};
}

}  // namespace

std::string WorkbookDump::Cell(const std::string& ref) const {
  const auto found = cells.find(ref);
  // A cell that is absent answers "". A present cell with no value answers its kind followed by
  // ":" (see the three-field case below).
  return found == cells.end() ? std::string() : found->second;
}

std::vector<std::string> WorkbookDump::Find(const std::string& value) const {
  std::vector<std::string> refs;
  for (const auto& [ref, text] : cells) {
    if (text == value) refs.push_back(ref);
  }
  // cells is a std::map ordered as strings, where "A10" comes before "A9". Find therefore re-sorts
  // by row and then column.
  std::sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) { return RowOrder(a) < RowOrder(b); });
  return refs;
}

WorkbookDump ReadWithOpenpyxl(const std::filesystem::path& workbook) {
  WorkbookDump dump;
  // JVR_REPORT_TESTS_DIR is a string macro joined with the script name. 2>&1 sends the script's
  // errors into the output, which becomes dump.error.
  const std::string command =
      "/usr/bin/python3 " + Quoted(JVR_REPORT_TESTS_DIR "/read_xlsx.py") + " " + Quoted(workbook) + " 2>&1";
  // pclose as the deleter closes the pipe on the early returns.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return dump;
  std::string output;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  // The pointer is released first, so the deleter does not close the pipe a second time. A nonzero
  // exit status marks the dump as unread.
  dump.read = ::pclose(pipe.release()) == 0;
  if (!dump.read) {
    dump.error = output;
    return dump;
  }
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> parts;
    std::istringstream fields(line);
    // getline drops a trailing empty field. A cell line with an empty value therefore splits into
    // three parts, not four.
    for (std::string field; std::getline(fields, field, '\t');) parts.push_back(field);
    if (parts.empty()) continue;
    if (parts[0] == "sheet" && parts.size() == 2) dump.sheets.push_back(parts[1]);
    // The kind and value are joined as "kind:value". A repeated ref keeps its last line.
    if (parts[0] == "cell" && parts.size() == 4) dump.cells[parts[1]] = parts[2] + ":" + parts[3];
    if (parts[0] == "cell" && parts.size() == 3) dump.cells[parts[1]] = parts[2] + ":";
    if (parts[0] == "merged" && parts.size() == 2) dump.merged.push_back(parts[1]);
    if (parts[0] == "dimension" && parts.size() == 2) dump.dimension = parts[1];
    if (parts[0] == "print" && parts.size() == 2) dump.printArea = parts[1];
    if (parts[0] == "wrap" && parts.size() == 2) dump.wrapped.push_back(parts[1]);
    if (parts[0] == "title" && parts.size() == 2) dump.title = parts[1];
    if (parts[0] == "created" && parts.size() == 2) dump.created = parts[1];
    if (parts[0] == "modified" && parts.size() == 2) dump.modified = parts[1];
  }
  return dump;
}

int InfoZipTest(const std::filesystem::path& archive) {
  // The command's output is discarded, and the exit status is what the caller compares.
  return jvr::test::RunCommand("unzip -tqq " + Quoted(archive) + " >/dev/null 2>&1");
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // The error_code overload turns a missing folder into an empty list instead of throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted by name, so results compare equal whatever order the directory lists them in.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace jvr::webadmin::test
