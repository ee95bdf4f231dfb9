#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::webadmin {

// The four texts an invitation letter is made of, each kept in a file of the program's folder
// (Windows-1251, lines ended by CR LF; a text that Windows-1251 cannot hold whole is written as
// UTF-8 after a byte-order mark, which tells the reader so).
enum class LetterPart { Header, LoginAbsent, Body, Footer };

struct LetterTemplate {
  LetterPart part;
  std::string_view fileName;
  const std::string* defaultText;  // the vocabulary's text, "##" ending each line
};

// In the order they are loaded: header, login absent, body, footer.
[[nodiscard]] const std::array<LetterTemplate, 4>& LetterTemplates();
[[nodiscard]] const LetterTemplate& TemplateOf(LetterPart part);

// A default text cut into lines: each "##" ends the text before it as a line; what follows the
// last "##" is dropped.
[[nodiscard]] std::vector<std::string> SplitDefaultText(std::string_view text);

// The lines of the part's file in the folder, or of its default text when there is no file.
// A file that cannot be read raises "Error proccessing <file>. <reason>".
[[nodiscard]] std::vector<std::string> LoadLetterTemplate(const std::filesystem::path& folder, LetterPart part);

// Writes the lines to the part's file (mode 0600 when it is made). A failure raises
// "Error saving <file>. <reason>".
void SaveLetterTemplate(const std::filesystem::path& folder, LetterPart part, const std::vector<std::string>& lines);

}  // namespace jvr::webadmin
