#include "admin/web/ExchangeSettings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "admin/common/main/LocalServices.h"
#include "exchange/common/crypto/XorScramble.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

enum class Kind { Integer, Byte, Flag, Text, Scrambled };

using FieldRef = std::variant<int*, bool*, std::string*>;

// One database parameter of the record: its key, the default the load takes for a missing or
// empty text, how it is stored, and its member.
struct ParamDef {
  std::string_view key;
  std::string_view def;
  Kind kind;
  FieldRef (*field)(TExchConfigParams&);
};

#define JVR_MEMBER(m) [](TExchConfigParams& p) -> FieldRef { return &p.m; }

// In the order of the record; the three connection fields come from the program's own connection.
const ParamDef kParams[] = {
    {"IntervalWeb", "5", Kind::Integer, JVR_MEMBER(IntervalWeb)},
    {"IntervalWebInSrvc", "300", Kind::Integer, JVR_MEMBER(IntervalWebInSrvc)},
    {"SMTPUseAuthentication", "0", Kind::Integer, JVR_MEMBER(SMTPUseAuthentication)},
    {"SMTPPort", "25", Kind::Integer, JVR_MEMBER(SMTPPort)},
    {"POP3Port", "110", Kind::Integer, JVR_MEMBER(POP3Port)},
    {"TimeOutIntervalWeb", "90", Kind::Integer, JVR_MEMBER(TimeOutIntervalWeb)},
    {"TimeOutCountWeb", "3", Kind::Integer, JVR_MEMBER(TimeOutCountWeb)},
    {"GenerateLogin", "1", Kind::Integer, JVR_MEMBER(GenerateLogin)},
    {"CardGrNumToLogin", "0", Kind::Integer, JVR_MEMBER(CardGrNumToLogin)},
    {"TypeChange", "0", Kind::Integer, JVR_MEMBER(TypeChange)},
    {"GenerateLoginForFirm", "1", Kind::Integer, JVR_MEMBER(GenerateLoginForFirm)},
    {"CardGrNumToLoginFirm", "0", Kind::Integer, JVR_MEMBER(CardGrNumToLoginFirm)},
    {"CheckTrnExists", "0", Kind::Integer, JVR_MEMBER(CheckTrnExists)},
    {"Pop3Enable", "0", Kind::Integer, JVR_MEMBER(Pop3Enable)},
    {"FolderOutWeb", "", Kind::Text, JVR_MEMBER(FolderOutWeb)},
    {"FolderWebExport", "Export", Kind::Text, JVR_MEMBER(FolderWebExport)},
    {"SMTPSsl", "0", Kind::Flag, JVR_MEMBER(SMTPSsl)},
    {"SMTPServer", "", Kind::Text, JVR_MEMBER(SMTPServer)},
    {"SMTPLogin", "", Kind::Scrambled, JVR_MEMBER(SMTPLogin)},
    {"SMTPPass", "", Kind::Scrambled, JVR_MEMBER(SMTPPass)},
    {"SMTPSender", "", Kind::Text, JVR_MEMBER(SMTPSender)},
    {"SMTPGet", "", Kind::Text, JVR_MEMBER(SMTPGet)},
    {"POP3Ssl", "0", Kind::Flag, JVR_MEMBER(POP3Ssl)},
    {"POP3Get", "", Kind::Text, JVR_MEMBER(POP3Get)},
    {"POP3Server", "", Kind::Text, JVR_MEMBER(POP3Server)},
    {"POP3Login", "", Kind::Scrambled, JVR_MEMBER(POP3Login)},
    {"POP3Pass", "", Kind::Scrambled, JVR_MEMBER(POP3Pass)},
    {"FolderWebImport", "Import", Kind::Text, JVR_MEMBER(FolderWebImport)},
    {"FolderWebInSrvc", "", Kind::Text, JVR_MEMBER(FolderWebInSrvc)},
    {"FolderSharing", "Sharing", Kind::Text, JVR_MEMBER(FolderSharing)},
    {"WebExtendedLogs", "0", Kind::Flag, JVR_MEMBER(WebExtendedLogs)},
    {"PasswordIsLogin", "0", Kind::Integer, JVR_MEMBER(PasswordIsLogin)},
    {"UrgentRepeatTime", "60", Kind::Integer, JVR_MEMBER(UrgentRepeatTime)},
    {"UrgentRepeatTimeHMS", "0", Kind::Byte, JVR_MEMBER(UrgentRepeatTimeHMS)},
    {"CheckEmailThreadSeparate", "1", Kind::Flag, JVR_MEMBER(CheckEmailThreadSeparate)},
    {"SAVE_TO_BACKUP", "0", Kind::Flag, JVR_MEMBER(SAVE_TO_BACKUP)},
    // Written only: the record's connection fields.
    {"ServerNameWeb", "", Kind::Text, JVR_MEMBER(ServerNameWeb)},
    {"ShemaWeb", "", Kind::Text, JVR_MEMBER(ShemaWeb)},
    {"OraHomeWeb", "0", Kind::Integer, JVR_MEMBER(OraHomeWeb)},
};

#undef JVR_MEMBER

// The connection fields: taken from the program's own connection, never read from the database.
constexpr std::string_view kConnectionKeys[] = {"ServerNameWeb", "ShemaWeb", "OraHomeWeb"};

// The order of the writes; SMTPGet is never stored.
constexpr std::string_view kSaveOrder[] = {
    "ServerNameWeb",
    "ShemaWeb",
    "IntervalWeb",
    "IntervalWebInSrvc",
    "FolderOutWeb",
    "FolderWebExport",
    "FolderWebImport",
    "FolderSharing",
    "FolderWebInSrvc",
    "TypeChange",
    "OraHomeWeb",
    "WebExtendedLogs",
    "GenerateLogin",
    "PasswordIsLogin",
    "CardGrNumToLogin",
    "GenerateLoginForFirm",
    "CardGrNumToLoginFirm",
    "CheckTrnExists",
    "Pop3Enable",
    "TimeOutIntervalWeb",
    "TimeOutCountWeb",
    "SMTPUseAuthentication",
    "SMTPPort",
    "SMTPServer",
    "SMTPLogin",
    "SMTPPass",
    "SMTPSender",
    "POP3Port",
    "POP3Server",
    "POP3Login",
    "POP3Pass",
    "POP3Get",
    "CheckEmailThreadSeparate",
    "UrgentRepeatTime",
    "UrgentRepeatTimeHMS",
    "SAVE_TO_BACKUP",
    "SMTPSsl",
    "POP3Ssl",
};

bool IsConnectionKey(std::string_view key) {
  return std::find(std::begin(kConnectionKeys), std::end(kConnectionKeys), key) != std::end(kConnectionKeys);
}

const ParamDef& Param(std::string_view key) {
  const auto found = std::find_if(std::begin(kParams), std::end(kParams), [&](const auto& p) { return p.key == key; });
  return *found;  // every key of kSaveOrder is in kParams (a test holds them together)
}

// A whole number, nothing else (an optional sign, no blanks), within [min, max].
std::optional<int> StrictInteger(std::string_view text, int min, int max) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

void Warn(std::vector<std::string>* warnings, std::string line) {
  if (warnings) warnings->push_back(std::move(line));
}

void LoadOne(const ParamDef& def, const std::string& stored, TExchConfigParams& record,
             std::vector<std::string>* warnings) {
  const FieldRef field = def.field(record);
  switch (def.kind) {
    case Kind::Integer:
    case Kind::Byte: {
      const int max = def.kind == Kind::Byte ? 255 : std::numeric_limits<int>::max();
      const int min = def.kind == Kind::Byte ? 0 : std::numeric_limits<int>::min();
      auto value = StrictInteger(stored, min, max);
      if (!value) {
        Warn(warnings, fmt::format("Parameter {} holds \"{}\", which is not a whole number{}: {} is used", def.key,
                                   stored, def.kind == Kind::Byte ? " from 0 to 255" : "", def.def));
        value = StrictInteger(def.def, min, max);
      }
      *std::get<int*>(field) = *value;
      break;
    }
    case Kind::Flag:
      *std::get<bool*>(field) = stored == "1";
      break;
    case Kind::Text:
      *std::get<std::string*>(field) = stored;
      break;
    case Kind::Scrambled:
      try {
        *std::get<std::string*>(field) = crypto::UnscrambleHex(stored);
      } catch (const crypto::ScrambledValueError&) {
        Warn(warnings, fmt::format("Parameter {} is not scrambled hexadecimal text: it is read as empty", def.key));
        std::get<std::string*>(field)->clear();
      }
      break;
  }
}

std::string StoredText(const ParamDef& def, TExchConfigParams record) {
  const FieldRef field = def.field(record);
  switch (def.kind) {
    case Kind::Integer:
      return std::to_string(*std::get<int*>(field));
    case Kind::Byte:
      return std::to_string(std::clamp(*std::get<int*>(field), 0, 255));
    case Kind::Flag:
      return *std::get<bool*>(field) ? "1" : "0";
    case Kind::Text:
      return *std::get<std::string*>(field);
    case Kind::Scrambled:
      return crypto::ScrambleToHex(*std::get<std::string*>(field));
  }
  return {};
}

}  // namespace

std::vector<std::string_view> ExchangeLoadOrder() {
  std::vector<std::string_view> keys;
  for (const auto& p : kParams) {
    if (!IsConnectionKey(p.key)) keys.push_back(p.key);
  }
  return keys;
}

std::vector<std::string_view> ExchangeSaveOrder() { return {std::begin(kSaveOrder), std::end(kSaveOrder)}; }

TExchConfigParams LoadExchangeSettings(const admincommon::SideParams& params, const ProgramConnection& connection,
                                       std::vector<std::string>* warnings) {
  TExchConfigParams record;
  record.ServerNameWeb = connection.server;
  record.ShemaWeb = connection.schema;
  record.OraHomeWeb = connection.oraHome;
  for (const auto& def : kParams) {
    if (IsConnectionKey(def.key)) continue;
    std::string stored = params.get(std::string(def.key));
    if (stored.empty()) stored = def.def;
    LoadOne(def, stored, record, warnings);
  }
  return record;
}

void SaveExchangeSettings(db::Session& session, const admincommon::SideParams& params,
                          const TExchConfigParams& record) {
  db::UnitOfWork work(session);
  for (const auto key : kSaveOrder) {
    const ParamDef& def = Param(key);
    params.set(std::string(def.key), StoredText(def, record));
  }
  work.Commit();
}

}  // namespace jvr::webadmin
