#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace jvr::admincommon {

// The folder of a folder setting of a service: a relative one lies in the service's home; a
// Windows path (drive letter, backslash) is refused (nothing).
[[nodiscard]] std::optional<std::filesystem::path> ServiceFolder(std::string_view setting,
                                                                 const std::filesystem::path& home);

// Whether the service folder exists and takes a new file: a file of a unique name is made there,
// closed and removed. Nothing else is made or removed (a missing folder is not created, a user's
// file of any name is never touched).
[[nodiscard]] bool CheckFolderWritable(std::string_view setting, const std::filesystem::path& home);

// The program's words for a default folder that cannot be given, from its vocabulary; each "%s" is
// filled in order.
struct DefaultFolderTexts {
  const std::string& notInstalled;  // "%s": the service
  const std::string& notCreated;    // "%s": the folder, "%s": the system's reason
};

// The folder a default button gives: the service's home (empty: the service is not installed) and
// the subfolder (may be empty), made when missing. Throws std::runtime_error with the message.
[[nodiscard]] std::filesystem::path MakeDefaultFolder(const std::string& home, std::string_view service,
                                                      std::string_view subfolder, const DefaultFolderTexts& texts);

}  // namespace jvr::admincommon
