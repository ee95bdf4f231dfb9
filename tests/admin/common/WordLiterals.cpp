/*
 * Scans C++ sources for string literals and checks them against a program's vocabulary. A small
 * walker reads each literal's text and first line, skips comments and character literals, and
 * joins adjacent pieces. ShownWord reduces a text to the word it stands for, and the vocabulary's
 * default texts are reduced the same way into a map from shown text to key. ForEachRussianLiteral
 * walks the chosen files in sorted order and hands each literal that has a Russian letter, with
 * its key or an empty one, to the finders; one keeps the keyed literals, the other keeps the
 * unkeyed ones that are not kept titles.
 */
#include "tests/admin/common/WordLiterals.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/text/Utf8.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon::test {
namespace {

// Decodes the text as UTF-8 and returns true at the first code point in the Cyrillic block
// U+0400–U+04FF; a byte that NextUtf8 cannot decode is stepped over alone, so bad input does not
// stop the scan.
bool HasRussianLetter(std::string_view text) {
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < text.size()) {
    if (!text::NextUtf8(text, pos, cp)) {
      ++pos;
      continue;
    }
    if (cp >= 0x0400 && cp <= 0x04FF) return true;
  }
  return false;
}

// The source as a reader walks it: position, line and the few steps the literals need.
class Walker {
 public:
  explicit Walker(std::string_view source) : s_(source) {}
  [[nodiscard]] bool AtEnd() const { return i_ >= s_.size(); }
  [[nodiscard]] char At(std::size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }
  [[nodiscard]] bool StartsWith(std::string_view text) const { return s_.substr(i_).starts_with(text); }
  [[nodiscard]] int Line() const { return line_; }
  // Each step past a newline counts a line, so Line gives the line of the current position;
  // stepping stops at the end of the text whatever the count.
  void Step(std::size_t count = 1) {
    for (; count > 0 && i_ < s_.size(); --count, ++i_)
      if (s_[i_] == '\n') ++line_;
  }
  // Moves past the first occurrence of `end`, or to the end of the text when there is none, so an
  // unclosed comment ends the scan.
  void StepTo(std::string_view end) {
    while (!AtEnd() && !StartsWith(end)) Step();
    Step(end.size());
  }
  // Blanks and comments.
  void SkipSpace() {
    for (;;) {
      if (StartsWith("//")) {
        StepTo("\n");
      } else if (StartsWith("/*")) {
        StepTo("*/");
      } else if (!AtEnd() && (At() == ' ' || At() == '\t' || At() == '\n' || At() == '\r')) {
        Step();
      } else {
        return;
      }
    }
  }
  // A string literal starting here (an encoding prefix and R included), its text read; false and
  // nothing moved when none starts here.
  bool ReadLiteral(std::string& out) {
    std::size_t prefix = 0;
    // A bare quote is checked last, and any prefix holding R goes to the raw reader.
    for (std::string_view p : {"u8R\"", "uR\"", "UR\"", "LR\"", "R\"", "u8\"", "u\"", "U\"", "L\"", "\""}) {
      if (StartsWith(p)) {
        prefix = p.size();
        if (p.find('R') != std::string_view::npos) return ReadRaw(prefix, out), true;
        break;
      }
    }
    if (prefix == 0) return false;
    Step(prefix);
    // Only the escapes n, t and r are translated; after any other backslash the next character is
    // taken as it stands, so an escaped quote does not end the literal, and an unclosed literal
    // runs to the end of the text.
    while (!AtEnd() && At() != '"') {
      if (At() == '\\') {
        const char c = At(1);
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        Step(2);
      } else {
        out += At();
        Step();
      }
    }
    Step();
    return true;
  }

 private:
  // The delimiter is whatever stands between the quote and the first '(', and the text runs up to
  // ')' + delimiter + quote: R"sql(Да)sql" has the delimiter sql and the text Да, and a ')' inside
  // the text does not end it.
  void ReadRaw(std::size_t prefix, std::string& out) {
    Step(prefix);
    std::string delimiter;
    while (!AtEnd() && At() != '(') delimiter += At(), Step();
    Step();
    const std::string end = ")" + delimiter + "\"";
    while (!AtEnd() && !StartsWith(end)) out += At(), Step();
    Step(end.size());
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int line_ = 1;
};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::vector<SourceLiteral> StringLiterals(std::string_view source) {
  std::vector<SourceLiteral> found;
  Walker w(source);
  bool afterName = false;  // a prefix letter is one only at the start of a token
  while (!w.AtEnd()) {
    // A comment is skipped together with any blanks after it, and what follows starts a new token.
    if (w.StartsWith("//") || w.StartsWith("/*")) {
      w.SkipSpace();
      afterName = false;
      continue;
    }
    if (w.At() == '\'') {
      // A character literal ('"' among them); a digit separator (1'000) is after a name character.
      if (afterName) {
        w.Step();
        continue;
      }
      w.Step();
      while (!w.AtEnd() && w.At() != '\'') w.Step(w.At() == '\\' ? 2 : 1);
      w.Step();
      continue;
    }
    std::string text;
    // The line is taken before reading, so a literal spread over several lines reports its first
    // line.
    const int line = w.Line();
    // After a name character, a quote or prefix letter belongs to that token, so no literal is
    // read there.
    if (!afterName && w.ReadLiteral(text)) {
      for (;;) {  // adjacent pieces join
        // Blanks and comments between pieces are skipped, so "Уда" on one line and "лить" on the
        // next give the single literal Удалить.
        w.SkipSpace();
        std::string more;
        if (!w.ReadLiteral(more)) break;
        text += more;
      }
      found.push_back({line, std::move(text)});
      afterName = false;
      continue;
    }
    // Any other character is stepped over, and afterName records whether it can continue a name.
    afterName = IsNameChar(w.At());
    w.Step();
  }
  return found;
}

// For example, "Удалить  (Ctrl+Del)" loses its parenthesis and becomes Удалить; "Да (всегда)"
// keeps it because it holds a Russian letter; "(Да)" keeps it because it opens at position 0;
// "Название:" loses its colon.
std::string ShownWord(std::string_view text) {
  std::string_view word = text::TrimBlanks(text);
  if (word.ends_with(')')) {
    const std::size_t open = word.rfind('(');
    if (open != std::string_view::npos && open > 0 && !HasRussianLetter(word.substr(open)))
      word = text::TrimBlanks(word.substr(0, open));
  }
  // The colon is removed after the parenthesis, so "Название: (F2)" gives Название, while
  // "Название (F2):" keeps its parenthesis.
  if (word.ends_with(':')) word = text::TrimBlanks(word.substr(0, word.size() - 1));
  return std::string(word);
}

namespace {

// The .h and .cpp files the reach takes, sorted.
std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& folder, Reach reach) {
  std::vector<std::filesystem::path> files;
  const auto take = [&](const std::filesystem::path& path) {
    const auto ext = path.extension();
    if (ext == ".h" || ext == ".cpp") files.push_back(path);
  };
  for (const auto& top : std::filesystem::directory_iterator(folder)) {
    // Files placed directly in the folder count only for WholeFolder; subfolders are read at any
    // depth for either reach.
    if (top.is_regular_file() && reach == Reach::WholeFolder) take(top.path());
    if (!top.is_directory()) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top.path()))
      if (entry.is_regular_file()) take(entry.path());
  }
  // Directory iteration has no fixed order, so sorting makes the findings come in file order.
  std::sort(files.begin(), files.end());
  return files;
}

// A word's shown text and its first key.
std::map<std::string, std::string> KeysOfWords(const std::vector<comunits::VocabularyWord>& words) {
  std::map<std::string, std::string> keyOf;
  // emplace leaves an existing entry alone, so when two words show the same text the first key is
  // kept; default texts are reduced like literals, so "Название:" matches a literal "Название".
  for (const auto& w : words) keyOf.emplace(ShownWord(w.defaultText), std::string(w.key));
  return keyOf;
}

// Each literal holding a Russian letter, with the key of the word it shows (empty: none), to `take`.
template <typename Take>
void ForEachRussianLiteral(const std::filesystem::path& folder, Reach reach,
                           const std::vector<comunits::VocabularyWord>& words, Take take) {
  const auto keyOf = KeysOfWords(words);
  for (const auto& file : SourceFiles(folder, reach)) {
    // The path is relative to the folder read and uses forward slashes, for example
    // main/parts/Deep.h.
    const std::string relative = file.lexically_relative(folder).generic_string();
    for (auto& literal : StringLiterals(jvr::test::ReadFile(file))) {
      // A literal with no Russian letter is passed over even when it matches a word.
      if (!HasRussianLetter(literal.text)) continue;
      const auto word = keyOf.find(ShownWord(literal.text));
      take(WordLiteral{relative, literal.line, std::move(literal.text),
                       word == keyOf.end() ? std::string() : word->second});
    }
  }
}

}  // namespace

std::vector<WordLiteral> LiteralsOfWords(const std::filesystem::path& programFolder,
                                         const std::vector<comunits::VocabularyWord>& words) {
  std::vector<WordLiteral> found;
  ForEachRussianLiteral(programFolder, Reach::WindowGroups, words, [&](WordLiteral literal) {
    if (!literal.key.empty()) found.push_back(std::move(literal));
  });
  return found;
}

std::vector<WordLiteral> RussianTextsOfTheirOwn(const std::filesystem::path& folder, Reach reach,
                                                const std::vector<comunits::VocabularyWord>& words,
                                                const std::vector<std::string>& kept) {
  std::vector<WordLiteral> found;
  ForEachRussianLiteral(folder, reach, words, [&](WordLiteral literal) {
    // Kept titles are compared with the whole literal and not with its shown word, so "Знак " with
    // a trailing blank is reported even when "Знак" is kept.
    if (literal.key.empty() && std::find(kept.begin(), kept.end(), literal.text) == kept.end())
      found.push_back(std::move(literal));
  });
  return found;
}

std::vector<std::string> KeptTitles(const std::filesystem::path& list) {
  std::vector<std::string> titles;
  std::istringstream lines(jvr::test::ReadFile(list));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.front() == '#') continue;
    // A line with no tab is taken whole: find gives npos, and substr then keeps everything.
    titles.push_back(line.substr(0, line.find('\t')));
  }
  return titles;
}

std::string Describe(const std::vector<WordLiteral>& found) {
  std::string lines;
  for (const auto& f : found) {
    lines += f.file + ":" + std::to_string(f.line) + ": \"" + f.text + "\" is " +
             (f.key.empty() ? "no word and no kept title" : "the word " + f.key) + "\n";
  }
  return lines;
}

}  // namespace jvr::admincommon::test
