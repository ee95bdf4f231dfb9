/*
 * Scrambles text by XOR with a repeating key and stores the result as hex. Each overload without a
 * key reads the scrambler key from a new SiteSettings on every call.
 */
#include "exchange/common/crypto/XorScramble.h"

#include "exchange/common/crypto/Encoding.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::crypto {
namespace {

bool IsHexText(std::string_view text) noexcept {
  if (text.size() % 2 != 0) return false;
  for (char c : text) {
    const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!digit) return false;
  }
  return true;
}

}  // namespace

std::string XorScrambleStr(std::string_view text, std::string_view key) {
  std::string out(text);
  // With an empty key the text comes back unchanged, which also avoids the modulo by zero below.
  if (key.empty()) return out;
  // The key index wraps around: with key "ab", a 3-byte text is XORed with a, b, a.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
  return out;
}

std::string XorScrambleStr(std::string_view text) { return XorScrambleStr(text, site::SiteSettings().ScramblerKey()); }

std::string ScrambleToHex(std::string_view plain, std::string_view key) {
  return BinToHexStr(XorScrambleStr(plain, key));
}

std::string ScrambleToHex(std::string_view plain) { return ScrambleToHex(plain, site::SiteSettings().ScramblerKey()); }

std::string UnscrambleHex(std::string_view hex, std::string_view key) {
  // This check is stricter than HexStrToBin, which would silently drop an odd digit or stop at a
  // bad pair; here such text throws instead.
  if (!IsHexText(hex)) throw ScrambledValueError("Scrambled value is not hexadecimal text");
  return XorScrambleStr(HexStrToBin(hex), key);
}

std::string UnscrambleHex(std::string_view hex) { return UnscrambleHex(hex, site::SiteSettings().ScramblerKey()); }

}  // namespace jvr::crypto
