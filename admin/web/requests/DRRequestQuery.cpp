/*
 * Builds the requests list's SQL as a UNION ALL with one SELECT per request kind. Every branch
 * selects the same columns in the same order under the same aliases, so the branches line up.
 * BindDRRequestTexts fills the vocabulary parameters those SELECTs name, and it must run before
 * the query opens. DRRequestFilterText turns the window's radio-group choices into a filter
 * expression over the selected column names.
 */
#include "admin/web/requests/DRRequestQuery.h"

#include <QStringList>
#include <array>

#include "ComUnits/data/DataSet.h"
#include "admin/common/requests/RequestList.h"
#include "admin/web/WebAdminTexts.h"
#include "exchange/common/requests/PaymentRequests.h"

namespace jvr::webadmin {

namespace {

using admincommon::BoundText;

// One request kind of the list: its view and the columns that differ between the views.
struct Kind {
  // 0 makes state 6 read as "sent" in StateName. 3 switches Select to the online-limit columns.
  int changeType;
  const char* view;
  // The id and card columns are named differently in the online-limit view, so Select aliases them
  // to dr_request_id and card_number in every branch.
  const char* requestId;
  const char* cardNumber;
};

// The array order is the order of the UNION ALL branches, and each changeType equals its index.
constexpr std::array<Kind, 4> kKinds{{
    {0, "v_jvr_dr_request", "dr_request_id", "card_number"},
    {1, "v_jvr_dd_request", "dd_request_id", "card_number"},
    {2, "v_jvr_oil_request", "oil_request_id", "card_number"},
    {3, "v_jvr_onl_limit_card_request", "request_id", "card_num"},
}};

QString Translated(const char* column) {
  // The column is passed with the language taken from :PLANGID, cast to integer.
  return QString("&shema.jvr_utils__trans_text(%1, CAST(:PLANGID AS integer), 1)").arg(column);
}

// A number as Oracle turns it into text: without trailing zeros; NULL stays NULL.
QString NumberText(const char* column) { return QString("CAST(trim_scale(%1) AS varchar)").arg(column); }

// The state as the list names it: a request not yet sent is "created"; a sent one by its state.
// State 6 is "sent" for a recharge and "refused" for the other kinds.
QString StateName(const Kind& kind) {
  // Only the bound vocabulary texts are placed in the SQL; the words themselves come from
  // BindDRRequestTexts.
  const QString sent = BoundText("DRST1"), accepted = BoundText("DRST3"), refused = BoundText("DRST4");
  const std::pair<int, QString> states[] = {{0, sent},
                                            {1, sent},
                                            {2, sent},
                                            {3, accepted},
                                            {5, accepted},
                                            {4, refused},
                                            {6, kind.changeType == 0 ? sent : refused}};
  // The outer CASE comes first, so a request with send_yd = 0 reads DRST0 whatever its state. A
  // recharge with send_yd = 1 and state 6 reads DRST1, while a debit in the same state reads
  // DRST4. A state that is not listed, such as 7, reads NOTFOUND.
  QString sql = "CASE WHEN send_yd = 0 THEN " + BoundText("DRST0") + " ELSE CASE request_state_id";
  for (const auto& [state, name] : states) sql += QString(" WHEN %1 THEN %2").arg(state).arg(name);
  return sql + " ELSE " + BoundText("NOTFOUND") + " END END";
}

// The web side numbers the online limit types as the exchange maps them to the YD side's.
QString OnlineLimitName() {
  admincommon::OnlineLimitTypes types;
  for (int web = 1; web <= 3; ++web) {
    // Only the web types 1 to 3 that YdLimitType maps to a value take part in the name CASE.
    if (const auto yd = requests::YdLimitType(web)) types.emplace_back(web, *yd);
  }
  return admincommon::OnlineLimitNameSql(
      "limit_type_id", types,
      {BoundText("ONLLIMITTYPE0"), BoundText("ONLLIMITTYPE1"), "service_name", BoundText("NOTFOUND")});
}

QString Select(const Kind& kind) {
  // An online limit puts its type name into service_name and its three limits into amount. With
  // daily 100.50, weekly NULL and monthly 3000, concat skips the NULL and gives "100.5//3000". The
  // NULL timestamps are typed so the date columns of the union keep one type.
  const bool onlineLimit = kind.changeType == 3;
  const QStringList columns{
      QString("%1 AS dr_request_id").arg(kind.requestId),
      "change_type",
      Translated("change_type_str") + " AS change_type_str",
      "client_name",
      "wbc_petrol_type_id",
      QString("CAST(%1 AS varchar) AS card_number").arg(kind.cardNumber),
      (onlineLimit ? OnlineLimitName() : QString("service_name")) + " AS service_name",
      (onlineLimit ? QString("concat(%1, '/', %2, '/', %3)")
                         .arg(NumberText("daily_limit"), NumberText("weekly_limit"), NumberText("monthly_limit"))
                   : NumberText("amount")) +
          " AS amount",
      "date_of",
      "request_state_id",
      "send_yd",
      StateName(kind) + " AS request_state_name",
      Translated("cancel_cause_name") + " AS cancel_cause_name",
      onlineLimit ? "CAST(NULL AS timestamp) AS date_begin" : "date_begin",
      onlineLimit ? "CAST(NULL AS timestamp) AS date_end" : "date_end",
  };
  // jvr_rows__<view>__wbc_emitent_id: made by db/web/195_regional_rows.sql from its key list.
  return "SELECT " + columns.join(", ") + "\n  FROM &shema.jvr_rows__" + kind.view +
         "__wbc_emitent_id(CAST(:PEMITENTID AS integer))";
}

}  // namespace

QString DRRequestSql() {
  QStringList selects;
  for (const Kind& kind : kKinds) selects << Select(kind);
  // The &ORDER &FIELD macros follow the last branch, so they sort the whole union rather than one
  // SELECT.
  return selects.join("\nUNION ALL\n") + "\n&ORDER &FIELD";
}

void BindDRRequestTexts(data::DataSet& query) {
  const std::pair<const char*, const std::string*> texts[] = {
      {"DRST0", &vrstrDRState0},
      {"DRST1", &vrstrDRState1},
      {"DRST3", &vrstrDRState3},
      {"DRST4", &vrstrDRState4},
      {"ONLLIMITTYPE0", &vrstrOnlLimitType0},
      {"ONLLIMITTYPE1", &vrstrOnlLimitType1},
      {"NOTFOUND", &vrstrNotFound},
  };
  // Each parameter takes the vocabulary string as it stands at the time of the call, so calling
  // again after a language change updates the names.
  for (const auto& [param, text] : texts) query.SetParam(param, *text);
}

QString DRRequestFilterText(const DRRequestFilter& filter) {
  QStringList parts;
  // The kind condition is added only when it is not empty.
  if (const QString kind = admincommon::RequestKindCondition(filter.requests, "CHANGE_TYPE"); !kind.isEmpty())
    parts << kind;
  // Index 0 (firms) gives WBC_PETROL_TYPE_ID = 1 and index 1 gives 0. Index 2 (all), or any other
  // value, adds nothing.
  if (filter.clients == 0 || filter.clients == 1) parts << QString("WBC_PETROL_TYPE_ID = %1").arg(1 - filter.clients);
  static const char* const states[] = {
      "SEND_YD = 0", "(SEND_YD = 1 AND (REQUEST_STATE_ID = 0 OR REQUEST_STATE_ID = 1 OR REQUEST_STATE_ID = 2))",
      "(SEND_YD = 1 AND (REQUEST_STATE_ID = 3 OR REQUEST_STATE_ID = 5))",
      "(SEND_YD = 1 AND (REQUEST_STATE_ID = 4 OR REQUEST_STATE_ID = 6))"};
  // Indexes 0 to 3 pick the conditions in the radio group's order. Index 4 (all), or any value
  // outside that range, adds no state condition.
  if (filter.states >= 0 && filter.states < 4) parts << states[filter.states];
  // With clients 1, states 0 and an empty kind part, the text is "WBC_PETROL_TYPE_ID = 0 AND
  // SEND_YD = 0".
  return parts.join(" AND ");
}

}  // namespace jvr::webadmin
