/*
 * Makes what a package carries: a random GUID text for its id, and a local date-time to the
 * millisecond.
 */
#include "exchange/common/delivery/PackageId.h"

#include <ctime>
#include <random>

#include <fmt/format.h>

namespace jvr::delivery {

std::string NewPackageId() noexcept {
  try {
    std::random_device random;
    unsigned char b[16];
    for (int i = 0; i < 16; i += 4) {
      const unsigned int v = random();
      for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    // Marks the bytes as a random (version 4) GUID with the standard variant before they are
    // printed in braces.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    return fmt::format(
        "{{{:02X}{:02X}{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}",
        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  } catch (const std::exception&) {
    return {};
  }
}

package::DateTime LocalDateTime(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // The remainder is negative for times before the epoch; for example, -1500 ms gives -500, which
  // is shifted to 500.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  return package::EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                                 static_cast<int>(ms < 0 ? ms + 1000 : ms));
}

}  // namespace jvr::delivery
