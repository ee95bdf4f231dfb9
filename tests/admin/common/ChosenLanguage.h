#pragma once

#include <filesystem>
#include <string>

#include "ComUnits/Languages.h"

namespace jvr::admincommon::test {

// The program's translator with its vocabulary installed (`install`), the language files
// "<program>_*.ini" of `folder` and the language `langId` chosen, for the scope; the built-in texts
// again afterwards.
class ChosenLanguage {
 public:
  ChosenLanguage(void (*install)(comunits::TTranslator&), const std::string& program,
                 const std::filesystem::path& folder, int langId)
      : program_(program) {
    install(comunits::Translator());
    comunits::Translator().LoadLanguages(program, folder);
    comunits::Translator().SelectLanguage(langId);
  }
  ~ChosenLanguage() {
    comunits::Translator().LoadLanguages(program_, "/nonexistent");
    comunits::Translator().ResetTexts();
  }
  ChosenLanguage(const ChosenLanguage&) = delete;
  ChosenLanguage& operator=(const ChosenLanguage&) = delete;

 private:
  std::string program_;
};

}  // namespace jvr::admincommon::test
