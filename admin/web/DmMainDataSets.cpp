/*
 * Builds the module's shared datasets as children of one owner object and binds them to the
 * session. MakeDataSets creates each query through MakeQuery, which sets its SQL, optional sort
 * and key, and then adds decoded copies of stored text fields and calculated display fields.
 * BindDataSets needs an existing session: it sets the language parameter first, then points every
 * child of the owner at the session and the active schema. ApplyLanguageToDataSets changes the
 * language of the transaction-type names only.
 */
#include <QObject>
#include <QString>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/db/Session.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

// Stored names carry escape sequences; this turns a field's text into readable text for the
// calculated captions.
QString Decoded(const QVariant& value) {
  return QString::fromStdString(text::DecodeUnicodeEscapes(value.toString().toStdString()));
}

// A dataset of the module: its name, its text (sorted by `order` through the ORDER and FIELD
// macros when given) and its key.
data::DataSet* MakeQuery(QObject& owner, const char* name, const QString& sql, const QString& order,
                         const QString& keyFields) {
  // The owner takes the new dataset as a child, which is how fSetSession and fSetShema reach it
  // later.
  auto* ds = new data::DataSet(&owner);
  ds->setObjectName(name);
  // With an order, the SQL gets a trailing "&ORDER &FIELD" line whose macros expand to "ORDER BY"
  // and the field list: order "trntype_number" ends the query with ORDER BY trntype_number.
  // Without an order the SQL stays as written, so a query with its own ORDER BY passes an empty
  // order.
  ds->SetSql(order.isEmpty() ? sql : sql + "\n&ORDER &FIELD");
  ds->SetMacro("shema", "JVR");
  if (!order.isEmpty()) {
    ds->SetMacro("ORDER", "ORDER BY");
    ds->SetMacro("FIELD", order);
  }
  if (!keyFields.isEmpty()) ds->SetKeyFields(keyFields);
  return ds;
}

}  // namespace

void TdmMain::MakeDataSets() {
  QObject& owner = *dataSets_;

  oqEmitentSelect = MakeQuery(owner, "oqEmitentSelect",
                              "SELECT * FROM &shema.jvr_utils__get_selected_emitent(CAST(:P_ALL_EMITENT AS integer), "
                              "CAST(:P_MANAGER_ID AS integer)) em",
                              "emitent_number, filial_number", "EMITENT_ID_WEB");
  // Defaults until a window sets them: all emitents, and manager -1, the same value
  // CurrentManagerId holds when no manager is proven.
  oqEmitentSelect->SetParam("P_ALL_EMITENT", std::int64_t{1});
  oqEmitentSelect->SetParam("P_MANAGER_ID", std::int64_t{-1});
  oqEmitentSelect->AddDecodedField("EMITENT_NAME");
  // A TYPE_CHANGE of 0 shows the LAN text; any other value shows the e-mail text.
  oqEmitentSelect->AddCalculatedField(data::CalculatedField("TYPE_CHANGE_STR"), &owner, [](const data::RowView& row) {
    return QVariant(QString::fromStdString(row.Value("TYPE_CHANGE").toInt() == 0 ? rstrByLan : rstrByEMail));
  });
  // Emitent 12, filial 3, named "Shop" gives "[12, 3] Shop"; only the name is decoded.
  oqEmitentSelect->AddCalculatedField(data::CalculatedField("FULL_EM_NAME"), &owner, [](const data::RowView& row) {
    return QVariant(QString("[%1, %2] %3")
                        .arg(row.Value("EMITENT_NUMBER").toString(), row.Value("FILIAL_NUMBER").toString(),
                             Decoded(row.Value("EMITENT_NAME"))));
  });

  // jvr_rows__v_jvr_pos__emitent_id: made by db/web/195_regional_rows.sql from its key list.
  // EMITENT_CAPTION: "[number with four digits, filial] name" (name with its escapes).
  oqEmitentPos = MakeQuery(owner, "oqEmitentPos",
                           "SELECT DISTINCT coalesce(e.isvisible, 0) AS isvisible, e.emitent_name, e.emitent_number AS "
                           "emitent_num, coalesce(e.filial_number, 0) AS filial_number, concat('[', "
                           "lpad(e.emitent_number::text, 4, '0'), ', ', coalesce(e.filial_number, 0), '] ', "
                           "e.emitent_name) AS emitent_caption, e.emitent_id_web\n"
                           "  FROM &shema.jvr_rows__v_jvr_pos__emitent_id(CAST(:P_EMITENT_ID_WEB_OWNER AS integer)) p\n"
                           "  JOIN &shema.v_jvr_emitent e ON e.emitent_id_web = p.emitent_id_web\n"
                           " ORDER BY emitent_num, filial_number",
                           {}, "EMITENT_ID_WEB");
  // The caption is built in SQL from the raw name, so it is decoded as a whole, just like the
  // name. DISTINCT keeps a single row per emitent even when several of its points are in the list.
  oqEmitentPos->AddDecodedField("EMITENT_NAME");
  oqEmitentPos->AddDecodedField("EMITENT_CAPTION");

  oqManager =
      MakeQuery(owner, "oqManager", "SELECT * FROM &shema.v_wge_sfehxqn", "manager_name, manager_id", "MANAGER_ID");

  // jvr_rows__v_jvr_poses__emitent_id: made by db/web/195_regional_rows.sql from its key list.
  oquPOSes = MakeQuery(owner, "oquPOSes",
                       "SELECT * FROM &shema.jvr_rows__v_jvr_poses__emitent_id(CAST(:emitent_id AS integer))",
                       "emitent_number, filial_number, pos_number", "POS_NUM_WEB");
  // Emitent 12, filial 3, point 7, named "Kiosk" gives "[12, 3, 7] Kiosk"; the numbers are shown
  // as read and the name is decoded.
  oquPOSes->AddCalculatedField(data::CalculatedField("POS_CAPTION_ANSI"), &owner, [](const data::RowView& row) {
    return QVariant(QString("[%1, %2, %3] %4")
                        .arg(row.Value("EMITENT_NUMBER").toString(), row.Value("FILIAL_NUMBER").toString(),
                             row.Value("POS_NUMBER").toString(), Decoded(row.Value("POS_NAME"))));
  });
  oquPOSes->AddDecodedField("POS_ADDRESS");
  oquPOSes->AddDecodedField("POS_NAME");

  // The names in the language of the program's texts (lang_id, set with the session), else as stored.
  // jvr_rows__v_jvr_trntypes__emitent_id: made by db/web/195_regional_rows.sql from its key list.
  oquTrnTypes = MakeQuery(owner, "oquTrnTypes",
                          "SELECT * FROM (SELECT t.emitent_id, t.trntype_number, &shema.jvr_utils__trans_text("
                          "t.trntype_name, CAST(:lang_id AS integer), 1) AS trntype_name, t.isvisible, t.mark\n"
                          "  FROM &shema.jvr_rows__v_jvr_trntypes__emitent_id(CAST(:emitent_id AS integer)) t) tt",
                          "trntype_number", "TRNTYPE_NUMBER");
  // The translated name is published as the decoded field ANSI.
  oquTrnTypes->AddDecodedField("TRNTYPE_NAME", "ANSI");

  // jvr_rows__v_jvr_card_holder__wbc_id: made by db/web/195_regional_rows.sql from its key list.
  oquHoldersForLogin =
      MakeQuery(owner, "oquHoldersForLogin",
                "SELECT * FROM &shema.jvr_rows__v_jvr_card_holder__wbc_id(CAST(:P_CLIENT_ID AS integer)) "
                "WHERE has_login = 0",
                "card_holder_name", "CARD_HOLDER_ID");
  // The has_login = 0 filter leaves only those holders who can still be given a login.
  oquHoldersForLogin->AddDecodedField("CARD_HOLDER_NAME");

  // jvr_rows__v_jvr_web_client_logins__wbc_id: made by db/web/195_regional_rows.sql from its key list.
  // ID and WBL_LOGIN are the names the login dialogs read the current login by.
  qryLogins = MakeQuery(owner, "qryLogins",
                        "SELECT l.*, l.wbl_id AS id, l.wbl_login_md5 AS wbl_login "
                        "FROM &shema.jvr_rows__v_jvr_web_client_logins__wbc_id(CAST(:wbc_id AS integer)) l",
                        "wbl_login_md5", "WBL_ID");
  qryLogins->AddDecodedField("CARD_HOLDER_NAME");

  // jvr_rows__v_jvr_web_visit_journals__wbc_id: made by db/web/195_regional_rows.sql from its key list.
  qryJournal =
      MakeQuery(owner, "qryJournal",
                "SELECT j.wj_id, j.login_id, j.wbc_id, j.wbl_login_md5, j.visit_date, j.operation_type, "
                "&shema.jvr_utils__trans_text(j.operation_name, CAST(:lang_id AS integer), 1) AS operation_name, "
                "j.card_number, j.new_holder_name, j.service_name, j.amount, j.request_id, "
                "&shema.jvr_utils__get_web_visit_journal_comment(j.operation_type, j.card_number, "
                "j.new_holder_name, j.service_name, j.amount, j.request_id, CAST(:lang_id AS integer)) AS "
                "wj_comment\n  FROM &shema.jvr_rows__v_jvr_web_visit_journals__wbc_id(CAST(:wbc_id AS integer)) j",
                "visit_date DESC", "WJ_ID");
  // lang_id occurs twice in this query and ApplyLanguageToDataSets does not set it, so it has to
  // be set together with wbc_id before the dataset is opened.
  qryJournal->AddDecodedField("OPERATION_NAME");
  qryJournal->AddDecodedField("WJ_COMMENT");

  // jvr_rows__v_jvr_web_describes__wbc_id: made by db/web/195_regional_rows.sql from its key list.
  oqDescribes = MakeQuery(owner, "oqDescribes",
                          "SELECT * FROM &shema.jvr_rows__v_jvr_web_describes__wbc_id(CAST(:wbc_id AS integer))",
                          "wbd_date_end DESC", "WBD_ID");

  oqHelpType = MakeQuery(owner, "oqHelpType", "SELECT * FROM &shema.v_jvr_help WHERE jvr_help_lang_id = &langid",
                         "jvr_help_id", "JVR_HELP_ID");
  // The language goes in through the langid macro, which is substituted into the SQL text rather
  // than bound; it starts at 1.
  oqHelpType->SetMacro("langid", "1");
  oqHelpType->AddCalculatedField(data::CalculatedField("JVR_HELP_TYPE_STR"), &owner, [](const data::RowView& row) {
    // JVR_HELP_TYPE is read as a string of flags: positions 0, 1 and 2 each add one text when they
    // hold '1', and the texts are joined by "/". So "101" shows the first and third texts, and a
    // shorter or empty string simply shows fewer.
    const QString flags = row.Value("JVR_HELP_TYPE").toString();
    const std::string* parts[] = {&rstrYD, &rstrTQN, &rstrBCShr};
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
      if (i < flags.size() && flags[i] == '1') shown << QString::fromStdString(*parts[i]);
    }
    return QVariant(shown.join("/"));
  });
  oqHelpType->AddDecodedField("JVR_HELP_NAME", "JVR_HELPNAME_ANSI");
  oqHelpType->AddDecodedField("JVR_HELP_DESC");

  oqLangs = MakeQuery(owner, "oqLangs", "SELECT * FROM &shema.v_jvr_langs", "lng_id", "LNG_ID");
}

void TdmMain::ApplyLanguageToDataSets() {
  // Only oquTrnTypes takes LanguageId here. An open one is refreshed so its names follow the new
  // language at once; a closed one uses the new language when it is next opened.
  oquTrnTypes->SetParam("lang_id", std::int64_t{LanguageId});
  if (oquTrnTypes->IsActive()) oquTrnTypes->Refresh();
}

void TdmMain::BindDataSets() {
  // The language comes first, then the session and schema for every child of the owner;
  // BindSession calls this on each connect.
  ApplyLanguageToDataSets();
  comunits::fSetSession(dataSets_.get(), &Session());
  comunits::fSetShema(dataSets_.get(), QString::fromStdString(ActiveScheme));
}

}  // namespace jvr::webadmin
