#include "admin/web/ExchangeSettings.h"

#include <algorithm>

#include "admin/common/config/ExchangeParam.h"
#include "admin/common/main/LocalServices.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

using admincommon::ParamField;
using admincommon::ParamKind;
using ParamDef = admincommon::ExchangeParamDef<TExchConfigParams>;

#define JVR_MEMBER(m) [](TExchConfigParams& p) -> ParamField { return &p.m; }

// In the order of the record; the three connection fields come from the program's own connection.
const ParamDef kParams[] = {
    {"IntervalWeb", "5", ParamKind::Integer, JVR_MEMBER(IntervalWeb)},
    {"IntervalWebInSrvc", "300", ParamKind::Integer, JVR_MEMBER(IntervalWebInSrvc)},
    {"SMTPUseAuthentication", "0", ParamKind::Integer, JVR_MEMBER(SMTPUseAuthentication)},
    {"SMTPPort", "25", ParamKind::Integer, JVR_MEMBER(SMTPPort)},
    {"POP3Port", "110", ParamKind::Integer, JVR_MEMBER(POP3Port)},
    {"TimeOutIntervalWeb", "90", ParamKind::Integer, JVR_MEMBER(TimeOutIntervalWeb)},
    {"TimeOutCountWeb", "3", ParamKind::Integer, JVR_MEMBER(TimeOutCountWeb)},
    {"GenerateLogin", "1", ParamKind::Integer, JVR_MEMBER(GenerateLogin)},
    {"CardGrNumToLogin", "0", ParamKind::Integer, JVR_MEMBER(CardGrNumToLogin)},
    {"TypeChange", "0", ParamKind::Integer, JVR_MEMBER(TypeChange)},
    {"GenerateLoginForFirm", "1", ParamKind::Integer, JVR_MEMBER(GenerateLoginForFirm)},
    {"CardGrNumToLoginFirm", "0", ParamKind::Integer, JVR_MEMBER(CardGrNumToLoginFirm)},
    {"CheckTrnExists", "0", ParamKind::Integer, JVR_MEMBER(CheckTrnExists)},
    {"Pop3Enable", "0", ParamKind::Integer, JVR_MEMBER(Pop3Enable)},
    {"FolderOutWeb", "", ParamKind::Text, JVR_MEMBER(FolderOutWeb)},
    {"FolderWebExport", "Export", ParamKind::Text, JVR_MEMBER(FolderWebExport)},
    {"SMTPSsl", "0", ParamKind::Flag, JVR_MEMBER(SMTPSsl)},
    {"SMTPServer", "", ParamKind::Text, JVR_MEMBER(SMTPServer)},
    {"SMTPLogin", "", ParamKind::Scrambled, JVR_MEMBER(SMTPLogin)},
    {"SMTPPass", "", ParamKind::Scrambled, JVR_MEMBER(SMTPPass)},
    {"SMTPSender", "", ParamKind::Text, JVR_MEMBER(SMTPSender)},
    {"SMTPGet", "", ParamKind::Text, JVR_MEMBER(SMTPGet)},
    {"POP3Ssl", "0", ParamKind::Flag, JVR_MEMBER(POP3Ssl)},
    {"POP3Get", "", ParamKind::Text, JVR_MEMBER(POP3Get)},
    {"POP3Server", "", ParamKind::Text, JVR_MEMBER(POP3Server)},
    {"POP3Login", "", ParamKind::Scrambled, JVR_MEMBER(POP3Login)},
    {"POP3Pass", "", ParamKind::Scrambled, JVR_MEMBER(POP3Pass)},
    {"FolderWebImport", "Import", ParamKind::Text, JVR_MEMBER(FolderWebImport)},
    {"FolderWebInSrvc", "", ParamKind::Text, JVR_MEMBER(FolderWebInSrvc)},
    {"FolderSharing", "Sharing", ParamKind::Text, JVR_MEMBER(FolderSharing)},
    {"WebExtendedLogs", "0", ParamKind::Flag, JVR_MEMBER(WebExtendedLogs)},
    {"PasswordIsLogin", "0", ParamKind::Integer, JVR_MEMBER(PasswordIsLogin)},
    {"UrgentRepeatTime", "60", ParamKind::Integer, JVR_MEMBER(UrgentRepeatTime)},
    {"UrgentRepeatTimeHMS", "0", ParamKind::Byte, JVR_MEMBER(UrgentRepeatTimeHMS)},
    {"CheckEmailThreadSeparate", "1", ParamKind::Flag, JVR_MEMBER(CheckEmailThreadSeparate)},
    {"SAVE_TO_BACKUP", "0", ParamKind::Flag, JVR_MEMBER(SAVE_TO_BACKUP)},
    // Written only: the record's connection fields.
    {"ServerNameWeb", "", ParamKind::Text, JVR_MEMBER(ServerNameWeb)},
    {"ShemaWeb", "", ParamKind::Text, JVR_MEMBER(ShemaWeb)},
    {"OraHomeWeb", "0", ParamKind::Integer, JVR_MEMBER(OraHomeWeb)},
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
    admincommon::ReadExchangeParam(def.key, def.def, def.kind, stored, def.field(record), warnings);
  }
  return record;
}

void SaveExchangeSettings(db::Session& session, const admincommon::SideParams& params,
                          const TExchConfigParams& record) {
  TExchConfigParams mutableRecord = record;  // the fields are reached through non-const pointers
  db::UnitOfWork work(session);
  for (const auto key : kSaveOrder) {
    const ParamDef& def = Param(key);
    params.set(std::string(def.key), admincommon::ExchangeParamText(def.kind, def.field(mutableRecord)));
  }
  work.Commit();
}

}  // namespace jvr::webadmin
