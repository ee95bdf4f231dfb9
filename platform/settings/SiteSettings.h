#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jvr::text {
class IniFile;
}  // namespace jvr::text

namespace jvr::site {

// A setting that is present but cannot be used; the message names the file, section and key.
class SiteSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The site settings file that every program of the system reads: the built-in passwords, pass
// phrases and keys, the key store folder and the limits on received packages. "/etc/jvr/jvr.ini"
// unless the environment variable JVR_SETTINGS names another file. A missing file or key reads as
// the built-in default, so nothing changes where nobody sets them.
//
//   [SECRETS]
//   SubjectKey=...          key of the signed package-letter subjects (10 characters)
//   ScramblerKey=...        key of the scrambled mail credentials (18 characters)
//   ArchivePasswordYD=...   password of the archives from YD to the web side
//   ArchivePasswordWeb=...  password of the archives from the web side to YD
//   PassPhrase=...          default pass phrase of string encryption
//   PassPhraseWeb=<hex>     Connection.ini pass phrase of the web side (hex of its Windows-1251 bytes)
//   PassPhraseYD=<hex>      Connection.ini pass phrase of the YD side (hex of its Windows-1251 bytes)
//   [KEYS]
//   KeyStore=/var/lib/jvr/keys
//   [MAIL]
//   CAFile=...              the CA certificates (PEM) that mail servers are checked against;
//                           empty: the system's store
//   [LIMITS]                what a received package may hold; more makes it a bad package
//   MaxXmlElementMB=32      one element of a package file (a list with all its items), a text
//                           or a comment
//   MaxUnpackedMB=4096      all entries of one archive, unpacked
//   MaxUnpackRatio=500      unpacked bytes per byte of the archive (package XML of very
//                           alike records reaches about 130; deflate cannot pass 1032)
//   LockWaitSeconds=30      how long a statement of an exchange service waits for a lock that
//                           another session holds before its step gives up (the next pass
//                           does the work)
//
// Secrets come back as the single-byte (Windows-1251) strings that the crypto routines work on.
// The file is read once, when the object is made; make a new object to see later changes.
class SiteSettings {
 public:
  static constexpr std::string_view kEnvironmentVariable = "JVR_SETTINGS";
  static constexpr std::string_view kDefaultFile = "/etc/jvr/jvr.ini";
  static constexpr std::string_view kSecrets = "SECRETS";
  static constexpr std::string_view kKeys = "KEYS";
  static constexpr std::string_view kLimits = "LIMITS";
  static constexpr std::string_view kMail = "MAIL";

  // The file named by JVR_SETTINGS (when set and not empty), else /etc/jvr/jvr.ini.
  [[nodiscard]] static std::filesystem::path DefaultPath();

  // Reads DefaultPath().
  SiteSettings();
  explicit SiteSettings(std::filesystem::path file);
  ~SiteSettings();
  SiteSettings(SiteSettings&&) noexcept;
  SiteSettings& operator=(SiteSettings&&) noexcept;

  [[nodiscard]] const std::filesystem::path& fileName() const noexcept { return file_; }

  // Generic read of any key; the default when the file or the key is missing or the value is empty.
  [[nodiscard]] std::string Read(std::string_view section, std::string_view key,
                                 std::string_view defaultValue = {}) const;

  [[nodiscard]] std::string SubjectKey() const;
  [[nodiscard]] std::string ScramblerKey() const;
  [[nodiscard]] std::string ArchivePasswordYD() const;   // YD to web
  [[nodiscard]] std::string ArchivePasswordWeb() const;  // web to YD
  [[nodiscard]] std::string PassPhrase() const;
  [[nodiscard]] std::string PassPhraseWeb() const;
  [[nodiscard]] std::string PassPhraseYD() const;
  [[nodiscard]] std::filesystem::path KeyStore() const;
  // [MAIL] CAFile, for every mail connection (SMTP and POP3); empty: the system's CA store.
  [[nodiscard]] std::string MailCaFile() const;

  // The limits in bytes (the ratio as it stands). A value that is not a positive whole number
  // throws SiteSettingsError.
  [[nodiscard]] std::uint64_t MaxXmlElementSize() const;
  [[nodiscard]] std::uint64_t MaxUnpackedSize() const;
  [[nodiscard]] std::uint64_t MaxUnpackRatio() const;
  // [LIMITS] LockWaitSeconds in milliseconds (at most a day); not a positive whole number: throws
  // SiteSettingsError.
  [[nodiscard]] int LockWaitMs() const;

 private:
  std::filesystem::path file_;
  std::unique_ptr<text::IniFile> ini_;

  [[nodiscard]] std::string ReadText(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const;
  [[nodiscard]] std::uint64_t ReadPositive(std::string_view section, std::string_view key,
                                           std::uint64_t defaultValue) const;
  [[nodiscard]] std::string ReadHexBytes(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) const;
};

// Built-in defaults of the secrets (single-byte strings).
namespace site_defaults {
inline constexpr std::string_view kSubjectKey = "Jq7#vR2mXp";            // 10 characters
inline constexpr std::string_view kScramblerKey = "tW9$kLz4!bN6qHc2sY";  // 18 characters
inline constexpr std::string_view kArchivePasswordYD = "KRM_TX_VAL";
inline constexpr std::string_view kArchivePasswordWeb = "KQZ_MAR_LIX";
inline constexpr std::string_view kPassPhrase = "BoltSwiftLadder";
inline constexpr std::string_view kPassPhraseWebHex = "54527577C648ECFE6B32";  // "TRuwЖHмюk2"
inline constexpr std::string_view kPassPhraseYDHex = "4BC66FE1DE52776D7438";   // "KЖoбЮRwmt8"
inline constexpr std::string_view kKeyStore = "/var/lib/jvr/keys";
inline constexpr std::uint64_t kMaxXmlElementMB = 32;
inline constexpr std::uint64_t kMaxUnpackedMB = 4096;
inline constexpr std::uint64_t kMaxUnpackRatio = 500;
inline constexpr std::uint64_t kLockWaitSeconds = 30;
}  // namespace site_defaults

}  // namespace jvr::site
