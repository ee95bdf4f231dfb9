/*
 * Checks attachment names against the package name pattern and saves one letter's attachments all
 * or nothing. Each file is first written with POSIX calls and fsync into its ".part" name, then
 * moved onto its real name with files::MoveNoReplace. Any failure unlinks the moved files and the
 * part files again.
 */
#include "exchange/common/mail/AttachmentSaver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/files/UniqueName.h"

namespace jvr::mail {

namespace fs = std::filesystem;

namespace {

// Counts the digits that run from `from`; it gives 0 when `from` is at or past the end.
size_t Digits(std::string_view text, size_t from) {
  size_t n = 0;
  while (from + n < text.size() && std::isdigit(static_cast<unsigned char>(text[from + n]))) ++n;
  return n;
}

bool WriteWhole(const fs::path& path, const std::string& data, std::string& error) {
  // O_TRUNC overwrites a ".part" file that an earlier attempt left under the same name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // An interrupted write is retried; a zero or failed write ends the save.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = path.string() + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Data is synced before the move makes the name visible; a failed fsync or close counts as a
  // failed save.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

// With prefix "X", "JVRX_1234567_12345678901234567.zip" passes: 7 digits, "_", 17 digits, then
// exactly ".zip". Nothing but digits, one "_" and the extension may follow the head.
bool AttachmentNameAllowed(std::string_view name, std::string_view subjectPrefix) {
  const std::string head = "JVR" + std::string(subjectPrefix) + "_";
  if (!name.starts_with(head)) return false;
  size_t pos = head.size();
  const size_t numbers = Digits(name, pos);
  if (numbers < 7) return false;
  pos += numbers;
  if (pos >= name.size() || name[pos] != '_') return false;
  ++pos;
  const size_t stamp = Digits(name, pos);
  if (stamp < 17) return false;
  pos += stamp;
  const std::string_view extension = name.substr(pos);
  return extension == ".zip" || extension == ".dat";
}

SaveOutcome SaveAttachments(const fs::path& folder, const std::vector<AttachmentFile>& files) {
  SaveOutcome outcome;
  std::set<std::string> names;
  for (const AttachmentFile& file : files) {
    std::error_code ec;
    // Two attachments of one name, or a name already in the folder, give Exists before anything is
    // written. An error from exists counts as "not there".
    if (!names.insert(file.name).second || fs::exists(folder / file.name, ec)) {
      outcome.result = SaveResult::Exists;
      outcome.paths = {folder / file.name};
      return outcome;
    }
  }

  std::vector<fs::path> parts;
  std::vector<fs::path> placed;
  // Unlinking a part path that has already been moved fails and is ignored; only files that are
  // really there go.
  auto undo = [&] {
    for (const fs::path& p : placed) ::unlink(p.c_str());
    for (const fs::path& p : parts) ::unlink(p.c_str());
  };
  for (const AttachmentFile& file : files) {
    const fs::path part = files::PartFileName(folder / file.name);
    parts.push_back(part);
    if (!WriteWhole(part, file.data, outcome.detail)) {
      undo();
      outcome.result = SaveResult::Failed;
      return outcome;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path target = folder / files[i].name;
    // file_exists here means a file of that name appeared after the check at the start.
    if (const std::error_code moved = files::MoveNoReplace(parts[i], target)) {
      undo();
      if (moved == std::errc::file_exists) {
        outcome.result = SaveResult::Exists;
        outcome.paths = {target};
      } else {
        outcome.result = SaveResult::Failed;
        outcome.detail = target.string() + ": " + std::strerror(moved.value());
      }
      return outcome;
    }
    placed.push_back(target);
  }
  outcome.result = SaveResult::Saved;
  outcome.paths = placed;
  return outcome;
}

}  // namespace jvr::mail
