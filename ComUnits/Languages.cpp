/*
 * Implements the program's translator. LoadLanguages lists the language files of a folder.
 * SelectLanguage opens the file of a chosen id. TranslateAll writes each vocabulary text through
 * its pointer and then runs the program's after-step. Until SetVocabulary has run, words_ is empty
 * and choosing a language translates nothing.
 */
#include "ComUnits/Languages.h"

#include "platform/text/IniFile.h"

namespace jvr::comunits {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  // The link /proc/self/exe exists on Linux; when it cannot be read, the current directory stands
  // for the program's folder.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

TTranslator::TTranslator() = default;
TTranslator::~TTranslator() = default;

TTranslator& Translator() {
  static TTranslator translator;
  return translator;
}

void TTranslator::SetVocabulary(std::vector<VocabularyWord> words, std::function<void(TTranslator&)> afterTranslate,
                                MissingTexts missing) {
  words_ = std::move(words);
  afterTranslate_ = std::move(afterTranslate);
  missing_ = missing;
}

void TTranslator::LoadLanguages(const std::string& AppName) { LoadLanguages(AppName, ProgramFolder()); }

void TTranslator::LoadLanguages(const std::string& AppName, const std::filesystem::path& folder) {
  folder_ = folder;
  GetLanguageFiles((folder / (AppName + "_*.ini")).string(), Languages);
}

void TTranslator::SelectLanguage(int LangId) {
  std::string name;
  for (const auto& lang : Languages) {
    // There is no break, so when several files carry the same id, the last one in the sorted list
    // wins.
    if (lang.LangId == LangId) name = lang.LangFile;
  }
  const auto path = folder_ / name;
  std::error_code ec;
  // An empty name means no record has this id; that case, a vanished file and an unreadable file
  // all fall back to defaults.
  if (!name.empty() && std::filesystem::is_regular_file(path, ec)) {
    try {
      auto opened = std::make_unique<text::IniFile>(path);
      // file_ is replaced only after the open succeeds. On failure the old file stays open, but
      // UseDefaults makes ReadWord ignore it.
      file_ = std::move(opened);
      UseDefaults = 0;
    } catch (const text::IniFileError&) {
      UseDefaults = 1;
    }
  } else {
    UseDefaults = 1;
  }
  if (missing_ == MissingTexts::Defaults) ResetTexts();
  TranslateAll();
}

std::string TTranslator::ReadWord(std::string_view Key, std::string_view Default) const {
  if (UseDefaults != 0 || !file_) return std::string(Default);
  return file_->ReadString("WORDS", Key, Default);
}

void TTranslator::ReadWord(std::string_view Key, std::string& Text) const {
  // The variable's current value is passed as the default. The view onto Text is used up before
  // the assignment, because ReadWord returns a new string.
  Text = ReadWord(Key, std::string_view(Text));
}

void TTranslator::TranslateAll() {
  for (const auto& word : words_) {
    if (missing_ == MissingTexts::KeepPrevious) {
      // Under KeepPrevious, a key the file lacks leaves the text as the previous language set it.
      ReadWord(word.key, *word.text);
    } else {
      *word.text = ReadWord(word.key, word.defaultText);
    }
  }
  if (afterTranslate_) afterTranslate_(*this);
}

void TTranslator::ResetTexts() {
  for (const auto& word : words_) *word.text = std::string(word.defaultText);
}

void TTranslator::ClearTexts() {
  for (const auto& word : words_) word.text->clear();
}

}  // namespace jvr::comunits
