#pragma once

#include <sys/types.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::text {

// A file that could not be read or written, with its path and the system's reason.
class IniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a file is written: UTF-8, or Windows-1251 for files that older programs read.
enum class IniEncoding { Utf8, Cp1251 };

// An ini file read and written by the rules of the Windows profile functions: section and key
// names compare case-insensitively, the file's order is kept, a value is the text after the first
// "=" with surrounding blanks removed and one pair of surrounding quotes (" or ') stripped, and
// every change is written through to the file at once. Texts are UTF-8; a file written by an
// older program in Windows-1251 is read as such.
class IniFile {
 public:
  // Loads the file when it exists; a missing file reads as empty and is created on the first write
  // with `createMode` (files that hold secrets pass 0640). An existing file keeps its own mode.
  // Every write replaces the file atomically (a temporary file beside it, then a rename); a write
  // that fails throws IniFileError and leaves both the file and this object unchanged.
  explicit IniFile(std::filesystem::path file, mode_t createMode = 0644);

  [[nodiscard]] const std::filesystem::path& fileName() const noexcept { return file_; }

  [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue = {}) const;
  // GetPrivateProfileInt rules: leading decimal digits (with an optional sign); the default when
  // the key is missing or holds no number.
  [[nodiscard]] int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // A number, non-zero meaning true; "true"/"false" too; the default otherwise.
  [[nodiscard]] bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // A line break in any part, an empty name, "]" in the section or "=" in the key, a key that
  // starts as a section or comment would, or a name that is not valid UTF-8 throws IniFileError
  // and writes nothing.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // The value between double quotes, so that its leading and trailing blanks (and quotes of its
  // own at both ends) survive reading: a reader strips exactly that one pair.
  void WriteQuotedString(std::string_view section, std::string_view key, std::string_view value);

  // The encoding of every later write; UTF-8 unless set. Windows-1251 writes a character that the
  // code page lacks as "?".
  void SetWriteEncoding(IniEncoding encoding) noexcept { encoding_ = encoding; }

  [[nodiscard]] bool SectionExists(std::string_view section) const;
  [[nodiscard]] bool ValueExists(std::string_view section, std::string_view key) const;
  [[nodiscard]] std::vector<std::string> ReadSections() const;
  [[nodiscard]] std::vector<std::string> ReadSection(std::string_view section) const;  // key names

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  // Reads the file again (another program may have changed it).
  void Reload();

 private:
  std::filesystem::path file_;
  mode_t createMode_;
  std::vector<std::string> lines_;  // the file as it stands, line by line, as UTF-8
  bool crlf_ = false;               // the file's lines end in CR LF
  IniEncoding encoding_ = IniEncoding::Utf8;

  void Save(const std::vector<std::string>& lines) const;
};

}  // namespace jvr::text
