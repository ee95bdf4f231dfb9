/*
 * Splits e-mail fields into addresses and decides whether a text can be a mailbox, without a mail
 * library. SplitAddresses cuts a field at any separator character and trims blanks.
 * IsMailboxAddress splits the text at its last "@", checks the part before it as an unquoted
 * dot-atom, and checks the domain label by label. A domain holding anything but ASCII letters,
 * digits, hyphens and dots is first converted to its ASCII form through libidn2.
 */
#include "exchange/common/mail/Addresses.h"

#include <idn2.h>

#include <cstdlib>
#include <memory>

namespace jvr::mail {
namespace {

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) noexcept {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsAsciiAlnum(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A dot-atom of the characters a local part may hold without quotes.
bool IsLocalPart(std::string_view local) noexcept {
  constexpr std::size_t kMaxLocalPart = 64;
  constexpr std::string_view kSpecials = "!#$%&'*+-/=?^_`{|}~";
  if (local.empty() || local.size() > kMaxLocalPart) return false;
  // Dots may only stand between other characters: ".a", "a." and "a..b" are all refused.
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  for (const char c : local)
    if (!IsAsciiAlnum(c) && c != '.' && kSpecials.find(c) == std::string_view::npos) return false;
  return true;
}

bool IsAsciiLabel(std::string_view label) noexcept {
  constexpr std::size_t kMaxLabel = 63;
  if (label.empty() || label.size() > kMaxLabel || label.front() == '-' || label.back() == '-') return false;
  for (const char c : label)
    if (!IsAsciiAlnum(c) && c != '-') return false;
  return true;
}

// The domain as the server sees it: internationalised labels in their ASCII form.
bool IsDomain(std::string_view domain) {
  constexpr std::size_t kMaxDomain = 253;
  // The 253-byte limit holds for the ASCII form, which is checked again after conversion. The raw
  // UTF-8 text is let through up to four times that, so a longer international name still gets
  // converted before it is judged.
  if (domain.empty() || domain.size() > 4 * kMaxDomain) return false;
  std::string ascii(domain);
  const bool international =
      ascii.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.") != std::string::npos;
  if (international) {
    char* converted = nullptr;
    if (idn2_to_ascii_8z(ascii.c_str(), &converted, IDN2_NONTRANSITIONAL) != IDN2_OK) return false;
    // The owner frees the libidn2 buffer when the block ends; its text has been copied into
    // `ascii` by then.
    const std::unique_ptr<char, decltype(&idn2_free)> owner(converted, &idn2_free);
    ascii = converted;
  }
  if (ascii.size() > kMaxDomain) return false;
  std::size_t labels = 0;
  for (std::size_t start = 0;;) {
    const std::size_t dot = ascii.find('.', start);
    // With no further dot the rest of the text is the last label. An empty label, as from "a..b",
    // "a." or ".a", fails IsAsciiLabel.
    if (!IsAsciiLabel(std::string_view(ascii).substr(start, dot == std::string::npos ? dot : dot - start)))
      return false;
    ++labels;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // "localhost" has one label and is refused; "mail.example" is accepted.
  return labels >= 2;
}

}  // namespace

std::vector<std::string> SplitAddresses(std::string_view field, std::string_view separators) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= field.size(); ++i) {
    if (i < field.size() && separators.find(field[i]) == std::string_view::npos) continue;
    const std::string_view piece = Trim(field.substr(start, i - start));
    if (!piece.empty()) out.emplace_back(piece);
    start = i + 1;
  }
  // For "" or " ; " every piece is blank, so the untrimmed field is the one entry; the result is
  // never empty.
  if (out.empty()) out.emplace_back(field);
  return out;
}

bool IsMailboxAddress(std::string_view address) {
  // The last "@" is taken, so a local part holding another "@" fails IsLocalPart, which does not
  // allow that character.
  const std::size_t at = address.rfind('@');
  if (at == std::string_view::npos) return false;
  return IsLocalPart(address.substr(0, at)) && IsDomain(address.substr(at + 1));
}

}  // namespace jvr::mail
