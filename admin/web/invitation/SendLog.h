#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace jvr::webadmin {

// The file a send log is saved to: the folder, the emitent number left-padded with "0" to four
// characters, the filial number to two (longer numbers stay whole), "_sendlog_", the local time as
// yyyymmddhhnnss and ".log".
[[nodiscard]] std::filesystem::path SendLogFileName(const std::filesystem::path& folder, const std::string& emitent,
                                                    const std::string& filial, const std::tm& time);

// Writes the lines (Windows-1251, CR LF), mode 0600 when the file is made; throws on failure.
void SaveSendLog(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace jvr::webadmin
