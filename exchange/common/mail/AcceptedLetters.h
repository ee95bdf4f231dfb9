#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::text {
class IniFile;
}  // namespace jvr::text

namespace jvr::mail {

// The unique ids (UIDL) of the letters whose package files were saved, kept until the server no
// longer holds those letters. A letter whose deletion was lost (the session broke off before its
// closing QUIT, the service was stopped or killed) is then deleted at a later pass instead of
// saving its package a second time, also by a receiver made afresh for every pass.
//
// Kept in an ini file (one file for each subject prefix, so services that share a home folder
// keep apart; written through at once, replaced atomically) so that it outlives the receiver and
// the service; with no file, for the receiver's life only.
class AcceptedLetters {
 public:
  // Reads the file when it exists; a file that cannot be read throws IniFileError.
  explicit AcceptedLetters(std::filesystem::path file);
  ~AcceptedLetters();
  AcceptedLetters(const AcceptedLetters&) = delete;
  AcceptedLetters& operator=(const AcceptedLetters&) = delete;

  // The file of a service's home folder for letters with this subject prefix.
  [[nodiscard]] static std::filesystem::path FileIn(const std::filesystem::path& home, std::string_view prefix);

  [[nodiscard]] bool Contains(std::string_view uid) const;
  // Records the id; in the file before it returns (IniFileError when it cannot be written).
  void Add(const std::string& uid);
  // Forgets the ids that are not among `onServer`, the ids the server holds now.
  void KeepOnly(const std::vector<std::string>& onServer);
  [[nodiscard]] std::vector<std::string> Ids() const { return ids_; }

 private:
  std::unique_ptr<text::IniFile> file_;
  std::vector<std::string> ids_;
};

}  // namespace jvr::mail
