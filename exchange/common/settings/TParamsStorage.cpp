/*
 * Fills a service's settings in two stages. ReadConnectionIni takes the server, schema, decrypted
 * credentials, lock wait and journal folder from Connection.ini under the profile's section, and
 * SetupConnection copies them into a TdmConnection. Once that connection is open, ReadDBParams
 * asks the database for each parameter the profile lists and converts it by its kind into values_,
 * then reads the database version and makes the folders. Text, Integer and Flag read values_
 * afterwards, and SetValue writes it directly. profile_ chooses the ini section, pass phrase,
 * database routines and error messages.
 */
#include "exchange/common/settings/TParamsStorage.h"

#include <charconv>
#include <system_error>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/crypto/XorScramble.h"
#include "exchange/common/settings/TdmConnection.h"
#include "platform/db/ConnectParams.h"
#include "platform/db/DbError.h"
#include "platform/service/HostName.h"
#include "platform/settings/SiteSettings.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"

namespace jvr::settings {

using settings::ParamKind;
using settings::Side;

namespace {

constexpr std::string_view kConnectionIni = "Connection.ini";

// Decryption works in CP1251: the hex text goes in converted from UTF-8, and the clear text comes
// back converted to UTF-8. A false return or any error text throws, with the error prefixed by the
// profile's message.
std::string Decrypt(const std::string& hex, const std::string& passPhrase, std::string_view errorPrefix) {
  std::string result;
  std::string error;
  if (!crypto::DecryptConfigString(text::Utf8ToCp1251(hex), passPhrase, false, result, error, true) || !error.empty()) {
    throw SettingsError(std::string(errorPrefix) + error);
  }
  return text::Cp1251ToUtf8(result);
}

// Lenient parse: one leading '+' is dropped and from_chars must use up the rest. "+5" gives 5 and
// "-3" gives -3, while "", "++5", "5x", " 5" and values outside int all give nullopt.
std::optional<int> ParseInteger(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

int StrictInteger(std::string_view text) {
  if (auto v = ParseInteger(text)) return *v;
  throw SettingsError("'" + std::string(text) + "' is not a valid integer value");
}

std::filesystem::path ResolveFolderSetting(std::string_view what, std::string_view value,
                                           const std::filesystem::path& home) {
  // A letter followed by ':' counts as a drive, so "C:logs" is refused as well as "C:\logs". A
  // backslash anywhere in the value is also refused.
  const bool drive = value.size() >= 2 && value[1] == ':' &&
                     ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
  if (drive || value.find('\\') != std::string_view::npos) {
    throw SettingsError("The folder of " + std::string(what) + " is a Windows path: " + std::string(value));
  }
  std::filesystem::path path(value);
  if (path.is_relative()) path = home / path;
  // For example, "logs/../out" with home /srv/jvr becomes /srv/jvr/out; an absolute value ignores
  // home.
  return path.lexically_normal();
}

TParamsStorage::TParamsStorage(settings::ServiceKind kind) : profile_(&settings::ProfileOf(kind)) {}

bool TParamsStorage::ReadConnectionIni(const std::filesystem::path& home) {
  return ReadConnectionIni(home, site::SiteSettings());
}

bool TParamsStorage::ReadConnectionIni(const std::filesystem::path& home, const site::SiteSettings& site) {
  // home is set before any check, so it holds even when false is returned.
  this->home = home;
  const auto file = home / kConnectionIni;
  std::error_code ec;
  // An error while checking for the file counts as a missing file.
  if (!std::filesystem::exists(file, ec)) return false;
  std::unique_ptr<text::IniFile> ini;
  try {
    ini = std::make_unique<text::IniFile>(file);
  } catch (const text::IniFileError& e) {
    throw SettingsError(e.what());
  }
  const std::string_view section = profile_->iniSection;
  server = ini->ReadString(section, "Server");
  oraHome = ini->ReadInteger(section, "OraHome", -1);
  schema = ini->ReadString(section, "Scheme");
  const std::string encryptedUser = ini->ReadString(section, "UserName");
  const std::string encryptedPassword = ini->ReadString(section, "Password");
  logFolderSetting = ini->ReadString("LOG", profile_->logFolderKey);
  extendedLog = ini->ReadBool("LOG", "ExtendedLog", false);
  // The [LOG] keys are read before this check, so extendedLog and the folder text are set even for
  // an unusable file. OraHome defaults to -1, so a missing key fails here.
  if (server.empty() || schema.empty() || encryptedUser.empty() || encryptedPassword.empty() || oraHome == -1) {
    return false;
  }
  try {
    lockWaitMs = site.LockWaitMs();
  } catch (const site::SiteSettingsError& e) {
    throw SettingsError(e.what());
  }
  // Web-side profiles decrypt with the web pass phrase; all others use the YD one.
  const std::string passPhrase = profile_->side == Side::Web ? site.PassPhraseWeb() : site.PassPhraseYD();
  userName = Decrypt(encryptedUser, passPhrase, profile_->decryptUserError);
  password = Decrypt(encryptedPassword, passPhrase, profile_->decryptPasswordError);
  try {
    db::ValidateSchemaName(schema);
  } catch (const db::DbError&) {
    throw SettingsError("Scheme \"" + schema + "\" of " + file.string() + " is not a valid schema name");
  }
  // The folder is resolved last, after the credentials and schema have passed. An empty setting
  // means the home folder itself.
  logFolder = logFolderSetting.empty() ? home : ResolveFolderSetting(profile_->logFolderKey, logFolderSetting, home);
  return true;
}

void TParamsStorage::SetupConnection(TdmConnection& connection) const {
  connection.server = server;
  connection.oraHome = oraHome;
  connection.schema = schema;
  connection.userName = userName;
  connection.password = password;
  connection.lockTimeoutMs = lockWaitMs;
}

std::string TParamsStorage::GetParam(std::string_view name, TdmConnection& connection, bool required) const {
  std::string value;
  // The web database answers through a function result; the other side answers through the P_VALUE
  // out parameter.
  if (profile_->side == Side::Web) {
    value = connection.session()
                .Call("JVR_UTILS.GET_JVR_CONFIGS", db::Params{{"P_PARAM_NAME", std::string(name)}})
                .Result()
                .AsString();
  } else {
    value = connection.session()
                .Call("JVR_EXPORT_OUT_PACK.GET_JVR_PARAM", db::Params{{"P_PARAM", std::string(name)}})
                .Out("P_VALUE")
                .AsString();
  }
  // Only `required` makes an empty value an error; otherwise the empty text is returned as is.
  if (value.empty() && required) throw SettingsError(std::string(profile_->missingParamError));
  return value;
}

std::string TParamsStorage::GetDBVersion(TdmConnection& connection) const {
  const char* routine =
      profile_->side == Side::Web ? "JVR_UTILS.GET_JVR_WEB_DB_VERSION" : "JVR_EXPORT_OUT_PACK.GET_JVR_YD_DB_VERSION";
  return connection.session().Call(routine).Result().AsString();
}

std::string TParamsStorage::GetComputerName() { return service::ComputerName(); }

void TParamsStorage::ReadDBParams(TdmConnection& connection, const std::filesystem::path& home,
                                  const log::LogCallback& log) {
  // Folders are gathered here and created only after every parameter, the version and the interval
  // check have passed, so a failed reading makes no folders.
  std::vector<std::filesystem::path> folders;
  for (const auto& param : profile_->params) {
    const std::string text = GetParam(param.name.name(), connection, param.required);
    Value value{text, 0};
    switch (param.kind) {
      case ParamKind::Flag:
        value.integer = text == "1" ? 1 : 0;
        break;
      case ParamKind::IntegerOrZero:
        value.integer = ParseInteger(text).value_or(0);
        break;
      case ParamKind::Integer:
        // strictWhen names an earlier parameter whose flag decides the parsing. Unless that flag
        // is exactly 1, the text is parsed leniently, junk gives 0, and no positive check is made.
        // That parameter must already be read, or Find throws std::logic_error.
        if (param.strictWhen && Find(*param.strictWhen).integer != 1) {
          value.integer = ParseInteger(text).value_or(0);
          break;
        }
        value.integer = StrictInteger(text);
        if (param.positive && value.integer <= 0) {
          throw SettingsError("Exchange parameter " + std::string(param.name.name()) + " must be 1 or more, not " +
                              text);
        }
        break;
      case ParamKind::Text:
        break;
      case ParamKind::Folder: {
        if (text.empty()) {
          throw SettingsError("Exchange parameter " + std::string(param.name.name()) +
                              " names no folder; the service needs one");
        }
        const auto path = ResolveFolderSetting(param.name.name(), text, home);
        folders.push_back(path);
        value.text = path.string();
        // Example: "out" with home /srv/jvr is stored as "/srv/jvr/out/".
        if (value.text.back() != '/') value.text += '/';
        break;
      }
      case ParamKind::Scrambled:
        try {
          value.text = text::Cp1251ToUtf8(crypto::UnscrambleHex(text));
        } catch (const crypto::ScrambledValueError& e) {
          throw SettingsError("Exchange parameter " + std::string(param.name.name()) + ": " + e.what());
        }
        break;
    }
    // A name listed twice in the profile keeps its last value.
    values_.insert_or_assign(std::string(param.name.name()), std::move(value));
  }
  dbVersion = GetDBVersion(connection);
  // For YDOut, schedule type 0 needs a positive Interval. Both parameters must be among those just
  // read, or Integer throws std::logic_error.
  if (profile_->kind == settings::ServiceKind::YDOut && Integer("ScheduleType") == 0 && Integer("Interval") <= 0) {
    throw SettingsError("Exchange parameter Interval must be 1 or more, not " + Text("Interval"));
  }
  for (const auto& folder : folders) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that cannot be made is only logged; the reading still counts as successful.
    if (ec) log::LogError(log, "Cannot create folder " + folder.string() + ": " + ec.message());
  }
}

const TParamsStorage::Value& TParamsStorage::Find(Key key) const {
  const auto it = values_.find(key.name());
  if (it == values_.end()) {
    // This is std::logic_error rather than SettingsError: the profile does not list the name, so
    // the fault is in the program, not in a setting.
    throw std::logic_error("Exchange parameter " + std::string(key.name()) + " is not one this service reads");
  }
  return it->second;
}

const std::string& TParamsStorage::Text(Key key) const { return Find(key).text; }
int TParamsStorage::Integer(Key key) const { return Find(key).integer; }
// Any integer other than 1 reads as false, so a Text parameter, whose integer stays 0, is false.
bool TParamsStorage::Flag(Key key) const { return Find(key).integer == 1; }

void TParamsStorage::SetValue(Key key, std::string text, int integer) {
  values_.insert_or_assign(std::string(key.name()), Value{std::move(text), integer});
}

}  // namespace jvr::settings
