#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace jvr::crypto {

// The reversible scrambler of the mail logins and passwords kept among the exchange parameters:
// every byte XOR the key repeated; scrambling twice gives the text back. The result may hold any
// byte, zero bytes included.
[[nodiscard]] std::string XorScrambleStr(std::string_view text, std::string_view key);
// The same with the scrambler key of the site settings.
[[nodiscard]] std::string XorScrambleStr(std::string_view text);

// Scrambled values are stored as upper-case hex of the scrambled bytes (a database text cannot
// hold every byte). Writers use ScrambleToHex, readers UnscrambleHex; both take the scrambler key
// of the site settings unless one is given.
[[nodiscard]] std::string ScrambleToHex(std::string_view plain);
[[nodiscard]] std::string ScrambleToHex(std::string_view plain, std::string_view key);

class ScrambledValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Throws ScrambledValueError ("Scrambled value is not hexadecimal text") when the stored text is not
// an even run of hex digits (either case).
[[nodiscard]] std::string UnscrambleHex(std::string_view hex);
[[nodiscard]] std::string UnscrambleHex(std::string_view hex, std::string_view key);

}  // namespace jvr::crypto
