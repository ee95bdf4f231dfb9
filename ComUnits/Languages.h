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

  // The program's vocabulary, in the order its texts are read, and the program's own step after
  // every text was read (rebuilding texts made of others). Set once at start.
  void SetVocabulary(std::vector<VocabularyWord> words, std::function<void(TTranslator&)> afterTranslate = {});

  // The files "<folder>/<AppName>_*.ini" (folder: the program's own unless given).
  void LoadLanguages(const std::string& AppName);
  void LoadLanguages(const std::string& AppName, const std::filesystem::path& folder);

  // Resets every text to its built-in default, applies the language with that id (the last of the
  // sorted files holding it; none: the defaults stay) and reads the texts (TranslateAll).
  void SelectLanguage(int LangId);

  // The text of Key in [WORDS] of the chosen file; Default when defaults apply or the key is
  // missing. The second form reads into the variable, whose value is the default.
  [[nodiscard]] std::string ReadWord(std::string_view Key, std::string_view Default) const;
  void ReadWord(std::string_view Key, std::string& Text) const;

  // Every text of the vocabulary := ReadWord(key, default), in order.
  void TranslateAll();

  // Every text of the vocabulary becomes empty (at program end).
  void ClearTexts();

  [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_; }

 private:
  std::unique_ptr<text::IniFile> file_;
  std::filesystem::path folder_;
  std::vector<VocabularyWord> words_;
  std::function<void(TTranslator&)> afterTranslate_;
};

// The program's one translator.
[[nodiscard]] TTranslator& Translator();

// The folder of the running program.
[[nodiscard]] std::filesystem::path ProgramFolder();

}  // namespace jvr::comunits
