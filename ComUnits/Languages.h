#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ComUnits/LangUtils.h"

namespace jvr::text {
class IniFile;
}  // namespace jvr::text

namespace jvr::comunits {

// One text of a program's vocabulary: its key in [WORDS], its built-in text and the variable the
// windows read it from.
struct VocabularyWord {
  std::string_view key;
  std::string_view defaultText;
  std::string* text;
};

// What choosing a language does with a text that the chosen file lacks (or with every text when the
// language has no file): JVRAdmin's texts go back to their built-in ones first, JVRYDAdmin's keep
// what the language chosen before gave them.
enum class MissingTexts { Defaults, KeepPrevious };

// The user-interface language of an administration program: the language files beside the
// program and the open file of the chosen language, from which the program's texts are read.
class TTranslator {
 public:
  TTranslator();
  ~TTranslator();
  TTranslator(const TTranslator&) = delete;
  TTranslator& operator=(const TTranslator&) = delete;

  // 1: no language file applies and every text takes its default.
  unsigned char UseDefaults = 0;
  TLangList Languages;

  // The program's vocabulary, in the order its texts are read, the program's own step after every
  // text was read (rebuilding texts made of others) and its rule for missing texts. Set once at
  // start.
  void SetVocabulary(std::vector<VocabularyWord> words, std::function<void(TTranslator&)> afterTranslate = {},
                     MissingTexts missing = MissingTexts::Defaults);

  // The files "<folder>/<AppName>_*.ini" (folder: the program's own unless given).
  void LoadLanguages(const std::string& AppName);
  void LoadLanguages(const std::string& AppName, const std::filesystem::path& folder);

  // Applies the language with that id (the last of the sorted files holding it) and reads the texts
  // (TranslateAll). Under MissingTexts::Defaults every text is first reset to its built-in one, so
  // a language without a file gives the built-in texts; under KeepPrevious each text the file lacks
  // keeps its current value, and a language without a file changes nothing.
  void SelectLanguage(int LangId);

  // The text of Key in [WORDS] of the chosen file; Default when defaults apply or the key is
  // missing. The second form reads into the variable, whose value is the default.
  [[nodiscard]] std::string ReadWord(std::string_view Key, std::string_view Default) const;
  void ReadWord(std::string_view Key, std::string& Text) const;

  // Every text of the vocabulary := ReadWord(key, its default), in order; the default is the
  // built-in text or, under KeepPrevious, the text as it stands.
  void TranslateAll();

  // Every text of the vocabulary back to its built-in one (program start, tests).
  void ResetTexts();

  // Every text of the vocabulary becomes empty (at program end).
  void ClearTexts();

  [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_; }

 private:
  std::unique_ptr<text::IniFile> file_;
  std::filesystem::path folder_;
  std::vector<VocabularyWord> words_;
  std::function<void(TTranslator&)> afterTranslate_;
  MissingTexts missing_ = MissingTexts::Defaults;
};

// The program's one translator.
[[nodiscard]] TTranslator& Translator();

// The folder of the running program.
[[nodiscard]] std::filesystem::path ProgramFolder();

}  // namespace jvr::comunits
