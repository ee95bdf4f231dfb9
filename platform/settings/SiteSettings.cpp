/*
 * Reads the site settings through an IniFile opened once at construction and turns raw values into
 * typed results. Every reader treats an empty value like a missing one and answers the built-in
 * default. Text secrets are converted from UTF-8 to Windows-1251, the two pass phrases arrive as
 * hex of their bytes, and the limits must be positive decimal numbers. A value that is present but
 * unusable throws SiteSettingsError naming the file, section and key.
 */
#include "platform/settings/SiteSettings.h"

#include <algorithm>

#include <cstdlib>

#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"

namespace jvr::site {
namespace {

// Gives the value of one hex digit in either case, and -1 for any other character.
int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Bytes of a hex text; nothing when the text is not an even run of hex digits.
bool DecodeHex(std::string_view hex, std::string& out) {
  // An odd length returns before `out` is touched. A bad digit later returns false with `out`
  // holding the bytes decoded up to that point.
  if (hex.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Example: "7F" gives 7 * 16 + 15 = 127.
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// That is 1,048,576 bytes; each limit given in MB is multiplied by it.
constexpr std::uint64_t kMB = 1024 * 1024;

}  // namespace

std::filesystem::path SiteSettings::DefaultPath() {
  const char* env = std::getenv(std::string(kEnvironmentVariable).c_str());
  // A variable that is set but empty counts as unset.
  if (env && *env) return env;
  return std::filesystem::path(kDefaultFile);
}

SiteSettings::SiteSettings() : SiteSettings(DefaultPath()) {}

// ini_ is built from file_, not from the moved-from parameter; this works because file_ is
// declared before ini_ and so is initialized first.
SiteSettings::SiteSettings(std::filesystem::path file)
    : file_(std::move(file)), ini_(std::make_unique<text::IniFile>(file_, 0640)) {}

// These are defined here, where IniFile is a complete type, because unique_ptr<IniFile> needs the
// full type to destroy it.
SiteSettings::~SiteSettings() = default;
SiteSettings::SiteSettings(SiteSettings&&) noexcept = default;
SiteSettings& SiteSettings::operator=(SiteSettings&&) noexcept = default;

std::string SiteSettings::Read(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  // The read uses an empty default, so a missing key and an empty value end up as one case.
  std::string value = ini_->ReadString(section, key, {});
  if (value.empty()) return std::string(defaultValue);
  return value;
}

std::string SiteSettings::ReadText(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  const std::string value = ini_->ReadString(section, key, {});
  if (value.empty()) return std::string(defaultValue);
  // The file holds UTF-8 and callers get Windows-1251 bytes; the default is returned as it stands,
  // without conversion.
  return text::Utf8ToCp1251(value);
}

std::string SiteSettings::ReadHexBytes(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
  std::string bytes;
  const std::string value = ini_->ReadString(section, key, {});
  if (value.empty()) {
    // The built-in default is hex as well and is decoded the same way.
    DecodeHex(defaultValue, bytes);
    return bytes;
  }
  // A value that is present must decode; unlike the default, a bad one throws.
  if (!DecodeHex(value, bytes)) {
    throw SiteSettingsError(file_.string() + ": [" + std::string(section) + "] " + std::string(key) +
                            " must be hexadecimal text (the Windows-1251 bytes of the value)");
  }
  return bytes;
}

std::string SiteSettings::SubjectKey() const { return ReadText(kSecrets, "SubjectKey", site_defaults::kSubjectKey); }

std::string SiteSettings::ScramblerKey() const {
  return ReadText(kSecrets, "ScramblerKey", site_defaults::kScramblerKey);
}

std::string SiteSettings::ArchivePasswordYD() const {
  return ReadText(kSecrets, "ArchivePasswordYD", site_defaults::kArchivePasswordYD);
}

std::string SiteSettings::ArchivePasswordWeb() const {
  return ReadText(kSecrets, "ArchivePasswordWeb", site_defaults::kArchivePasswordWeb);
}

std::string SiteSettings::PassPhrase() const { return ReadText(kSecrets, "PassPhrase", site_defaults::kPassPhrase); }

std::string SiteSettings::PassPhraseWeb() const {
  return ReadHexBytes(kSecrets, "PassPhraseWeb", site_defaults::kPassPhraseWebHex);
}

std::string SiteSettings::PassPhraseYD() const {
  return ReadHexBytes(kSecrets, "PassPhraseYD", site_defaults::kPassPhraseYDHex);
}

std::filesystem::path SiteSettings::KeyStore() const { return Read(kKeys, "KeyStore", site_defaults::kKeyStore); }

std::string SiteSettings::MailCaFile() const { return Read(kMail, "CAFile"); }

std::uint64_t SiteSettings::ReadPositive(std::string_view section, std::string_view key,
                                         std::uint64_t defaultValue) const {
  const std::string value = ini_->ReadString(section, key, {});
  if (value.empty()) return defaultValue;
  std::uint64_t number = 0;
  // Twelve digits at most: even 999,999,999,999 times kMB is about 1.05e18, still below 2^64
  // (about 1.8e19).
  bool valid = value.size() <= 12;  // far beyond any sensible limit, and no overflow below
  for (const char c : value) {
    if (c < '0' || c > '9') valid = false;
    // The loop keeps accumulating after a bad character; the number is then never returned because
    // valid is false.
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Zero is rejected too, so "0" and "00" throw just like "abc"; a sign counts as a bad character.
  if (!valid || number == 0) {
    throw SiteSettingsError(file_.string() + ": [" + std::string(section) + "] " + std::string(key) +
                            " must be a positive whole number, not \"" + value + "\"");
  }
  return number;
}

std::uint64_t SiteSettings::MaxXmlElementSize() const {
  // Example: MaxXmlElementMB=32 gives 32 * 1,048,576 = 33,554,432 bytes.
  return ReadPositive(kLimits, "MaxXmlElementMB", site_defaults::kMaxXmlElementMB) * kMB;
}

std::uint64_t SiteSettings::MaxUnpackedSize() const {
  return ReadPositive(kLimits, "MaxUnpackedMB", site_defaults::kMaxUnpackedMB) * kMB;
}

std::uint64_t SiteSettings::MaxUnpackRatio() const {
  // A ratio, so it is not multiplied by kMB.
  return ReadPositive(kLimits, "MaxUnpackRatio", site_defaults::kMaxUnpackRatio);
}

int SiteSettings::LockWaitMs() const {
  constexpr std::uint64_t kDaySeconds = 86'400;
  // The value is capped at 86,400 seconds before it is multiplied, so the product is at most
  // 86,400,000 and fits in int; the default of 30 gives 30,000 ms.
  return static_cast<int>(
      std::min(ReadPositive(kLimits, "LockWaitSeconds", site_defaults::kLockWaitSeconds), kDaySeconds) * 1000);
}

}  // namespace jvr::site
