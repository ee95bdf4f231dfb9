#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"
#include "exchange/common/settings/ServiceProfile.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::settings {

class TdmConnection;

// A setting that stops the start: Connection.ini unusable, an exchange parameter missing or
// malformed. The message is the one the journal shows.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings of one exchange service: Connection.ini (read at start) and the exchange
// parameters of its database (read by the starter after it connected). Filled before any worker
// exists; afterwards only read.
class TParamsStorage {
 public:
  explicit TParamsStorage(settings::ServiceKind kind);

  [[nodiscard]] const settings::SettingsProfile& profile() const noexcept { return *profile_; }

  // --- Connection.ini ---
  // Reads <home>/Connection.ini. False when the file is missing, or Server, Scheme, UserName or
  // Password is empty, or OraHome is missing. Throws SettingsError when the user name or password
  // cannot be decrypted ("Error decrypting user name: ..." and the like), when the schema is not a
  // plain name, or when the journal folder is a Windows path. The pass phrases come from the site
  // settings.
  bool ReadConnectionIni(const std::filesystem::path& home, const site::SiteSettings& site);
  bool ReadConnectionIni(const std::filesystem::path& home);  // the site settings of JVR_SETTINGS

  std::filesystem::path home;  // the folder of Connection.ini: the service's home
  std::string server;
  int oraHome = -1;
  std::string schema;
  std::string userName;
  std::string password;
  // How long a statement waits for a lock another session holds (the site settings' [LIMITS]
  // LockWaitSeconds, read with Connection.ini).
  int lockWaitMs = static_cast<int>(site::site_defaults::kLockWaitSeconds * 1000);
  // Gives a connection the server, Oracle home, schema, user name, password and lock wait read here.
  void SetupConnection(TdmConnection& connection) const;

  std::string logFolderSetting;     // the [LOG] key as written
  std::filesystem::path logFolder;  // where the journal goes: the setting, or the home
  bool extendedLog = false;

  // --- database ---
  // One exchange parameter's text. Empty and `required`: throws SettingsError with the service's
  // message. Database errors pass unchanged.
  [[nodiscard]] std::string GetParam(std::string_view name, TdmConnection& connection, bool required) const;
  [[nodiscard]] std::string GetDBVersion(TdmConnection& connection) const;
  // The computer name of the services' rules (upper-case short host name).
  [[nodiscard]] static std::string GetComputerName();

  // Reads the service's parameters in order, then the database version, then makes the folders
  // (with their parents; a failure is written to `log` with its reason). Relative folders are
  // taken from `home`. The first failing parameter ends the reading (SettingsError).
  void ReadDBParams(TdmConnection& connection, const std::filesystem::path& home, const log::LogCallback& log = {});

  std::string dbVersion;

  // Values read by ReadDBParams. Folders hold their text with a trailing "/". A parameter the
  // service does not read is a mistake of the program: std::logic_error, never an empty value.
  [[nodiscard]] const std::string& Text(Key key) const;
  [[nodiscard]] int Integer(Key key) const;
  [[nodiscard]] bool Flag(Key key) const;
  // The registered computer name of this service.
  [[nodiscard]] const std::string& RegisteredComputerName() const { return Text(profile_->computerNameParam); }

  // Sets a value directly (tests and the stand-in worker sets).
  void SetValue(Key key, std::string text, int integer = 0);

 private:
  struct Value {
    std::string text;
    int integer = 0;
  };
  const settings::SettingsProfile* profile_;
  std::map<std::string, Value, std::less<>> values_;

  [[nodiscard]] const Value& Find(Key key) const;
};

// Resolves a folder setting: a Windows path (drive letter or backslash) is refused with
// SettingsError naming `what`; a relative one is taken from `home`.
[[nodiscard]] std::filesystem::path ResolveFolderSetting(std::string_view what, std::string_view value,
                                                         const std::filesystem::path& home);

// A decimal integer converted strictly; SettingsError "'<text>' is not a valid integer value"
// otherwise.
[[nodiscard]] int StrictInteger(std::string_view text);

}  // namespace jvr::settings
