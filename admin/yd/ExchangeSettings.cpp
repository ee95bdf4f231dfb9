#include "admin/yd/ExchangeSettings.h"

#include <algorithm>
#include <charconv>
#include <variant>

#include <fmt/format.h>

#include "admin/yd/DmMain.h"
#include "exchange/common/crypto/XorScramble.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

enum class Kind { Integer, Flag, Text, Scrambled, PriceSchemes };

using FieldRef = std::variant<int*, bool*, std::string*>;

// One database parameter of the record: its key, the default the load takes for an empty text,
// how it is stored, and its member.
struct ParamDef {
  std::string_view key;
  std::string_view def;
  Kind kind;
  FieldRef (*field)(TExchConfigParams&);
};

#define JVR_MEMBER(m) [](TExchConfigParams& p) -> FieldRef { return &p.m; }

// In the order the parameters are loaded.
const ParamDef kParams[] = {
    {"TypeChange", "0", Kind::Integer, JVR_MEMBER(TypeChange)},
    {"FolderYDInSrvc", "", Kind::Text, JVR_MEMBER(FolderYDInSrvc)},
    {"FolderOut", "", Kind::Text, JVR_MEMBER(FolderOut)},
    {"FolderExport", "", Kind::Text, JVR_MEMBER(FolderExport)},
    {"FolderSharingYDIn", "Sharing", Kind::Text, JVR_MEMBER(FolderSharingYDIn)},
    {"CFolderYDImport", "Import", Kind::Text, JVR_MEMBER(CFolderYDImport)},
    {"CIntervalYDInSrvc", "300", Kind::Integer, JVR_MEMBER(CIntervalYDInSrvc)},
    {"Pop3EnableYDIn", "0", Kind::Integer, JVR_MEMBER(Pop3EnableYDIn)},
    {"FolderSharing", "Sharing", Kind::Text, JVR_MEMBER(FolderSharing)},
    {"YDExtendedLogs", "0", Kind::Flag, JVR_MEMBER(YDExtendedLogs)},
    {"TimeOutInterval", "90", Kind::Integer, JVR_MEMBER(TimeOutInterval)},
    {"TimeOutCount", "3", Kind::Integer, JVR_MEMBER(TimeOutCount)},
    {"HTTPYDServerPort", "8085", Kind::Integer, JVR_MEMBER(HTTPYDServerPort)},
    {"SMTPUseAuthentication", "0", Kind::Integer, JVR_MEMBER(SMTPUseAuthentication)},
    {"SMTPPort", "25", Kind::Integer, JVR_MEMBER(SMTPPort)},
    {"SMTPServer", "", Kind::Text, JVR_MEMBER(SMTPServer)},
    {"SMTPLogin", "", Kind::Scrambled, JVR_MEMBER(SMTPLogin)},
    {"SMTPPass", "", Kind::Scrambled, JVR_MEMBER(SMTPPass)},
    {"SMTPSender", "", Kind::Text, JVR_MEMBER(SMTPSender)},
    {"SMTPGet", "", Kind::Text, JVR_MEMBER(SMTPGet)},
    {"POP3Port", "110", Kind::Integer, JVR_MEMBER(POP3Port)},
    {"POP3Server", "", Kind::Text, JVR_MEMBER(POP3Server)},
    {"POP3Login", "", Kind::Scrambled, JVR_MEMBER(POP3Login)},
    {"POP3Pass", "", Kind::Scrambled, JVR_MEMBER(POP3Pass)},
    {"POP3Get", "", Kind::Text, JVR_MEMBER(POP3Get)},
    {"SOURCE_DATA", "1", Kind::Integer, JVR_MEMBER(SOURCE_DATA)},
    {"CLIENT_TYPE_EXPORT", "0", Kind::Integer, JVR_MEMBER(CLIENT_TYPE_EXPORT)},
    {"TYPE_PRICE_SCHEMES", "11110111", Kind::PriceSchemes, JVR_MEMBER(TYPE_PRICE_SCHEMES)},
    {"EXPORT_PERIOD", "1", Kind::Integer, JVR_MEMBER(EXPORT_PERIOD)},
    {"EXPORT_NEW_CLIENT", "1", Kind::Flag, JVR_MEMBER(EXPORT_NEW_CLIENT)},
    {"EnableImportEncrypt", "0", Kind::Flag, JVR_MEMBER(EnableImportEncrypt)},
    {"EnableExportEncrypt", "0", Kind::Flag, JVR_MEMBER(EnableExportEncrypt)},
    {"ExportPublicKey", "", Kind::Text, JVR_MEMBER(ExportPublicKey)},
    {"ExportDQV", "0", Kind::Integer, JVR_MEMBER(ExportDQV)},
    {"SAVE_TO_BACKUP", "0", Kind::Flag, JVR_MEMBER(SAVE_TO_BACKUP)},
    {"SMTPSsl", "0", Kind::Flag, JVR_MEMBER(SMTPSsl)},
    {"POP3Ssl", "0", Kind::Flag, JVR_MEMBER(POP3Ssl)},
    {"IsAutoStart", "0", Kind::Flag, JVR_MEMBER(Schedule.IsAutoStart)},
    {"ScheduleType", "0", Kind::Integer, JVR_MEMBER(Schedule.ScheduleType)},
    {"TimeList", "", Kind::Text, JVR_MEMBER(Schedule.TimeList)},
    {"Interval", "86400", Kind::Integer, JVR_MEMBER(Schedule.Interval)},
    {"RepeatEveryTimeHMS", "0", Kind::Integer, JVR_MEMBER(Schedule.RepeatEveryTimeHMS)},
};

#undef JVR_MEMBER

// The order of the writes; ExportPublicKey has its own writer (the key import).
constexpr std::string_view kSaveOrder[] = {
    "TypeChange",
    "FolderYDInSrvc",
    "FolderOut",
    "FolderExport",
    "FolderSharingYDIn",
    "CFolderYDImport",
    "CIntervalYDInSrvc",
    "Pop3EnableYDIn",
    "FolderSharing",
    "YDExtendedLogs",
    "TimeOutInterval",
    "TimeOutCount",
    "HTTPYDServerPort",
    "SMTPUseAuthentication",
    "SMTPPort",
    "SMTPServer",
    "SMTPLogin",
    "SMTPPass",
    "SMTPSender",
    "SMTPGet",
    "POP3Port",
    "POP3Server",
    "POP3Login",
    "POP3Pass",
    "POP3Get",
    "SOURCE_DATA",
    "CLIENT_TYPE_EXPORT",
    "TYPE_PRICE_SCHEMES",
    "EXPORT_PERIOD",
    "EXPORT_NEW_CLIENT",
    "IsAutoStart",
    "ScheduleType",
    "TimeList",
    "Interval",
    "RepeatEveryTimeHMS",
    "EnableImportEncrypt",
    "EnableExportEncrypt",
    "ExportDQV",
    "SAVE_TO_BACKUP",
    "SMTPSsl",
    "POP3Ssl",
};

constexpr std::string_view kDefaultPriceSchemes = "11110111";

const ParamDef& Param(std::string_view key) {
  const auto found = std::find_if(std::begin(kParams), std::end(kParams), [&](const auto& p) { return p.key == key; });
  return *found;  // every key of kSaveOrder is in kParams (a test holds them together)
}

// A whole number, nothing else (an optional sign, no blanks).
std::optional<int> StrictInteger(std::string_view text) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

void Warn(std::vector<std::string>* warnings, std::string line) {
  if (warnings) warnings->push_back(std::move(line));
}

void LoadOne(const ParamDef& def, const std::string& stored, TExchConfigParams& params,
             std::vector<std::string>* warnings) {
  const FieldRef field = def.field(params);
  switch (def.kind) {
    case Kind::Integer: {
      auto value = StrictInteger(stored);
      if (!value) {
        Warn(warnings, fmt::format("Parameter {} holds \"{}\", which is not a whole number: {} is used", def.key,
                                   stored, def.def));
        value = StrictInteger(def.def);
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
    case Kind::PriceSchemes: {
      std::string digits = NormalizePriceSchemes(stored, false);
      if (digits != stored) {
        Warn(warnings, fmt::format("Parameter {} holds \"{}\": it is read as \"{}\"", def.key, stored, digits));
      }
      *std::get<std::string*>(field) = std::move(digits);
      break;
    }
  }
}

std::string StoredText(const ParamDef& def, TExchConfigParams params) {
  const FieldRef field = def.field(params);
  switch (def.kind) {
    case Kind::Integer:
      return std::to_string(*std::get<int*>(field));
    case Kind::Flag:
      return *std::get<bool*>(field) ? "1" : "0";
    case Kind::Text:
      return *std::get<std::string*>(field);
    case Kind::Scrambled:
      return crypto::ScrambleToHex(*std::get<std::string*>(field));
    case Kind::PriceSchemes:
      return NormalizePriceSchemes(*std::get<std::string*>(field), true);
  }
  return {};
}

}  // namespace

std::vector<std::string_view> ExchangeLoadOrder() {
  std::vector<std::string_view> keys;
  for (const auto& p : kParams) keys.push_back(p.key);
  return keys;
}

std::vector<std::string_view> ExchangeSaveOrder() { return {std::begin(kSaveOrder), std::end(kSaveOrder)}; }

std::string NormalizePriceSchemes(std::string_view text, bool forSave) {
  std::string digits(kDefaultPriceSchemes);
  for (std::size_t i = 0; i < digits.size() && i < text.size(); ++i) {
    if (text[i] == '0' || text[i] == '1') digits[i] = text[i];
  }
  if (forSave) digits[5] = '0';
  return digits;
}

TExchConfigParams LoadExchangeSettings(TdmMain& dm, std::vector<std::string>* warnings) {
  TExchConfigParams params;
  params.OraHome = dm.GetOraHome();
  params.ServerName = dm.GetServerName();
  params.Shema = dm.GetActiveScheme();
  for (const auto& def : kParams) {
    LoadOne(def, dm.GetParamDefault(std::string(def.key), std::string(def.def)), params, warnings);
  }
  return params;
}

void SaveExchangeSettings(TdmMain& dm, const TExchConfigParams& params) {
  db::Session& session = dm.Session();
  db::UnitOfWork work(session);
  if (dm.SourceEditable) {
    const auto stored = [&](const char* key, const char* def) {
      return StrictInteger(dm.GetParamDefault(key, def)).value_or(-1);
    };
    if (stored("SOURCE_DATA", "1") != params.SOURCE_DATA ||
        stored("CLIENT_TYPE_EXPORT", "0") != params.CLIENT_TYPE_EXPORT) {
      dm.ChangeDataSource(params.SOURCE_DATA, params.CLIENT_TYPE_EXPORT);
    }
  }
  for (const auto key : kSaveOrder) {
    const ParamDef& def = Param(key);
    dm.SetParam(std::string(def.key), StoredText(def, params));
  }
  work.Commit();
  dm.ExportNewClient = params.EXPORT_NEW_CLIENT;
}

}  // namespace jvr::ydadmin
