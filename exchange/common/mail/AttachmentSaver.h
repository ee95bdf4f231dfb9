#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::mail {

// Whether an attachment name may be saved: a bare file name of a package of this direction,
// "JVR" + subject prefix + "_" + issuer and filial digits + "_" + time-stamp digits (17 or more:
// a counter may follow) + ".zip" or ".dat". Anything else (folders, "..", other names) is refused.
[[nodiscard]] bool AttachmentNameAllowed(std::string_view name, std::string_view subjectPrefix);

struct AttachmentFile {
  std::string name;
  std::string data;
};

enum class SaveResult {
  Saved,   // every file is in the folder under its name
  Exists,  // a file of that name is already there: nothing saved, nothing overwritten
  Failed,  // writing failed: nothing saved
};

struct SaveOutcome {
  SaveResult result = SaveResult::Failed;
  std::vector<std::filesystem::path> paths;  // Saved: the files; Exists: the name that is taken
  std::string detail;                        // Failed: what went wrong
};

// Saves the files of one letter all or nothing: each is written as "<name>.part" first (readers
// ignore those), then every one is moved onto its name without replacing an existing file. When a
// name is taken, or anything fails, the files already moved and the ".part" files are removed again.
[[nodiscard]] SaveOutcome SaveAttachments(const std::filesystem::path& folder,
                                          const std::vector<AttachmentFile>& files);

}  // namespace jvr::mail
