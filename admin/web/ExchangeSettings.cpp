#include "admin/web/ExchangeSettings.h"

#include <algorithm>

#include "admin/common/config/MailParams.h"
#include "admin/common/main/LocalServices.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

using admincommon::ParamKind;
using ParamDef = admincommon::ExchangeParamDef<TExchConfigParams>;

// The web services' own parameters in the order of the record, then the mail parameters both sides
// store; the three connection fields come from the program's own connection.
const ParamDef kOwn[] = {
    {"IntervalWeb", "5", ParamKind::Integer, JVR_PARAM_MEMBER(IntervalWeb)},
    {"IntervalWebInSrvc", "300", ParamKind::Integer, JVR_PARAM_MEMBER(IntervalWebInSrvc)},
    {"TimeOutIntervalWeb", "90", ParamKind::Integer, JVR_PARAM_MEMBER(TimeOutIntervalWeb)},
    {"TimeOutCountWeb", "3", ParamKind::Integer, JVR_PARAM_MEMBER(TimeOutCountWeb)},
    {"GenerateLogin", "1", ParamKind::Integer, JVR_PARAM_MEMBER(GenerateLogin)},
    {"CardGrNumToLogin", "0", ParamKind::Integer, JVR_PARAM_MEMBER(CardGrNumToLogin)},
    {"TypeChange", "0", ParamKind::Integer, JVR_PARAM_MEMBER(TypeChange)},
    {"GenerateLoginForFirm", "1", ParamKind::Integer, JVR_PARAM_MEMBER(GenerateLoginForFirm)},
    {"CardGrNumToLoginFirm", "0", ParamKind::Integer, JVR_PARAM_MEMBER(CardGrNumToLoginFirm)},
    {"CheckTrnExists", "0", ParamKind::Integer, JVR_PARAM_MEMBER(CheckTrnExists)},
    {"Pop3Enable", "0", ParamKind::Integer, JVR_PARAM_MEMBER(Pop3Enable)},
    {"FolderOutWeb", "", ParamKind::Text, JVR_PARAM_MEMBER(FolderOutWeb)},
    {"FolderWebExport", "Export", ParamKind::Text, JVR_PARAM_MEMBER(FolderWebExport)},
    {"FolderWebImport", "Import", ParamKind::Text, JVR_PARAM_MEMBER(FolderWebImport)},
    {"FolderWebInSrvc", "", ParamKind::Text, JVR_PARAM_MEMBER(FolderWebInSrvc)},
    {"FolderSharing", "Sharing", ParamKind::Text, JVR_PARAM_MEMBER(FolderSharing)},
    {"WebExtendedLogs", "0", ParamKind::Flag, JVR_PARAM_MEMBER(WebExtendedLogs)},
    {"PasswordIsLogin", "0", ParamKind::Integer, JVR_PARAM_MEMBER(PasswordIsLogin)},
    {"UrgentRepeatTime", "60", ParamKind::Integer, JVR_PARAM_MEMBER(UrgentRepeatTime)},
    {"UrgentRepeatTimeHMS", "0", ParamKind::Byte, JVR_PARAM_MEMBER(UrgentRepeatTimeHMS)},
    {"CheckEmailThreadSeparate", "1", ParamKind::Flag, JVR_PARAM_MEMBER(CheckEmailThreadSeparate)},
    {"SAVE_TO_BACKUP", "0", ParamKind::Flag, JVR_PARAM_MEMBER(SAVE_TO_BACKUP)},
};
// Written only: the record's connection fields, taken from the program's own connection and never
// read from the database.
const ParamDef kConnection[] = {
    {"ServerNameWeb", "", ParamKind::Text, JVR_PARAM_MEMBER(ServerNameWeb)},
    {"ShemaWeb", "", ParamKind::Text, JVR_PARAM_MEMBER(ShemaWeb)},
    {"OraHomeWeb", "0", ParamKind::Integer, JVR_PARAM_MEMBER(OraHomeWeb)},
};

const std::vector<ParamDef>& Params() {
  static const std::vector<ParamDef> params = admincommon::JoinedParams<TExchConfigParams>(
      {kOwn, admincommon::kMailExchangeParams<TExchConfigParams>, kConnection});
  return params;
}

// The order of the writes, around the mail parameters; SMTPGet is never stored.
constexpr std::string_view kSaveOrderBeforeMail[] = {
    "ServerNameWeb",        "ShemaWeb",        "IntervalWeb",      "IntervalWebInSrvc",
    "FolderOutWeb",         "FolderWebExport", "FolderWebImport",  "FolderSharing",
    "FolderWebInSrvc",      "TypeChange",      "OraHomeWeb",       "WebExtendedLogs",
    "GenerateLogin",        "PasswordIsLogin", "CardGrNumToLogin", "GenerateLoginForFirm",
    "CardGrNumToLoginFirm", "CheckTrnExists",  "Pop3Enable",       "TimeOutIntervalWeb",
    "TimeOutCountWeb",
};
constexpr std::string_view kSaveOrderAfterMail[] = {
    "CheckEmailThreadSeparate",
    "UrgentRepeatTime",
    "UrgentRepeatTimeHMS",
    "SAVE_TO_BACKUP",
};

const std::vector<std::string_view>& SaveOrder() {
  static const std::vector<std::string_view> order = admincommon::JoinedParts<std::string_view>(
      {kSaveOrderBeforeMail, admincommon::kSmtpSaveOrder, admincommon::kPop3SaveOrder, kSaveOrderAfterMail,
       admincommon::kMailTlsSaveOrder});
  return order;
}

bool IsConnectionKey(std::string_view key) {
  return std::any_of(std::begin(kConnection), std::end(kConnection), [&](const auto& def) { return def.key == key; });
}

}  // namespace

std::span<const admincommon::ExchangeParamDef<TExchConfigParams>> ExchangeParams() { return Params(); }

std::vector<std::string_view> ExchangeLoadOrder() {
  std::vector<std::string_view> keys;
  for (const auto& p : Params()) {
    if (!IsConnectionKey(p.key)) keys.push_back(p.key);
  }
  return keys;
}

std::vector<std::string_view> ExchangeSaveOrder() { return SaveOrder(); }

TExchConfigParams LoadExchangeSettings(const admincommon::SideParams& params, const ProgramConnection& connection,
                                       std::vector<std::string>* warnings) {
  TExchConfigParams record;
  record.ServerNameWeb = connection.server;
  record.ShemaWeb = connection.schema;
  record.OraHomeWeb = connection.oraHome;
  for (const auto& def : Params()) {
    if (IsConnectionKey(def.key)) continue;
    std::string stored = params.get(std::string(def.key));
    if (stored.empty()) stored = def.def;
    admincommon::ReadExchangeParam(def.key, def.def, def.kind, stored, def.field(record), warnings);
  }
  return record;
}

void SaveExchangeSettings(db::Session& session, const admincommon::SideParams& params,
                          const TExchConfigParams& record) {
  TExchConfigParams mutableRecord = record;  // the fields are reached through non-const pointers
  db::UnitOfWork work(session);
  for (const auto key : SaveOrder()) {
    const ParamDef& def = admincommon::FindExchangeParam(ExchangeParams(), key);
    params.set(std::string(def.key), admincommon::ExchangeParamText(def.kind, def.field(mutableRecord)));
  }
  work.Commit();
}

}  // namespace jvr::webadmin
