#pragma once

#include <chrono>
#include <string>

#include "exchange/common/package/DateTime.h"

namespace jvr::delivery {

// The braced upper-case text of a new random GUID (38 characters); empty when none could be made.
[[nodiscard]] std::string NewPackageId() noexcept;

// A time point as the local date-time of a package's "DateTimeCreate", to the millisecond.
[[nodiscard]] package::DateTime LocalDateTime(std::chrono::system_clock::time_point t);

}  // namespace jvr::delivery
