/*
 * Builds the SQL text for each of the three client lists of the main window, sets a data set up
 * for one of them, and decides which rows are painted as out of the exchange. Each list's SELECT
 * names the same columns in the same order. This lets the loyalty rows be appended to the centre's
 * rows with UNION ALL, and lets the grid, filters and painter treat every list alike.
 */
#include "admin/yd/main/ClientList.h"

#include <QStringList>

#include "ComUnits/data/DataSet.h"

namespace jvr::ydadmin {

namespace {

// The state text of a web state 0..5.
constexpr const char* kStateText =
    "CASE %1 WHEN 0 THEN CAST(:noweb AS text) WHEN 1 THEN CAST(:gotoweb AS text) "
    "WHEN 2 THEN CAST(:sendinvite AS text) WHEN 3 THEN CAST(:nosubscribe AS text) "
    "WHEN 4 THEN CAST(:withsubscribe AS text) WHEN 5 THEN CAST(:blocked AS text) END";

// `who` is a SQL expression that yields 1 or 2; any other value gives a NULL type text.
QString WhoText(const QString& who) {
  return QString("CASE %1 WHEN 1 THEN CAST(:firm AS text) WHEN 2 THEN CAST(:men AS text) END").arg(who);
}

// The centre's own clients; `source` is the text of the YD/TQN column.
QString CentreClients(const QString& source, bool nvlExport) {
  // Maps the view's who 0 to 2 and every other value to 1.
  const QString who = "CASE vcl.who WHEN 0 THEN 2 ELSE 1 END";
  return QString(
             "SELECT 0 AS RCHECK, vcl.id AS CLIENT_ID, %1 AS CLIENT_WHO, %2 AS CLIENT_WHO_STR, 0 AS CLIENT_TQN, "
             "%3 AS CLIENT_TQN_STR, vcl.name AS CLIENT_NAME, vcl.e_mail AS E_MAIL, vcl.jvr_state AS JVR_STATE_ID, "
             "%4 AS JVR_STATE, vcl.dogovor AS DOGOVOR, vcl.note AS DESCR, "
             "CASE vcl.in_work WHEN 1 THEN 0 ELSE 1 END AS UDALENA, %5 AS EXPORT_TO_JVR "
             "FROM &shema.v_jvr_clients vcl")
      .arg(who, WhoText(who), source, QString(kStateText).arg("vcl.jvr_state"),
           QString(nvlExport ? "coalesce(vcl.export_to_jvr, 0)" : "vcl.export_to_jvr"));
}

QString LoyaltyClients() {
  // Turns the loyalty view's numeric type into an integer one lower, e.g. 2.0 gives 1, so it uses
  // the same 1/2 codes as WhoText.
  const QString who = "(round(lc.client_who) - 1)::integer";
  return QString(
             "SELECT 0 AS RCHECK, lc.client_id AS CLIENT_ID, %1 AS CLIENT_WHO, %2 AS CLIENT_WHO_STR, 1 AS CLIENT_TQN, "
             "CAST(:tqn AS text) AS CLIENT_TQN_STR, lc.client_name AS CLIENT_NAME, lc.e_mail AS E_MAIL, "
             "lc.jvr_state AS JVR_STATE_ID, %3 AS JVR_STATE, lc.dogovor AS DOGOVOR, lc.descr AS DESCR, "
             "lc.udalena AS UDALENA, coalesce(lc.export_to_jvr, 0) AS EXPORT_TO_JVR "
             "FROM &shema.v_jvr_tqn_clients lc")
      .arg(who, WhoText(who), QString(kStateText).arg("lc.jvr_state"));
}

// The alias `clients` lets the ORDER/FIELD macros sort the combined rows, including both halves of
// a UNION.
QString Wrapped(const QString& inner) { return "SELECT * FROM (" + inner + ") clients &ORDER &FIELD"; }

}  // namespace

QString ClientListSql(ClientList list) {
  switch (list) {
    case ClientList::NoTQN:
      return Wrapped(CentreClients("CAST(:yd AS text)", false));
    case ClientList::IsTQN:
      // Only here is the centre's export flag coalesced to 0, so both halves of the union give 0
      // rather than NULL for an unset flag.
      return Wrapped(CentreClients("CAST(:yd AS text)", true) + " UNION ALL " + LoyaltyClients());
    case ClientList::BonusClub:
      return Wrapped(CentreClients("CAST(:bk AS text)", false));
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

void SetUpClientQuery(data::DataSet& query, ClientList list) {
  query.setObjectName(ClientListName(list));
  query.SetSql(ClientListSql(list));
  query.SetMacro("ORDER", "ORDER BY");
  query.SetMacro("FIELD", "client_id");
  // A client id alone is not unique in the IsTQN list, where a centre row (CLIENT_TQN 0) and a
  // loyalty row (1) can share an id.
  query.SetKeyFields("CLIENT_ID;CLIENT_TQN");
  BindClientTexts(query);
}

// State 4 is always in the exchange. Example: state 1 with exportToJvr 0 is in the exchange when
// exportNewClient is false, and out of it (true) when it is true.
bool OutOfExchange(int jvrStateId, int exportToJvr, bool exportNewClient) noexcept {
  if (jvrStateId == 4) return false;
  if (jvrStateId == 1 && (!exportNewClient || exportToJvr == 1)) return false;
  return true;
}

}  // namespace jvr::ydadmin
