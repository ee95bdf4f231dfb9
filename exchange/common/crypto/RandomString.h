#pragma once

#include <cstddef>
#include <string>

namespace jvr::crypto {

// A random text of `length` characters from the cryptographic random source (it makes database
// passwords): each character is taken from one of the groups lower-case letters, upper-case letters
// (when `upper`), digits (when `digits`) and signs "!@#$%^&*()_+=-|\/?.,<>{}[]:;" (when `signs`), the
// group chosen with equal chance among the four and drawn again when it is not allowed.
[[nodiscard]] std::string MakeRandomString(std::size_t length, bool upper, bool digits, bool signs);

}  // namespace jvr::crypto
