/*
 * Loads and saves the four letter templates as files in a folder, falling back to the default
 * texts when a file is absent. Loading reads the whole file, strips the UTF-8 mark, splits the
 * text into lines and converts each line to UTF-8. Saving writes Windows-1251 unless some line
 * holds a character outside it, and then writes UTF-8 after the mark. Either way a failure is
 * rethrown as a runtime_error that names the file.
 */
#include "admin/web/invitation/LetterTemplates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "admin/web/WebAdminTexts.h"
#include "platform/files/NewFile.h"
#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

namespace jvr::webadmin {
namespace {

namespace fs = std::filesystem;

// Written by the user's own program only: nobody else reads them.
constexpr mode_t kTemplateMode = 0600;

// Begins a template written as UTF-8: one whose text Windows-1251 cannot hold whole.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string ReadWhole(const fs::path& file) {
  // O_CLOEXEC keeps the descriptor from passing to programs started with exec.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::strerror(errno));
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      // A read cut short by a signal is retried.
      if (errno == EINTR) continue;
      // errno is saved before close, which may change it.
      const int error = errno;
      ::close(fd);
      throw std::runtime_error(std::strerror(error));
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// Lines ended by CR LF, LF or a lone CR, as a text file's reader takes them.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // CR LF counts as one break: "a\r\n\r\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line without an ending is kept. A text that ends in a break adds no empty line, so
  // "a\r\n" gives one line.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

const std::array<LetterTemplate, 4>& LetterTemplates() {
  static const std::array<LetterTemplate, 4> templates{{
      {LetterPart::Header, "JVRAdminMailHeader.txt", &rstrMailHeaderDefault},
      {LetterPart::LoginAbsent, "JVRAdminMailLoginAbsent.txt", &rstrMailLoginAbsentDefault},
      {LetterPart::Body, "JVRAdminMailBody.txt", &rstrMailBodyDefault},
      {LetterPart::Footer, "JVRAdminMailFooter.txt", &rstrMailFooterDefault},
  }};
  return templates;
}

const LetterTemplate& TemplateOf(LetterPart part) {
  for (const LetterTemplate& t : LetterTemplates())
    if (t.part == part) return t;
  // Reached only for a part missing from the table.
  throw std::logic_error("no letter template");
}

std::vector<std::string> SplitDefaultText(std::string_view text) {
  // A leading "##" ends no line.
  if (text.substr(0, 2) == "##") text.remove_prefix(2);
  std::vector<std::string> lines;
  for (auto end = text.find("##"); end != std::string_view::npos; end = text.find("##")) {
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

std::vector<std::string> LoadLetterTemplate(const fs::path& folder, LetterPart part) {
  // TemplateOf is called before the try, so its logic_error is not rewrapped with the file's name.
  const LetterTemplate& t = TemplateOf(part);
  const fs::path file = folder / t.fileName;
  try {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      // Only a failure other than absence raises; a missing file gives the default text's lines.
      if (ec) throw std::runtime_error(ec.message());
      return SplitDefaultText(*t.defaultText);
    }
    std::string whole = ReadWhole(file);
    const bool utf8 = whole.starts_with(kUtf8Mark);
    if (utf8) whole.erase(0, kUtf8Mark.size());
    std::vector<std::string> lines = SplitLines(whole);
    // Lines after the mark are taken as UTF-8 leniently; all other files are converted from
    // Windows-1251.
    for (std::string& line : lines) line = utf8 ? text::ToUtf8Lenient(line) : text::Cp1251ToUtf8(line);
    return lines;
  } catch (const std::exception& e) {
    throw std::runtime_error("Error proccessing " + file.string() + ". " + e.what());
  }
}

void SaveLetterTemplate(const fs::path& folder, LetterPart part, const std::vector<std::string>& lines) {
  const fs::path file = folder / TemplateOf(part).fileName;
  try {
    // Windows-1251, as the files have always been, unless that would lose a character.
    const bool whole = std::all_of(lines.begin(), lines.end(),
                                   [](const std::string& line) { return text::CharsOutsideCp1251(line).empty(); });
    // One line that does not fit makes the whole file UTF-8 behind the mark; otherwise there is no
    // mark and every line is converted.
    std::string text = whole ? std::string() : std::string(kUtf8Mark);
    for (const std::string& line : lines) text += (whole ? text::Utf8ToCp1251(line) : line) + "\r\n";
    files::AtomicFile out(file, kTemplateMode);
    out.Write(text);
    out.Commit();
  } catch (const std::exception& e) {
    throw std::runtime_error("Error saving " + file.string() + ". " + e.what());
  }
}

}  // namespace jvr::webadmin
