/*
 * Describes the portal's parameters and converts each between its stored text and the text the
 * settings window shows. MakeParams builds the list once, in storing order, through small
 * factories that fix each kind's bounds. PortalShownValue and PortalStoredValue apply a definition
 * in each direction. LoadPortalValues reads every parameter through SideParams into a map keyed by
 * name, and SavePortalSettings writes them back, then the letter templates and the sort order, in
 * one unit of work.
 */
#include "admin/web/portal/PortalSettings.h"

#include <algorithm>
#include <stdexcept>

#include "admin/common/config/ExchangeParam.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/portal/PortalCalls.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

using K = PortalParamKind;

PortalParamDef Text(std::string_view key) { return {key, K::Text}; }
PortalParamDef Secret(std::string_view key) { return {key, K::Secret}; }
// A flag's bounds are 0 and 1 with default 0. A port's are 0 and 65535, but an unusable port shows
// empty rather than its default. A decimals entry defaults to 2 and is checked only against its
// list.
PortalParamDef Flag(std::string_view key) { return {key, K::Flag, 0, 0, 1}; }
PortalParamDef Number(std::string_view key, int def, int min, int max) { return {key, K::Number, def, min, max}; }
PortalParamDef Port(std::string_view key) { return {key, K::Port, 0, 0, 65535}; }
PortalParamDef Decimals(std::string_view key, std::vector<std::string_view> list) {
  return {key, K::Decimals, 2, 0, 0, std::move(list)};
}

std::vector<PortalParamDef> MakeParams() {
  return {
      Text("EMT_NAME"),
      Text("EMT_CONTACTS"),
      Text("APP_TITLE"),
      Flag("CAN_DR_ON_WEB"),
      Flag("CAN_OIL_ON_WEB"),
      Flag("CAN_CH_ONL_PARAMS"),
      Flag("SHOW_REPORT_NAME"),
      // -1 client blocking off, 0 from the beginning of the month, 1 from a given date.
      Number("TYPE_BLOCK_DESCRIBE", -1, -1, 1),
      Flag("SHOW_MAX_CONSUMPTION"),
      Flag("SHOW_PETROLTANK"),
      Flag("SHOW_ODOMETR"),
      Flag("CAN_DD_ON_WEB"),
      Flag("CAN_CHANGE_HOLDER"),
      Flag("CAN_LOST_CARD"),
      Flag("POPUP_CARD_SELECTION"),
      // 0 never, 1 after checking, 2 right after creation.
      Number("CAN_SEND_YD_IMM", 0, 0, 2),
      Number("REPORT_ORDER_BY", 1, 1, 2),
      Number("DR_ORDER_BY", 1, 1, 3),
      Flag("HIDE_TIME"),
      Flag("USE_FEEDBACK"),
      Text("FB_SMTP_SERVER"),
      Port("FB_SMTP_PORT"),
      Flag("FB_USE_AUTH"),
      Text("FB_SMTP_LOGIN"),
      Secret("FB_SMTP_PASSWORD"),
      Flag("FB_SMTP_USE_SSL"),
      Text("FB_SENDER_EMAIL"),
      Text("FB_SENDER_NAME"),
      Text("FB_RECEIVER_EMAIL"),
      Flag("FB_SEND_TO_MANAGER"),
      Flag("USE_PASS_RECOVERY"),
      Text("PR_SMTP_SERVER"),
      Port("PR_SMTP_PORT"),
      Flag("PR_USE_AUTH"),
      Text("PR_SMTP_LOGIN"),
      Secret("PR_SMTP_PASSWORD"),
      Flag("PR_SMTP_USE_SSL"),
      Text("PR_SENDER_EMAIL"),
      Text("PR_SENDER_NAME"),
      Number("PR_PASSWORD_LENGTH", 8, 4, 10),
      Text("PR_ORG_SENDER"),
      Decimals("AMOUNT_DECIMAL_COUNT", {"0", "2", "3"}),
      Decimals("COST_DECIMAL_COUNT", {"0", "2", "3"}),
      Decimals("CURR_DECIMAL_COUNT", {"0", "2", "3", "4"}),
      Flag("CH_HOLDER_AFTER_SEND"),
      Flag("SHOW_INVSBL_POS_TRN"),
      Flag("DONT_SHOW_TQN_HOLDER"),
      Flag("USE_BLOCK_WARNING"),
      Number("BLOCK_WARNING_DAYS", 30, 0, 180),
      Number("PSW_ATTEMPTS_COUNT", 5, 0, 1000),
      Number("ALERT_FAILED_LOGINS", 0, 0, 1000),
      Number("LOGIN_BLOCK_TIMEOUT", 5, 0, 1000),
      // The unit of the time-out: 0 seconds, 1 minutes, 2 hours.
      Number("LOGIN_BLOCK_TO_HMS", 0, 0, 2),
      Flag("ADV_PASS_SECUR"),
      Flag("PSW_NUMBERS_REQ"),
      Flag("PSW_CAPITALS_REQ"),
      Flag("JVR_SYMBOLS_REQ"),
      Flag("PSW_CHARS_REQ"),
      {"PSW_MIN_LENGTH", K::Clamped, 5, 5, 30},
      // 0 folders by the client's web id, 1 by emitent, filial, petrol id and type.
      Number("USE_EMITENT_PATH", 1, 0, 1),
      Flag("HIDE_LOCATOR"),
  };
}

std::string Trimmed(const std::string& text) {
  // A text of only blanks, tabs and line breaks becomes empty; "  42 \n" becomes "42".
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

const std::vector<PortalParamDef>& PortalParams() {
  // Built on the first call and shared by every later one.
  static const std::vector<PortalParamDef> params = MakeParams();
  return params;
}

const PortalParamDef& PortalParam(std::string_view key) {
  const auto& params = PortalParams();
  const auto it = std::find_if(params.begin(), params.end(), [key](const auto& def) { return def.key == key; });
  // The search is linear; an unknown key throws std::out_of_range naming the key.
  if (it == params.end()) throw std::out_of_range("no portal parameter " + std::string(key));
  return *it;
}

std::string PortalShownValue(const PortalParamDef& def, const std::string& stored) {
  const std::string value = Trimmed(stored);
  switch (def.kind) {
    case K::Text:
    case K::Secret:
      // Texts decode the untrimmed stored value, so leading and trailing blanks stay; only the
      // other kinds use the trimmed value.
      return text::DecodeUnicodeEscapes(stored);
    case K::Flag:
      // Only a value StrictInteger reads as 1 shows "1"; "2", "yes" or an empty value all show
      // "0".
      return admincommon::StrictInteger(value) == 1 ? "1" : "0";
    case K::Number:
      // A value that is not a whole number within the bounds shows the default: for
      // TYPE_BLOCK_DESCRIBE (-1..1, default -1) a stored "5" shows "-1".
      return std::to_string(admincommon::StrictInteger(value, def.min, def.max).value_or(def.def));
    case K::Clamped: {
      const auto number = admincommon::StrictInteger(value);
      // For PSW_MIN_LENGTH (5..30, default 5), "40" shows "30", "3" shows "5" and "abc" shows "5".
      return std::to_string(number ? std::clamp(*number, def.min, def.max) : def.def);
    }
    case K::Port: {
      // The digit check keeps out signs and more than five digits before the range check: "-1" and
      // "123456" show empty, and "70000" passes the digits but fails the range, so it also shows
      // empty.
      const bool digits = !value.empty() && value.size() <= 5 &&
                          std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
      const auto number = digits ? admincommon::StrictInteger(value, def.min, def.max) : std::nullopt;
      return number ? std::to_string(*number) : std::string();
    }
    case K::Decimals:
      // The trimmed value must match an entry exactly: for AMOUNT_DECIMAL_COUNT, "3" stays and "4"
      // shows "2".
      return std::find(def.list.begin(), def.list.end(), value) != def.list.end() ? value : std::to_string(def.def);
  }
  return stored;
}

std::string PortalStoredValue(const PortalParamDef& def, const std::string& shown) {
  switch (def.kind) {
    case K::Text:
    case K::Secret:
      // The database layer writes every text with its "\u" escapes.
      return shown;
    default:
      // Every non-text kind is written trimmed.
      return Trimmed(shown);
  }
}

PortalValues LoadPortalValues(const admincommon::SideParams& params) {
  PortalValues values;
  for (const PortalParamDef& def : PortalParams()) {
    // Each definition gets an entry, so the map holds every parameter even when its stored value
    // is empty.
    values.emplace(std::string(def.key), PortalShownValue(def, params.get(std::string(def.key))));
  }
  return values;
}

void SavePortalSettings(db::Session& session, const admincommon::SideParams& params, const PortalSettingsSave& save) {
  db::UnitOfWork work(session);
  for (const PortalParamDef& def : PortalParams()) {
    const auto it = save.values.find(def.key);
    // A key missing from save.values is written as an empty value, unless it is a secret this
    // login cannot read.
    const std::string shown = it == save.values.end() ? std::string() : it->second;
    // A secret this login reads as NULL was shown empty: left empty, the stored one stays.
    if (def.kind == K::Secret && !save.secretsReadable && shown.empty()) continue;
    params.set(std::string(def.key), PortalStoredValue(def, shown));
  }
  // Templates and the sort order run on the same session inside the open unit of work, so an error
  // in any step throws before Commit.
  for (const LetterTemplate& letter : save.templates) StoreLetterTemplate(session, letter);
  (void)session.Call("JVR_UTILS.SET_CURRENT_TYPE_SORT", {{"P_TYPE_SORT", std::int64_t{save.sortType}}});
  work.Commit();
}

}  // namespace jvr::webadmin
