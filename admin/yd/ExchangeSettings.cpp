/*
 * Describes each exchange parameter of TExchConfigParams once (key, default, kind and member). The
 * record is loaded key by key in that table's order and written back in a separate save order
 * inside one unit of work. The save order finds each key's entry by name, so every saved key must
 * exist in the table. TYPE_PRICE_SCHEMES skips the shared reading and writing and goes through
 * NormalizePriceSchemes both ways.
 */
#include "admin/yd/ExchangeSettings.h"

#include <fmt/format.h>

#include "admin/common/config/MailParams.h"
#include "admin/yd/DmMain.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

using ParamDef = admincommon::ExchangeParamDef<TExchConfigParams>;

// TYPE_PRICE_SCHEMES is text to the shared reading and writing; its digits are put in shape here.
constexpr settings::Key kPriceSchemesKey = "TYPE_PRICE_SCHEMES";

// In the order of the record: the YD services' folders and intervals, the mail parameters both
// sides store, then the export's choices, the security and the schedule.
const ParamDef kFolders[] = {
    JVR_EXCHANGE_PARAM(TypeChange),        JVR_EXCHANGE_PARAM(FolderYDInSrvc),    JVR_EXCHANGE_PARAM(FolderOut),
    JVR_EXCHANGE_PARAM(FolderExport),      JVR_EXCHANGE_PARAM(FolderSharingYDIn), JVR_EXCHANGE_PARAM(CFolderYDImport),
    JVR_EXCHANGE_PARAM(CIntervalYDInSrvc), JVR_EXCHANGE_PARAM(Pop3EnableYDIn),    JVR_EXCHANGE_PARAM(FolderSharing),
    JVR_EXCHANGE_PARAM(YDExtendedLogs),    JVR_EXCHANGE_PARAM(TimeOutInterval),   JVR_EXCHANGE_PARAM(TimeOutCount),
    JVR_EXCHANGE_PARAM(HTTPYDServerPort),
};
const ParamDef kExport[] = {
    JVR_EXCHANGE_PARAM(SOURCE_DATA),
    JVR_EXCHANGE_PARAM(CLIENT_TYPE_EXPORT),
    JVR_EXCHANGE_PARAM(TYPE_PRICE_SCHEMES),
    JVR_EXCHANGE_PARAM(EXPORT_PERIOD),
    JVR_EXCHANGE_PARAM(EXPORT_NEW_CLIENT),
    JVR_EXCHANGE_PARAM(EnableImportEncrypt),
    JVR_EXCHANGE_PARAM(EnableExportEncrypt),
    JVR_EXCHANGE_PARAM(ExportPublicKey),
    JVR_EXCHANGE_PARAM(ExportDQV),
    JVR_EXCHANGE_PARAM(SAVE_TO_BACKUP),
    JVR_EXCHANGE_PARAM_OF("IsAutoStart", Schedule.IsAutoStart),
    JVR_EXCHANGE_PARAM_OF("ScheduleType", Schedule.ScheduleType),
    JVR_EXCHANGE_PARAM_OF("TimeList", Schedule.TimeList),
    JVR_EXCHANGE_PARAM_OF("Interval", Schedule.Interval),
    JVR_EXCHANGE_PARAM_OF("RepeatEveryTimeHMS", Schedule.RepeatEveryTimeHMS),
};

// Built once on first use as a function-local static. Its order is the load order: folders, then
// the shared mail parameters, then the export entries.
const std::vector<ParamDef>& Params() {
  static const std::vector<ParamDef> params = admincommon::JoinedParams<TExchConfigParams>(
      {kFolders, admincommon::kMailExchangeParams<TExchConfigParams>, kExport});
  return params;
}

// The order of the writes, around the mail parameters; ExportPublicKey has its own writer (the
// key import).
constexpr settings::Key kSaveOrderBeforeMail[] = {
    "TypeChange",      "FolderYDInSrvc",    "FolderOut",        "FolderExport",  "FolderSharingYDIn",
    "CFolderYDImport", "CIntervalYDInSrvc", "Pop3EnableYDIn",   "FolderSharing", "YDExtendedLogs",
    "TimeOutInterval", "TimeOutCount",      "HTTPYDServerPort",
};
// SMTPGet is written between the shared SMTP keys and the POP3 keys.
constexpr settings::Key kSmtpGet[] = {"SMTPGet"};
constexpr settings::Key kSaveOrderAfterMail[] = {
    "SOURCE_DATA",         "CLIENT_TYPE_EXPORT",  "TYPE_PRICE_SCHEMES", "EXPORT_PERIOD",  "EXPORT_NEW_CLIENT",
    "IsAutoStart",         "ScheduleType",        "TimeList",           "Interval",       "RepeatEveryTimeHMS",
    "EnableImportEncrypt", "EnableExportEncrypt", "ExportDQV",          "SAVE_TO_BACKUP",
};

// The keys written by SaveExchangeSettings, in order. ExportPublicKey is absent, so the save never
// overwrites the imported key.
const std::vector<settings::Key>& SaveOrder() {
  static const std::vector<settings::Key> order = admincommon::JoinedParts<settings::Key>(
      {kSaveOrderBeforeMail, admincommon::kSmtpSaveOrder, kSmtpGet, admincommon::kPop3SaveOrder, kSaveOrderAfterMail,
       admincommon::kMailTlsSaveOrder});
  return order;
}

// The digit each position falls back to when the text has no valid one there.
constexpr std::string_view kDefaultPriceSchemes = "11110111";

void LoadOne(const ParamDef& def, const std::string& stored, TExchConfigParams& params,
             std::vector<std::string>* warnings) {
  // Reading does not clear position 6. A warning is added only when normalising changed the text.
  // For example, stored "11x1" reads as "11110111": the 'x' and the four missing positions take
  // their default digits.
  if (def.key == kPriceSchemesKey.name()) {
    std::string digits = NormalizePriceSchemes(stored, false);
    if (digits != stored && warnings) {
      warnings->push_back(fmt::format("Parameter {} holds \"{}\": it is read as \"{}\"", def.key, stored, digits));
    }
    params.TYPE_PRICE_SCHEMES = std::move(digits);
    return;
  }
  admincommon::ReadExchangeParam(def.key, def.def, def.kind, stored, def.field(params), warnings);
}

// The record arrives by value because def.field reaches members through non-const pointers, so
// each written key copies the record once.
std::string StoredText(const ParamDef& def, TExchConfigParams params) {
  if (def.key == kPriceSchemesKey.name()) return NormalizePriceSchemes(params.TYPE_PRICE_SCHEMES, true);
  return admincommon::ExchangeParamText(def.kind, def.field(params));
}

}  // namespace

std::span<const admincommon::ExchangeParamDef<TExchConfigParams>> ExchangeParams() { return Params(); }

// The views point into the static table, so they stay valid for the program's whole run.
std::vector<std::string_view> ExchangeLoadOrder() {
  std::vector<std::string_view> keys;
  for (const auto& p : Params()) keys.push_back(p.key);
  return keys;
}

std::vector<settings::Key> ExchangeSaveOrder() { return SaveOrder(); }

// Text beyond eight characters is ignored. For example, "10" gives "10110111" when reading; for
// saving, index 5 is cleared as well, giving "10110011".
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
  // The three connection values come from the ini file through the data module, not from database
  // parameters.
  params.OraHome = dm.GetOraHome();
  params.ServerName = dm.GetServerName();
  params.Shema = dm.GetActiveScheme();
  for (const auto& def : Params()) {
    // One database call per parameter; an empty stored text takes the table's default.
    LoadOne(def, dm.GetParamDefault(std::string(def.key), std::string(def.def)), params, warnings);
  }
  return params;
}

void SaveExchangeSettings(TdmMain& dm, const TExchConfigParams& params) {
  db::Session& session = dm.Session();
  // Everything up to Commit, including the data-source change, belongs to this unit of work. A
  // throw before Commit leaves none of it committed.
  db::UnitOfWork work(session);
  if (dm.SourceEditable) {
    const auto stored = [&](settings::Key key) {
      // A stored value that is not a whole number becomes -1, which differs from any non-negative
      // record value, so change_data_source then runs.
      return admincommon::StrictInteger(dm.GetParamDefault(key)).value_or(-1);
    };
    if (stored("SOURCE_DATA") != params.SOURCE_DATA || stored("CLIENT_TYPE_EXPORT") != params.CLIENT_TYPE_EXPORT) {
      dm.ChangeDataSource(params.SOURCE_DATA, params.CLIENT_TYPE_EXPORT);
    }
  }
  TExchConfigParams record = params;  // the fields are reached through non-const pointers
  for (const auto key : SaveOrder()) {
    const ParamDef& def = admincommon::FindExchangeParam(ExchangeParams(), key.name());
    // When KeepsStoredSecret answers true for the field's value, the key is not written and the
    // database keeps what it had.
    if (admincommon::KeepsStoredSecret(def.key, def.field(record))) continue;
    // The text comes from the caller's record. The copy serves only the field access above.
    dm.SetParam(std::string(def.key), StoredText(def, params));
  }
  work.Commit();
  // Set only after the commit succeeds; if saving throws, the old flag stays.
  dm.ExportNewClient = params.EXPORT_NEW_CLIENT;
}

}  // namespace jvr::ydadmin
