/*
 * Builds random text by first drawing a character group, then drawing a character within that
 * group.
 */
#include "exchange/common/crypto/RandomString.h"

#include <array>
#include <string_view>

#include "platform/crypto/Ciphers.h"

namespace jvr::crypto {

std::string MakeRandomString(std::size_t length, bool upper, bool digits, bool signs) {
  static constexpr std::array<std::string_view, 4> kGroups{"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                           "1234567890", "!@#$%^&*()_+=-|\\/?.,<>{}[]:;"};
  const std::array<bool, 4> allowed{true, upper, digits, signs};
  std::string text;
  text.reserve(length);
  // Lower-case is always allowed, so the loop ends. With only lower-case allowed, about three
  // draws in four are rejected and drawn again; a length of 0 gives an empty string.
  while (text.size() < length) {
    const std::size_t group = cryptoapi::RandomBelow(kGroups.size());
    if (!allowed[group]) continue;
    text.push_back(kGroups[group][cryptoapi::RandomBelow(kGroups[group].size())]);
  }
  return text;
}

}  // namespace jvr::crypto
