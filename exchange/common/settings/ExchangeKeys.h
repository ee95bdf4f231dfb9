#pragma once

#include <compare>
#include <cstddef>
#include <string_view>

namespace jvr::settings {

// How an exchange parameter is kept as database text: a whole number in decimal, a whole number
// from 0 to 255, "1" or "0" (on exactly when the text is "1"), the text itself, or the text
// scrambled into upper-case hex.
enum class StoredKind { Integer, Byte, Flag, Text, Scrambled };

// One exchange parameter: its name, how it is stored, the value the settings dialogs take for a
// missing or empty text, and who writes it when its settings dialog does not.
struct ExchangeKey {
  std::string_view name;
  StoredKind kind;
  std::string_view def;
  std::string_view setBy;  // empty: the settings dialog of its database saves it
  // A password that only the services' login reads: the settings dialogs learn whether one is set,
  // show it empty and write it only when a new one is entered.
  bool secret = false;
};

// Every exchange parameter of the two databases, each once: the settings dialogs' tables
// (admin/web/ExchangeSettings.cpp, admin/yd/ExchangeSettings.cpp, admin/common/config/MailParams.h)
// and the services' reading tables (ServiceProfile.cpp, which also says which service reads a
// parameter, in what order and how strictly) take their rows from here by name; a name that is not
// here does not compile. A name present in both databases (FolderSharing, TypeChange,
// SAVE_TO_BACKUP, the mail parameters) is one row: both sides keep it alike.
//
// The databases keep and find a parameter by the first 20 characters of its name (the name that
// SET_JVR_CONFIGS, GET_JVR_CONFIGS and their YD counterparts take holds 20 characters):
// "CheckEmailThreadSeparate" is stored as "CheckEmailThreadSepa" and "SMTPUseAuthentication" as
// "SMTPUseAuthenticatio". Two names alike in their first 20 characters would be one parameter.
inline constexpr std::size_t kStoredNameLength = 20;

inline constexpr std::string_view kSetByServiceRegistration =
    "the administration programs, for the computer the service is installed on (LocalServices)";

inline constexpr std::string_view kSetByDatabaseAdministrator =
    "the database's administrator, with SQL (no dialog shows it)";

inline constexpr ExchangeKey kExchangeKeys[] = {
    // The web database.
    {"IntervalWeb", StoredKind::Integer, "5", {}},
    {"IntervalWebInSrvc", StoredKind::Integer, "300", {}},
    {"TimeOutIntervalWeb", StoredKind::Integer, "90", {}},
    {"TimeOutCountWeb", StoredKind::Integer, "3", {}},
    {"GenerateLogin", StoredKind::Flag, "1", {}},
    {"CardGrNumToLogin", StoredKind::Flag, "0", {}},  // 1: the login from the card's graphic number
    {"GenerateLoginForFirm", StoredKind::Flag, "1", {}},
    {"CardGrNumToLoginFirm", StoredKind::Flag, "0", {}},
    {"CheckTrnExists", StoredKind::Flag, "0", {}},
    {"Pop3Enable", StoredKind::Flag, "0", {}},
    {"FolderOutWeb", StoredKind::Text, "", {}},
    {"FolderWebExport", StoredKind::Text, "Export", {}},
    {"FolderWebImport", StoredKind::Text, "Import", {}},
    {"FolderWebInSrvc", StoredKind::Text, "", {}},
    {"WebExtendedLogs", StoredKind::Flag, "0", {}},
    {"PasswordIsLogin", StoredKind::Integer, "0", {}},  // the web import compares it with 1
    {"UrgentRepeatTime", StoredKind::Integer, "60", {}},
    {"UrgentRepeatTimeHMS", StoredKind::Byte, "0", {}},
    {"CheckEmailThreadSeparate", StoredKind::Flag, "1", {}},
    // The program's own connection, written beside the settings and read by no program.
    {"ServerNameWeb", StoredKind::Text, "", {}},
    {"ShemaWeb", StoredKind::Text, "", {}},
    {"OraHomeWeb", StoredKind::Integer, "0", {}},
    {"PC_SRV_NAME_WEB_IN", StoredKind::Text, "", kSetByServiceRegistration},
    {"PC_SRV_NAME_WEB_OUT", StoredKind::Text, "", kSetByServiceRegistration},
    // Both databases.
    {"TypeChange", StoredKind::Integer, "0", {}},
    {"FolderSharing", StoredKind::Text, "Sharing", {}},
    {"SAVE_TO_BACKUP", StoredKind::Flag, "0", {}},
    // Both databases: the mail parameters.
    {"SMTPUseAuthentication", StoredKind::Integer, "0", {}},  // the services compare it with 1
    {"SMTPPort", StoredKind::Integer, "25", {}},
    {"SMTPServer", StoredKind::Text, "", {}},
    {"SMTPLogin", StoredKind::Scrambled, "", {}},
    {"SMTPPass", StoredKind::Scrambled, "", {}, true},
    {"SMTPSender", StoredKind::Text, "", {}},
    {"SMTPGet", StoredKind::Text, "", {}},  // stored by JVRYDAdmin alone
    {"POP3Port", StoredKind::Integer, "110", {}},
    {"POP3Server", StoredKind::Text, "", {}},
    {"POP3Login", StoredKind::Scrambled, "", {}},
    {"POP3Pass", StoredKind::Scrambled, "", {}, true},
    {"POP3Get", StoredKind::Text, "", {}},
    {"SMTPSsl", StoredKind::Flag, "0", {}},
    {"POP3Ssl", StoredKind::Flag, "0", {}},
    // The YD database.
    {"FolderYDInSrvc", StoredKind::Text, "", {}},
    {"FolderOut", StoredKind::Text, "", {}},
    {"FolderExport", StoredKind::Text, "", {}},
    {"FolderSharingYDIn", StoredKind::Text, "Sharing", {}},
    {"CFolderYDImport", StoredKind::Text, "Import", {}},
    {"CIntervalYDInSrvc", StoredKind::Integer, "300", {}},
    {"Pop3EnableYDIn", StoredKind::Flag, "0", {}},
    {"YDExtendedLogs", StoredKind::Flag, "0", {}},
    {"TimeOutInterval", StoredKind::Integer, "90", {}},
    {"TimeOutCount", StoredKind::Integer, "3", {}},
    {"HTTPYDServerPort", StoredKind::Integer, "8085", {}},
    {"SOURCE_DATA", StoredKind::Integer, "1", {}},
    {"CLIENT_TYPE_EXPORT", StoredKind::Integer, "0", {}},
    {"TYPE_PRICE_SCHEMES", StoredKind::Text, "11110111", {}},
    {"EXPORT_PERIOD", StoredKind::Integer, "1", {}},
    {"EXPORT_NEW_CLIENT", StoredKind::Flag, "1", {}},
    {"EnableImportEncrypt", StoredKind::Flag, "0", {}},
    {"EnableExportEncrypt", StoredKind::Flag, "0", {}},
    {"ExportPublicKey", StoredKind::Text, "", "JVRYDAdmin's key import (the settings dialog's Security page)"},
    {"ExportDQV", StoredKind::Flag, "0", {}},
    {"IsAutoStart", StoredKind::Flag, "0", {}},  // the export service reads it as a whole number
    {"ScheduleType", StoredKind::Integer, "0", {}},
    {"TimeList", StoredKind::Text, "", {}},
    {"Interval", StoredKind::Integer, "86400", {}},
    {"RepeatEveryTimeHMS", StoredKind::Integer, "0", {}},
    {"PC_SRV_NAME_YD_IN", StoredKind::Text, "", kSetByServiceRegistration},
    {"PC_SRV_NAME_YD_OUT", StoredKind::Text, "", kSetByServiceRegistration},
    // Read by the YD database's own routines (db/yd/025_jvr_out_packages.sql), which take the
    // default while the parameter is unset or no whole number.
    {"OutRepeatLimit", StoredKind::Integer, "7", kSetByDatabaseAdministrator},
    {"StatusListDays", StoredKind::Integer, "14", kSetByDatabaseAdministrator},
};

// The row of `name`; nullptr when there is none.
constexpr const ExchangeKey* FindExchangeKey(std::string_view name) {
  for (const auto& key : kExchangeKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// The row of `name`, evaluated while compiling: a name without a row does not compile.
consteval const ExchangeKey& ExchangeKeyOf(std::string_view name) {
  if (const ExchangeKey* key = FindExchangeKey(name)) return *key;
  throw "not an exchange parameter";
}

// An exchange parameter as the programs name it. A key is made only from a row of the table, while
// compiling: "SMTPServer" where a Key is taken is the key of that row, a name without a row does
// not compile, and a text known only at run time makes none. Every place that names a parameter
// (a dialog's control, a service's reading and use, a save order, the demo's values) takes a Key,
// so renaming a row stops the build wherever the old name is still written.
//
// A key is made where the name is written: a Key member or parameter takes the literal, a
// container that forwards its arguments (std::pair, std::optional, std::map's emplace) does not;
// give those a Key("…") or an aggregate of their own.
class Key {
 public:
  consteval Key(const char* name) : row_(&ExchangeKeyOf(name)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] constexpr const ExchangeKey& row() const noexcept { return *row_; }
  [[nodiscard]] constexpr std::string_view name() const noexcept { return row_->name; }

  friend constexpr bool operator==(Key a, Key b) noexcept { return a.row_ == b.row_; }
  friend constexpr std::strong_ordering operator<=>(Key a, Key b) noexcept { return a.name().compare(b.name()) <=> 0; }

 private:
  const ExchangeKey* row_;
};

}  // namespace jvr::settings
