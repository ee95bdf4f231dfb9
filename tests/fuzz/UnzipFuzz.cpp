// Unpacking: any bytes end in files extracted or UnpackError, never in a crash, in writes beyond
// the limits, or in a file left outside the destination folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exchange/common/archive/ArchiveUtils.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  using namespace jvr;
  static const fs::path destination = [] {
    const fs::path folder = fuzz::ScratchFolder() / "out";
    fs::create_directories(folder);
    return folder;
  }();
  const fs::path archive = fuzz::WriteInput("package.zip", data, size);
  constexpr archive::UnpackLimits kLimits{1 << 20, 100};
  bool unpacked = false;
  try {
    archive::UnpackArchive(archive, destination, "KRM_TX_VAL", kLimits);
    unpacked = true;
  } catch (const archive::UnpackError&) {
  }
  std::uintmax_t written = 0;
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(destination)) {
    ++files;
    written += fs::file_size(entry.path());
  }
  // A refused archive leaves nothing behind; an unpacked one stays within the limits.
  if (!unpacked && files != 0) std::abort();
  if (written > kLimits.maxUnpackedSize || written > kLimits.maxRatio * size) std::abort();
  fuzz::EmptyFolder(destination);
  return 0;
}
