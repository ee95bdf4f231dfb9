// Received package names: any name is read or refused with PackageNameError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/transfer/ReceivedPackageName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jvr;
  // The view spans every byte, embedded zeros included, and nothing here relies on a terminator.
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  // Each input is parsed once against each of the two export prefixes.
  for (const std::string_view prefix : {archive::kYDExportPrefix, archive::kWebExportPrefix}) {
    // Only PackageNameError is caught, so any other exception leaves the target and the fuzzer
    // reports it.
    try {
      (void)transfer::ParseReceivedPackageName(name, prefix);
    } catch (const transfer::PackageNameError&) {
    }
  }
  try {
    (void)transfer::ParseTimestamp(name);
  } catch (const transfer::PackageNameError&) {
  }
  return 0;
}
