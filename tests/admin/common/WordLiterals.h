#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ComUnits/Languages.h"

// The rule for the texts a window shows: a text that is a word of its program's vocabulary is read
// from the vocabulary; a literal in window code is a title the window keeps as it stands, never a
// word written out. These find the literals that break it.
namespace jvr::admincommon::test {

// A string literal of C++ source: its first line and its text, escapes read. Adjacent pieces
// ("a" "b", over several lines too) are one literal; comments and character literals are skipped.
struct SourceLiteral {
  int line = 0;
  std::string text;
};
[[nodiscard]] std::vector<SourceLiteral> StringLiterals(std::string_view source);

// The word a shown text stands for: without the blanks around it, a closing part in parentheses
// that holds no Russian letter (a shortcut such as "(Ctrl+Del)") and a closing colon.
[[nodiscard]] std::string ShownWord(std::string_view text);

// A literal of window code that is the Russian text of a vocabulary word, or (key empty) a Russian
// text of the code's own.
struct WordLiteral {
  std::string file;  // relative to the folder read
  int line = 0;
  std::string text;
  std::string key;
};

// The literals holding a Russian letter in the .h and .cpp files of the window groups of a
// program (the subfolders of `programFolder`; its own files hold the vocabulary and the data
// module) whose shown word is the built-in text of one of `words`, in file and line order.
[[nodiscard]] std::vector<WordLiteral> LiteralsOfWords(const std::filesystem::path& programFolder,
                                                       const std::vector<comunits::VocabularyWord>& words);

// Which files of a folder are read: those of its subfolders only (a program's window groups), or
// every one at any depth (admin/common, which has no vocabulary of its own).
enum class Reach { WindowGroups, WholeFolder };

// The literals holding a Russian letter whose shown word is no text of `words` and whose text is
// none of `kept` (the titles kept as designed, written out whole), in file and line order: a
// message the code wrote itself, which no language changes.
[[nodiscard]] std::vector<WordLiteral> RussianTextsOfTheirOwn(const std::filesystem::path& folder, Reach reach,
                                                              const std::vector<comunits::VocabularyWord>& words,
                                                              const std::vector<std::string>& kept);

// The titles a program keeps as designed, from its list (admin/<program>/KeptTitles.txt: a title and
// where it stands, a tab between, one a line; "#" lines are comments).
[[nodiscard]] std::vector<std::string> KeptTitles(const std::filesystem::path& list);

// One line per finding ("main/TfrmX.cpp:12: \"Удалить\" is the word vrstrDelete", or "... is no
// word and no kept title"), for a test's message.
[[nodiscard]] std::string Describe(const std::vector<WordLiteral>& found);

}  // namespace jvr::admincommon::test
