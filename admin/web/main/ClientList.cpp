/*
 * Builds the client list's query and sets up the client and language data sets. The client query's
 * yes/no and state columns are CASE expressions over bound text parameters. BindClientTexts
 * refreshes those parameters from the vocabulary and reports a change only when some text differs
 * from the value already bound, so callers learn whether anything changed at all.
 */
#include "admin/web/main/ClientList.h"

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

namespace {

// Yes or no for a flag column; "-" where the right does not apply (`none`, a condition).
QString YesNo(const QString& column, const QString& none = {}) {
  // A zero flag gives the bound "no" text and any other value gives the "yes" text. With `none`,
  // rows meeting that condition show '-' whatever the flag is; for example,
  // YesNo("allow_create_dr", "c.clientistqn = 1") shows '-' for every TQN client.
  const QString flag = QString("CASE WHEN c.%1 = 0 THEN CAST(:vno AS text) ELSE CAST(:vyes AS text) END").arg(column);
  return none.isEmpty() ? flag : QString("CASE WHEN %1 THEN '-' ELSE %2 END").arg(none, flag);
}

}  // namespace

// Petrol type ids 3 and 4 are folded to 1 and 2, and a nonzero rpt prefers name_for_report,
// falling back to wbc_name when it is null. The outer SELECT * wraps the row source so that the
// &ORDER &FIELD tail can sort by any output column, aliases included.
QString ClientListSql() {
  // allow_create_dr and allow_create_dd show '-' for TQN clients; allow_create_oil and
  // allow_ch_onl_params show it for bonus clients as well.
  const QString tqn = "c.clientistqn = 1";
  const QString bonusOrTqn = "(c.clientisbonus = 1 OR c.clientistqn = 1)";
  // jvr_rows__v_jvr_web_clients__wbc_emitent_id: made by db/web/195_regional_rows.sql from its key list.
  return QString(
             "SELECT * FROM (SELECT 0 AS isvisible, c.wbc_petrol_id, "
             "CASE WHEN CAST(:rpt AS integer) = 0 THEN btrim(c.wbc_name) "
             "ELSE coalesce(btrim(c.name_for_report), btrim(c.wbc_name)) END AS wbc_name, "
             "c.wbc_email, "
             "CASE c.wbc_client_state WHEN 1 THEN CAST(:vcreated AS text) WHEN 2 THEN CAST(:vinvited AS text) "
             "WHEN 3 THEN CAST(:vnotsubscribes AS text) WHEN 4 THEN CAST(:vsubscribe AS text) "
             "WHEN 5 THEN CAST(:vblocked AS text) ELSE CAST(:vunknown AS text) END AS state, "
             "c.wbc_client_state, %1 AS black_list, c.wbc_description, "
             "CASE c.wbc_petrol_type_id WHEN 3 THEN 1 WHEN 4 THEN 2 ELSE c.wbc_petrol_type_id END "
             "AS wbc_petrol_type_id, c.clientistqn, c.clientisbonus, "
             "c.allow_create_dr, %2 AS allow_create_dr_txt, c.allow_create_dd, %3 AS allow_create_dd_txt, "
             "c.allow_create_oil, %4 AS allow_create_oil_txt, c.allow_ch_onl_params, %5 AS allow_ch_onl_params_txt, "
             "c.allow_change_holder, %6 AS allow_change_holder_txt, c.allow_lost_card, %7 AS allow_lost_card_txt, "
             "c.test_client, %8 AS test_client_str, c.wbc_update_email, %9 AS update_email_txt, "
             "c.manager_email, c.wbc_id "
             "FROM &shema.jvr_rows__v_jvr_web_clients__wbc_emitent_id(CAST(:emitent_id AS integer)) c) clients "
             "&ORDER &FIELD")
      .arg(YesNo("wbc_in_blacklist"), YesNo("allow_create_dr", tqn), YesNo("allow_create_dd", tqn),
           YesNo("allow_create_oil", bonusOrTqn), YesNo("allow_ch_onl_params", bonusOrTqn),
           YesNo("allow_change_holder"), YesNo("allow_lost_card"), YesNo("test_client"), YesNo("wbc_update_email"));
}

void SetUpClientList(data::DataSet& clients) {
  clients.setObjectName("qryClients");
  clients.SetSql(ClientListSql());
  // The default sort is by web id; both macros fill the "&ORDER &FIELD" tail of the query.
  clients.SetMacro("ORDER", "ORDER BY");
  clients.SetMacro("FIELD", "wbc_id");
  clients.SetKeyFields("WBC_ID");
  // The starting emitent is -1, and rpt 0 selects the plain trimmed wbc_name.
  clients.SetParam("emitent_id", std::int64_t{-1});
  clients.SetParam("rpt", std::int64_t{0});
  // Adds the decoded companion of WBC_NAME, which is read elsewhere as WBC_NAME_ANSI.
  clients.AddDecodedField("WBC_NAME");
  // Binds the current texts here so the first open already has every text parameter set.
  BindClientTexts(clients);
}

bool BindClientTexts(data::DataSet& clients) {
  // Each parameter name is paired with the vocabulary text it carries, read afresh on every call.
  const std::pair<const char*, const std::string*> texts[] = {{"vyes", &comunits::DialogTexts().yes},
                                                              {"vno", &comunits::DialogTexts().no},
                                                              {"vcreated", &rstrCreated},
                                                              {"vinvited", &rstrInvited},
                                                              {"vnotsubscribes", &rstrNotSubsc},
                                                              {"vsubscribe", &rstrSubscribe},
                                                              {"vblocked", &rstrBlocked},
                                                              {"vunknown", &rstrUnknown}};
  bool changed = false;
  for (const auto& [name, text] : texts) {
    const QString now = QString::fromStdString(*text);
    // A text equal to the bound value is skipped, so an unchanged vocabulary leaves both the
    // parameters and the result untouched.
    if (clients.ParamValue(name) == QVariant(now)) continue;
    clients.SetParam(name, *text);
    changed = true;
  }
  return changed;
}

void SetUpWebLanguages(data::DataSet& languages) {
  languages.setObjectName("qryLanguages");
  languages.SetSql(
      "SELECT &shema.jvr_utils__trans_text(l.lng_lang_name, CAST(:p_lang_id AS integer), 1) AS lng_lang_name, "
      "l.is_current, l.lng_id FROM &shema.v_jvr_langs l ORDER BY l.lng_id DESC");
  languages.SetKeyFields("LNG_ID");
  languages.SetParam("p_lang_id", std::int64_t{25});
  languages.AddDecodedField("LNG_LANG_NAME");
}

}  // namespace jvr::webadmin
