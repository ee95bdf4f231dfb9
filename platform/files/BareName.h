#pragma once

#include <cstddef>
#include <string_view>

namespace jvr::files {

// The longest name a file system entry may have.
inline constexpr std::size_t kMaxNameLength = 255;

// Whether a name from outside (an archive entry, an order file, a key container) names an entry
// of one folder and nothing else: not empty, not "." or "..", at most kMaxNameLength bytes, with no
// "/", "\" (a Windows folder separator) or NUL.
[[nodiscard]] bool IsBareName(std::string_view name) noexcept;

}  // namespace jvr::files
