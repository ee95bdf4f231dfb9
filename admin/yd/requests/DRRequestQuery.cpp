/*
 * Builds the SQL of the requests list as one UNION ALL over four request views. Each select gives
 * the same columns in the same order, so the parts line up. Every text inside the SQL is a
 * parameter named through BoundText, and BindDRRequestTexts gives these parameters their values
 * under the same names. BindDRRequestPeriod sets the two date bounds that each part filters on,
 * and DRRequestFilterText turns the window's filter choices into a condition over the union's
 * column names. The &shema, &ORDER and &FIELD markers stay in the text as they are.
 */
#include "admin/yd/requests/DRRequestQuery.h"

#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "ComUnits/data/DataSet.h"
#include "admin/common/requests/RequestList.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/requests/DRParams.h"

namespace jvr::ydadmin {

namespace {

// One request kind of the list: its view, the column that numbers its requests and the refusal
// reasons its requests may carry.
struct Kind {
  // Written out as TYPE_CHANGE and used to pick the TYPECHANGEn text. Kind 3 has the online-limit
  // columns, and only kinds 0 and 1 read SEND_STATE from their view.
  int typeChange;
  const char* view;
  const char* requestId;
  // These CANCEL_CAUSE_ID values must lie within 1–15, the DRDENY names that BindDRRequestTexts
  // binds. Any other id gets NULL from the CASE, which has no ELSE.
  std::vector<int> causes;
};

const std::array<Kind, 4>& Kinds() {
  static const std::array<Kind, 4> kinds{{
      {0, "V_JVR_YD_DR_REQUEST", "DR_REQUEST_ID", {1, 2, 3, 4, 5}},
      {1, "V_JVR_YD_DD_REQUEST", "DD_REQUEST_ID", {1, 2, 3, 4, 5, 11}},
      {2, "V_JVR_YD_OIL_REQUEST", "OIL_REQUEST_ID", {1, 2, 5, 6, 7, 8, 9, 10}},
      {3, "V_JVR_YD_ILO_CARD_REQUEST", "REQUEST_ID", {1, 5, 10, 12, 13, 14, 15}},
  }};
  return kinds;
}

QString Text(const char* param) { return admincommon::BoundText(param); }

QString CauseName(const Kind& kind) {
  QString sql = "CASE CANCEL_CAUSE_ID";
  for (int cause : kind.causes)
    sql += QString(" WHEN %1 THEN %2").arg(cause).arg(Text(("DRDENY" + std::to_string(cause)).c_str()));
  return sql + " END";
}

QString Select(const Kind& kind) {
  // Online-limit requests have no single amount or dates. AMOUNT becomes the three limits joined
  // by slashes, such as '100/500/2000', and the dates become typed NULLs so every part of the
  // union keeps the same column types.
  const bool onlineLimit = kind.typeChange == 3;
  QStringList columns{
      "CAST('-' AS varchar) AS RCHECK",
      QString("%1 AS TYPE_CHANGE").arg(kind.typeChange),
      Text(("TYPECHANGE" + std::to_string(kind.typeChange)).c_str()) + " AS TYPE_CHANGE_STR",
      QString("%1 AS REQUEST_ID").arg(kind.requestId),
      "CLIENT_ID",
      "CLIENT_TYPE",
      "CLIENT_NAME",
      "CARD_NUMBER",
      "SERVICE_ID",
      // LIMIT_TYPE holds the YD side's own limit types.
      onlineLimit ? admincommon::OnlineLimitNameSql(
                        "LIMIT_TYPE", {{0, 0}, {1, 1}, {2, 2}},
                        {Text("ONLLIMITTYPE0"), Text("ONLLIMITTYPE1"), "SERVICE_NAME", Text("NOTFOUND")}) +
                        " AS SERVICE_NAME"
                  : "SERVICE_NAME",
      onlineLimit ? "concat(DAILY_LIMIT, '/', WEEKLY_LIMIT, '/', MONTHLY_LIMIT) AS AMOUNT"
                  : "CAST(AMOUNT AS varchar) AS AMOUNT",
      onlineLimit ? "CAST(NULL AS timestamp) AS DATE_BEGIN" : "DATE_BEGIN",
      onlineLimit ? "CAST(NULL AS timestamp) AS DATE_END" : "DATE_END",
      "REQUEST_STATE_ID",
      "CASE REQUEST_STATE_ID WHEN 0 THEN " + Text("DRST0") + " WHEN 1 THEN " + Text("DRST1") + " WHEN 2 THEN " +
          Text("DRST2") + " END AS REQUEST_STATE_NAME",
      "CANCEL_CAUSE_ID",
      CauseName(kind) + " AS CANCEL_CAUSE_NAME",
      "DATE_OF",
      kind.typeChange <= 1 ? "SEND_STATE" : "0 AS SEND_STATE",
  };
  // The upper bound is exclusive. BindDRRequestPeriod sets PENDDATE to the day after the chosen
  // end, so the whole last day is included.
  return "SELECT " + columns.join(", ") + "\n  FROM &shema." + kind.view +
         "\n WHERE DATE_OF >= :PBEGINDATE AND DATE_OF < :PENDDATE";
}

}  // namespace

QString DRRequestSql() {
  QStringList selects;
  for (const Kind& kind : Kinds()) selects << Select(kind);
  return selects.join("\nUNION ALL\n") + "\n&ORDER &FIELD";
}

void BindDRRequestTexts(data::DataSet& query) {
  const auto bind = [&](const QString& name, const std::string& text) { query.SetParam(name, text); };
  const std::string* kinds[] = {&rstrrgRequestType0, &rstrrgRequestType1, &rstrrgRequestType2, &rstrrgRequestType3};
  // All four kinds and all fifteen causes are bound whether or not a kind uses them, so every name
  // that Select emits has a value.
  for (int i = 0; i < 4; ++i) bind(QString("TYPECHANGE%1").arg(i), *kinds[i]);
  bind("DRST0", rstrDRreqSt0);
  bind("DRST1", rstrDRreqSt1);
  bind("DRST2", rstrDRreqSt2);
  const std::string* causes[] = {&rstrDRDeny1,  &rstrDRDeny2,  &rstrDRDeny3,  &rstrDRDeny4,  &rstrDRDeny5,
                                 &rstrDRDeny6,  &rstrDRDeny7,  &rstrDRDeny8,  &rstrDRDeny9,  &rstrDRDeny10,
                                 &rstrDRDeny11, &rstrDRDeny12, &rstrDRDeny13, &rstrDRDeny14, &rstrDRDeny15};
  for (int i = 0; i < 15; ++i) bind(QString("DRDENY%1").arg(i + 1), *causes[i]);
  bind("ONLLIMITTYPE0", rstrOnlLimitType0);
  bind("ONLLIMITTYPE1", rstrOnlLimitType1);
  bind("NOTFOUND", rstrNotFound);
}

void BindDRRequestPeriod(data::DataSet& query, const QDate& begin, const QDate& end) {
  const db::Timestamp from{begin.year(), begin.month(), begin.day()};
  query.SetParam("PBEGINDATE", from);
  // An end of 2024-03-31 gives a PENDDATE of 2024-04-01 at midnight.
  query.SetParam("PENDDATE", DayPlus(db::Timestamp{end.year(), end.month(), end.day()}, 1));
}

QString DRRequestFilterText(const DRRequestFilter& filter) {
  QStringList parts;
  if (const QString kind = admincommon::RequestKindCondition(filter.requests, "TYPE_CHANGE"); !kind.isEmpty())
    parts << kind;
  // clients 0 or 1 becomes CLIENT_TYPE 1 or 2, and states 0–2 are used as they are. Any other
  // value, such as -1, adds no condition.
  if (filter.clients >= 0 && filter.clients < 2) parts << QString("CLIENT_TYPE = %1").arg(filter.clients + 1);
  if (filter.states >= 0 && filter.states < 3) parts << QString("REQUEST_STATE_ID = %1").arg(filter.states);
  if (filter.checks == 0) parts << "RCHECK = '+'";
  if (filter.checks == 1) parts << "RCHECK = '-'";
  // checks 0 keeps the marked rows ('+') and 1 the unmarked ones. With no part chosen the result
  // is an empty string.
  return parts.join(" AND ");
}

}  // namespace jvr::ydadmin
