/*
 * Describes the web services' exchange parameters as a table of key, default, kind and record
 * member, and loads and saves the TExchConfigParams record through SideParams. The load walks the
 * joined definition list, fills the connection fields from the program's own connection and reads
 * every other key with its default. The save writes the keys in a fixed order inside one unit of
 * work. The definition list and the order list are built once, on first use, and shared by all
 * later calls.
 */
#include "admin/web/ExchangeSettings.h"

#include <algorithm>

#include "admin/common/config/MailParams.h"
#include "admin/common/main/LocalServices.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

using ParamDef = admincommon::ExchangeParamDef<TExchConfigParams>;

// The web services' own parameters in the order of the record, then the mail parameters both sides
// store; the three connection fields come from the program's own connection.
const ParamDef kOwn[] = {
    JVR_EXCHANGE_PARAM(IntervalWeb),
    JVR_EXCHANGE_PARAM(IntervalWebInSrvc),
    JVR_EXCHANGE_PARAM(TimeOutIntervalWeb),
    JVR_EXCHANGE_PARAM(TimeOutCountWeb),
    JVR_EXCHANGE_PARAM(GenerateLogin),
    JVR_EXCHANGE_PARAM(CardGrNumToLogin),
    JVR_EXCHANGE_PARAM(TypeChange),
    JVR_EXCHANGE_PARAM(GenerateLoginForFirm),
    JVR_EXCHANGE_PARAM(CardGrNumToLoginFirm),
    JVR_EXCHANGE_PARAM(CheckTrnExists),
    JVR_EXCHANGE_PARAM(Pop3Enable),
    JVR_EXCHANGE_PARAM(FolderOutWeb),
    JVR_EXCHANGE_PARAM(FolderWebExport),
    JVR_EXCHANGE_PARAM(FolderWebImport),
    JVR_EXCHANGE_PARAM(FolderWebInSrvc),
    JVR_EXCHANGE_PARAM(FolderSharing),
    JVR_EXCHANGE_PARAM(WebExtendedLogs),
    JVR_EXCHANGE_PARAM(PasswordIsLogin),
    JVR_EXCHANGE_PARAM(UrgentRepeatTime),
    JVR_EXCHANGE_PARAM(UrgentRepeatTimeHMS),
    JVR_EXCHANGE_PARAM(CheckEmailThreadSeparate),
    JVR_EXCHANGE_PARAM(SAVE_TO_BACKUP),
};
// Written only: the record's connection fields, taken from the program's own connection and never
// read from the database.
const ParamDef kConnection[] = {
    JVR_EXCHANGE_PARAM(ServerNameWeb),
    JVR_EXCHANGE_PARAM(ShemaWeb),
    JVR_EXCHANGE_PARAM(OraHomeWeb),
};

// A function-local static: the joined list is built on the first call and the same vector is
// returned afterwards. Its order is the own parameters, then the shared mail parameters, then the
// connection fields.
const std::vector<ParamDef>& Params() {
  static const std::vector<ParamDef> params = admincommon::JoinedParams<TExchConfigParams>(
      {kOwn, admincommon::kMailExchangeParams<TExchConfigParams>, kConnection});
  return params;
}

// The order of the writes, around the mail parameters; SMTPGet is never stored.
constexpr settings::Key kSaveOrderBeforeMail[] = {
    "ServerNameWeb",        "ShemaWeb",        "IntervalWeb",      "IntervalWebInSrvc",
    "FolderOutWeb",         "FolderWebExport", "FolderWebImport",  "FolderSharing",
    "FolderWebInSrvc",      "TypeChange",      "OraHomeWeb",       "WebExtendedLogs",
    "GenerateLogin",        "PasswordIsLogin", "CardGrNumToLogin", "GenerateLoginForFirm",
    "CardGrNumToLoginFirm", "CheckTrnExists",  "Pop3Enable",       "TimeOutIntervalWeb",
    "TimeOutCountWeb",
};
constexpr settings::Key kSaveOrderAfterMail[] = {
    "CheckEmailThreadSeparate",
    "UrgentRepeatTime",
    "UrgentRepeatTimeHMS",
    "SAVE_TO_BACKUP",
};

// The keys are written in this sequence: the leading web keys, SMTP, POP3, the trailing keys, then
// mail TLS. Every key here has to exist in Params(), because SaveExchangeSettings looks each one
// up.
const std::vector<settings::Key>& SaveOrder() {
  static const std::vector<settings::Key> order = admincommon::JoinedParts<settings::Key>(
      {kSaveOrderBeforeMail, admincommon::kSmtpSaveOrder, admincommon::kPop3SaveOrder, kSaveOrderAfterMail,
       admincommon::kMailTlsSaveOrder});
  return order;
}

bool IsConnectionKey(std::string_view key) {
  // A linear search over the three connection definitions.
  return std::any_of(std::begin(kConnection), std::end(kConnection), [&](const auto& def) { return def.key == key; });
}

}  // namespace

// The span views the static vector, so it stays valid for the rest of the program's run.
std::span<const admincommon::ExchangeParamDef<TExchConfigParams>> ExchangeParams() { return Params(); }

std::vector<std::string_view> ExchangeLoadOrder() {
  std::vector<std::string_view> keys;
  // Params() without the connection keys, in the same order.
  for (const auto& p : Params()) {
    if (!IsConnectionKey(p.key)) keys.push_back(p.key);
  }
  return keys;
}

// Returns a copy of the static order.
std::vector<settings::Key> ExchangeSaveOrder() { return SaveOrder(); }

TExchConfigParams LoadExchangeSettings(const admincommon::SideParams& params, const ProgramConnection& connection,
                                       std::vector<std::string>* warnings) {
  TExchConfigParams record;
  record.ServerNameWeb = connection.server;
  record.ShemaWeb = connection.schema;
  record.OraHomeWeb = connection.oraHome;
  for (const auto& def : Params()) {
    if (IsConnectionKey(def.key)) continue;
    std::string stored = params.get(std::string(def.key));
    // An empty stored text is replaced by the definition's default before parsing, so a missing
    // value and an empty one behave the same. ReadExchangeParam then converts the text into the
    // member and may add warnings.
    if (stored.empty()) stored = def.def;
    admincommon::ReadExchangeParam(def.key, def.def, def.kind, stored, def.field(record), warnings);
  }
  return record;
}

void SaveExchangeSettings(db::Session& session, const admincommon::SideParams& params,
                          const TExchConfigParams& record) {
  TExchConfigParams mutableRecord = record;  // the fields are reached through non-const pointers
  // Commit is reached only after every write has succeeded; an exception from any write leaves the
  // work uncommitted and passes on.
  db::UnitOfWork work(session);
  for (const auto key : SaveOrder()) {
    const ParamDef& def = admincommon::FindExchangeParam(ExchangeParams(), key.name());
    // Fields for which KeepsStoredSecret holds, given the value in the record, are skipped, so the
    // stored value is not overwritten.
    if (admincommon::KeepsStoredSecret(def.key, def.field(mutableRecord))) continue;
    // Each value is turned into its stored text according to its kind before it is written.
    params.set(std::string(def.key), admincommon::ExchangeParamText(def.kind, def.field(mutableRecord)));
  }
  work.Commit();
}

}  // namespace jvr::webadmin
