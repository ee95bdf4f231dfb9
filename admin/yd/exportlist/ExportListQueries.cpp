/*
 * Builds the SQL text for the export list windows. The processing centre's clients come from
 * v_jvr_clients. TQN lists add the loyalty module's clients from v_jvr_tqn_clients with UNION ALL.
 * Both parts give the same column names, so one wrapper query can filter them on web state 1 and
 * sort them. Every display text (client type, source, state) is a bound parameter, filled by
 * BindClientTexts when a query is set up.
 */
#include "admin/yd/exportlist/ExportListQueries.h"

#include "ComUnits/data/DataSet.h"

namespace jvr::ydadmin {

namespace {

// The web state's name (JVR_STATE) of a state column.
QString StateText(const QString& column) {
  // State values 0 to 5 each map to their own parameter, and any other value gives NULL.
  return QString(
             "CASE %1 WHEN 0 THEN CAST(:noweb AS varchar) WHEN 1 THEN CAST(:gotoweb AS varchar) "
             "WHEN 2 THEN CAST(:sendinvite AS varchar) WHEN 3 THEN CAST(:nosubscribe AS varchar) "
             "WHEN 4 THEN CAST(:withsubscribe AS varchar) WHEN 5 THEN CAST(:blocked AS varchar) END")
      .arg(column);
}

QString WhoText(const QString& column) {
  // Only 1 and 2 have a text, and any other value gives NULL.
  return QString("CASE %1 WHEN 1 THEN CAST(:firm AS varchar) WHEN 2 THEN CAST(:men AS varchar) END").arg(column);
}

// Clients of the processing centre; `source` names them in the YD/TQN column.
QString CentreClients(const QString& source) {
  // A stored who of 0 becomes 2 and any other value becomes 1, matching the loyalty part's
  // numbering.
  const QString who = "CASE vcl.who WHEN 0 THEN 2 ELSE 1 END";
  return QString(
             "SELECT CAST(coalesce(vcl.export_to_jvr, 0) AS integer) AS rcheck, vcl.id AS client_id, "
             "%1 AS client_who, %2 AS client_who_str, 0 AS client_tqn, CAST(%3 AS varchar) AS client_tqn_str, "
             "vcl.name AS client_name, vcl.e_mail, vcl.jvr_state AS jvr_state_id, %4 AS jvr_state, vcl.dogovor, "
             "vcl.note AS descr, CASE vcl.in_work WHEN 1 THEN 0 ELSE 1 END AS udalena "
             "FROM &shema.v_jvr_clients vcl")
      .arg(who, WhoText(who), source, StateText("vcl.jvr_state"));
}

// Clients of the loyalty module.
QString LoyaltyClients() {
  // The stored type is rounded and lowered by one, so a stored 2 becomes 1 and a stored 3 becomes
  // 2.
  const QString who = "CAST(round(lc.client_who) - 1 AS integer)";
  return QString(
             "SELECT CAST(coalesce(lc.export_to_jvr, 0) AS integer) AS rcheck, lc.client_id, %1 AS client_who, "
             "%2 AS client_who_str, 1 AS client_tqn, CAST(:tqn AS varchar) AS client_tqn_str, lc.client_name, "
             "lc.e_mail, lc.jvr_state AS jvr_state_id, %3 AS jvr_state, lc.dogovor, lc.descr, "
             "CAST(lc.udalena AS integer) AS udalena "
             "FROM &shema.v_jvr_tqn_clients lc")
      .arg(who, WhoText(who), StateText("lc.jvr_state"));
}

QString Inner(ClientList list) {
  switch (list) {
    case ClientList::NoTQN:
      return CentreClients(":yd");
    case ClientList::IsTQN:
      return CentreClients(":yd") + " UNION ALL " + LoyaltyClients();
    case ClientList::BonusClub:
      return CentreClients(":bk");
  }
  // Reached only for a value outside the three list kinds, and gives empty text.
  return {};
}

}  // namespace

QString ExportListSql(ClientList list) {
  // The sort macros "&ORDER &field" follow the WHERE clause, so clearing them leaves the list
  // unsorted.
  return "SELECT * FROM (" + Inner(list) + ") c WHERE c.jvr_state_id = 1 &ORDER &field";
}

QString ExportListRowSql(ClientList list) {
  // Has no sort macros. It matches the three key fields that SetupExportListQuery declares.
  return "SELECT * FROM (" + Inner(list) +
         ") c WHERE c.jvr_state_id = 1 AND (client_id = :client_id) AND (client_who = :client_who) AND "
         "(client_tqn = :client_tqn)";
}

void SetupExportListQuery(data::DataSet& dataSet, ClientList list) {
  dataSet.SetSql(ExportListSql(list));
  dataSet.SetMacro("ORDER", "ORDER BY");
  dataSet.SetMacro("field", "client_id");
  dataSet.SetKeyFields("CLIENT_ID;CLIENT_WHO;CLIENT_TQN");
  BindClientTexts(dataSet);
}

}  // namespace jvr::ydadmin
