#include "admin/yd/ExchangeSettings.h"

#include <algorithm>

#include <fmt/format.h>

#include "admin/common/config/ExchangeParam.h"
#include "admin/yd/DmMain.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

using admincommon::ParamField;
using admincommon::ParamKind;
using ParamDef = admincommon::ExchangeParamDef<TExchConfigParams>;

// TYPE_PRICE_SCHEMES is text to the shared reading and writing; its digits are put in shape here.
constexpr std::string_view kPriceSchemesKey = "TYPE_PRICE_SCHEMES";

#define JVR_MEMBER(m) [](TExchConfigParams& p) -> ParamField { return &p.m; }

// In the order the parameters are loaded.
const ParamDef kParams[] = {
    {"TypeChange", "0", ParamKind::Integer, JVR_MEMBER(TypeChange)},
    {"FolderYDInSrvc", "", ParamKind::Text, JVR_MEMBER(FolderYDInSrvc)},
    {"FolderOut", "", ParamKind::Text, JVR_MEMBER(FolderOut)},
    {"FolderExport", "", ParamKind::Text, JVR_MEMBER(FolderExport)},
    {"FolderSharingYDIn", "Sharing", ParamKind::Text, JVR_MEMBER(FolderSharingYDIn)},
    {"CFolderYDImport", "Import", ParamKind::Text, JVR_MEMBER(CFolderYDImport)},
    {"CIntervalYDInSrvc", "300", ParamKind::Integer, JVR_MEMBER(CIntervalYDInSrvc)},
    {"Pop3EnableYDIn", "0", ParamKind::Integer, JVR_MEMBER(Pop3EnableYDIn)},
    {"FolderSharing", "Sharing", ParamKind::Text, JVR_MEMBER(FolderSharing)},
    {"YDExtendedLogs", "0", ParamKind::Flag, JVR_MEMBER(YDExtendedLogs)},
    {"TimeOutInterval", "90", ParamKind::Integer, JVR_MEMBER(TimeOutInterval)},
    {"TimeOutCount", "3", ParamKind::Integer, JVR_MEMBER(TimeOutCount)},
    {"HTTPYDServerPort", "8085", ParamKind::Integer, JVR_MEMBER(HTTPYDServerPort)},
    {"SMTPUseAuthentication", "0", ParamKind::Integer, JVR_MEMBER(SMTPUseAuthentication)},
    {"SMTPPort", "25", ParamKind::Integer, JVR_MEMBER(SMTPPort)},
    {"SMTPServer", "", ParamKind::Text, JVR_MEMBER(SMTPServer)},
    {"SMTPLogin", "", ParamKind::Scrambled, JVR_MEMBER(SMTPLogin)},
    {"SMTPPass", "", ParamKind::Scrambled, JVR_MEMBER(SMTPPass)},
    {"SMTPSender", "", ParamKind::Text, JVR_MEMBER(SMTPSender)},
    {"SMTPGet", "", ParamKind::Text, JVR_MEMBER(SMTPGet)},
    {"POP3Port", "110", ParamKind::Integer, JVR_MEMBER(POP3Port)},
    {"POP3Server", "", ParamKind::Text, JVR_MEMBER(POP3Server)},
    {"POP3Login", "", ParamKind::Scrambled, JVR_MEMBER(POP3Login)},
    {"POP3Pass", "", ParamKind::Scrambled, JVR_MEMBER(POP3Pass)},
    {"POP3Get", "", ParamKind::Text, JVR_MEMBER(POP3Get)},
    {"SOURCE_DATA", "1", ParamKind::Integer, JVR_MEMBER(SOURCE_DATA)},
    {"CLIENT_TYPE_EXPORT", "0", ParamKind::Integer, JVR_MEMBER(CLIENT_TYPE_EXPORT)},
    {"TYPE_PRICE_SCHEMES", "11110111", ParamKind::Text, JVR_MEMBER(TYPE_PRICE_SCHEMES)},
    {"EXPORT_PERIOD", "1", ParamKind::Integer, JVR_MEMBER(EXPORT_PERIOD)},
    {"EXPORT_NEW_CLIENT", "1", ParamKind::Flag, JVR_MEMBER(EXPORT_NEW_CLIENT)},
    {"EnableImportEncrypt", "0", ParamKind::Flag, JVR_MEMBER(EnableImportEncrypt)},
    {"EnableExportEncrypt", "0", ParamKind::Flag, JVR_MEMBER(EnableExportEncrypt)},
    {"ExportPublicKey", "", ParamKind::Text, JVR_MEMBER(ExportPublicKey)},
    {"ExportDQV", "0", ParamKind::Integer, JVR_MEMBER(ExportDQV)},
    {"SAVE_TO_BACKUP", "0", ParamKind::Flag, JVR_MEMBER(SAVE_TO_BACKUP)},
    {"SMTPSsl", "0", ParamKind::Flag, JVR_MEMBER(SMTPSsl)},
    {"POP3Ssl", "0", ParamKind::Flag, JVR_MEMBER(POP3Ssl)},
    {"IsAutoStart", "0", ParamKind::Flag, JVR_MEMBER(Schedule.IsAutoStart)},
    {"ScheduleType", "0", ParamKind::Integer, JVR_MEMBER(Schedule.ScheduleType)},
    {"TimeList", "", ParamKind::Text, JVR_MEMBER(Schedule.TimeList)},
    {"Interval", "86400", ParamKind::Integer, JVR_MEMBER(Schedule.Interval)},
    {"RepeatEveryTimeHMS", "0", ParamKind::Integer, JVR_MEMBER(Schedule.RepeatEveryTimeHMS)},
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

void LoadOne(const ParamDef& def, const std::string& stored, TExchConfigParams& params,
             std::vector<std::string>* warnings) {
  if (def.key == kPriceSchemesKey) {
    std::string digits = NormalizePriceSchemes(stored, false);
    if (digits != stored && warnings) {
      warnings->push_back(fmt::format("Parameter {} holds \"{}\": it is read as \"{}\"", def.key, stored, digits));
    }
    params.TYPE_PRICE_SCHEMES = std::move(digits);
    return;
  }
  admincommon::ReadExchangeParam(def.key, def.def, def.kind, stored, def.field(params), warnings);
}

std::string StoredText(const ParamDef& def, TExchConfigParams params) {
  if (def.key == kPriceSchemesKey) return NormalizePriceSchemes(params.TYPE_PRICE_SCHEMES, true);
  return admincommon::ExchangeParamText(def.kind, def.field(params));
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
      return admincommon::StrictInteger(dm.GetParamDefault(key, def)).value_or(-1);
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
