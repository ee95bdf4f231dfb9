#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace jvr::test {

// The archive passwords of the two directions when the site settings name none.
inline constexpr const char* kYDPassword = "KRM_TX_VAL";
inline constexpr const char* kWebPassword = "KQZ_MAR_LIX";

// Writes an archive with the given entry names and contents, so tests can make archives that
// ZipFiles would never write (hostile names, no entries).
void MakeZip(const std::filesystem::path& archive, const std::vector<std::pair<std::string, std::string>>& entries,
             const char* password = nullptr);

// An archive of one unencrypted, deflated entry of `size` zero bytes (a multiple of 1 MiB), made
// without compressing them: about 1 KiB of archive per MiB. Its directory states `declared` bytes
// (the real size when 0) and the CRC of what that many zeros would have.
void MakeZipBomb(const std::filesystem::path& archive, const std::string& name, std::uint64_t size,
                 std::uint64_t declared = 0);

// Whether every entry of the archive carries the traditional encryption flag.
[[nodiscard]] bool AllEntriesEncrypted(const std::filesystem::path& archive);
[[nodiscard]] std::vector<std::string> EntryNames(const std::filesystem::path& archive);
// The entries whose sizes follow their data: flag bit 3 set and a data descriptor right behind the
// data that states the directory's CRC and sizes.
[[nodiscard]] std::vector<std::string> EntriesWithDataDescriptor(const std::filesystem::path& archive);
[[nodiscard]] std::size_t FileCount(const std::filesystem::path& folder);

}  // namespace jvr::test
