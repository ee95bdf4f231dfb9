/*
 * Writes every entry in order through a ZipWriter and closes it, turning an ArchiveWriteError into
 * false; a partly written file stays behind.
 */
#include "exchange/common/archive/ZipArchive.h"

#include "exchange/common/archive/ZipWriter.h"

namespace jvr::archive {

bool WriteZipArchive(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries,
                     std::string_view password) {
  try {
    ZipWriter zip(archive, password);
    for (const ZipEntry& entry : entries) zip.AddEntry(entry);
    zip.Close();
    return true;
  } catch (const ArchiveWriteError&) {
    return false;
  }
}

}  // namespace jvr::archive
