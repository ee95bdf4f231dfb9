/*
 * Builds the parts of package file names from a direction, issuer, filial and time point, and
 * reads the archive password of a direction from the site settings.
 */
#include "exchange/common/archive/PackageNames.h"

#include <fmt/format.h>

#include <ctime>

#include "platform/settings/SiteSettings.h"

namespace jvr::archive {

std::string_view PackagePrefix(PackageDirection direction) noexcept {
  return direction == PackageDirection::YDToWeb ? kYDExportPrefix : kWebExportPrefix;
}

std::string PackageTimeStamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto since = time.time_since_epoch();
  auto seconds = duration_cast<std::chrono::seconds>(since);
  auto millis = duration_cast<milliseconds>(since - seconds).count();
  // duration_cast truncates towards zero: a time point 1 ms before the epoch gives 0 s and -1 ms,
  // corrected here to -1 s and 999 ms.
  if (millis < 0) {  // before 1970: floor, not truncate towards zero
    millis += 1000;
    seconds -= std::chrono::seconds(1);
  }
  const std::time_t t = static_cast<std::time_t>(seconds.count());
  std::tm local{};
  // localtime_r fills the caller's tm, so concurrent calls do not share a buffer.
  localtime_r(&t, &local);
  return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}{:03}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min, local.tm_sec, millis);
}

std::string PackageFileName(PackageDirection direction, long issuer, long filial,
                            std::chrono::system_clock::time_point time, std::string_view extension) {
  return fmt::format("{}{:05}{:02}_{}{}", PackagePrefix(direction), issuer, filial, PackageTimeStamp(time), extension);
}

std::string ArchivePassword(PackageDirection direction) {
  // The settings are read anew on each call.
  const site::SiteSettings settings;
  return direction == PackageDirection::YDToWeb ? settings.ArchivePasswordYD() : settings.ArchivePasswordWeb();
}

}  // namespace jvr::archive
