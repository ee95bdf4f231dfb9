#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jvr::maildaemon {

// The 33 texts of the letters and messages, in the order they are written to and read from a
// language file. They start as the built-in Russian texts (language 25).
class MailTexts {
 public:
  MailTexts();

  // The text of a key of the table; throws std::out_of_range for another key.
  [[nodiscard]] const std::string& operator[](std::string_view key) const;
  void Set(std::string_view key, std::string value);
  [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& items() const noexcept { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

inline constexpr int kBuiltInLanguage = 25;
inline constexpr const char* kDefaultLangFileName = "JVRMDLang_ru.ini";

// Writes the built-in language file (Windows-1251, values quoted) unless a file exists at the
// path; false when it could not be written (the texts then stay built in).
bool WriteDefaultLangFile(const std::filesystem::path& path, const MailTexts& texts);

// Makes sure "JVRMDLang_ru.ini" exists in `folder`; for another language than 25, applies every
// "JVRMDLang_*.ini" of the folder whose [TITLE] rstrLANGID is `langId`, in name order (a later
// file overrides the keys it holds).
void LoadLanguage(const std::filesystem::path& folder, int langId, MailTexts& texts);

// The three letter templates, each the file's lines joined and ended by CR LF.
struct MailTemplates {
  std::string header;         // "jvrmdmailheader.txt"
  std::string footer;         // "jvrmdmailfooter.txt"
  std::string invalidFooter;  // "jvrmdmailinvalidfooter.txt"
};

// Reads the header, the footer and the invalid footer in this order; throws std::runtime_error
// "Error proccessing <file name>. <reason>" for the first that cannot be read.
[[nodiscard]] MailTemplates LoadMailTemplates(const std::filesystem::path& folder);

}  // namespace jvr::maildaemon
