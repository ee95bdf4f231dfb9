/*
 * Fills each news dataset with its SQL, key field, starting parameters and decoded fields; nothing
 * is opened here. Statements name their schema through "&shema.", and the sorted ones end in
 * "&ORDER &FIELD", which Ordered fills with an ORDER BY clause and its columns. Parameters start
 * as null, or as 0 for the report-name flags, until a window sets them before it opens the
 * dataset.
 */
#include "admin/web/news/NewsQueries.h"

#include <cstdint>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"

namespace jvr::webadmin {

namespace {

// Fills both macros so that "&ORDER &FIELD" becomes, for example, "ORDER BY 1" for the news list,
// which sorts by its first column.
void Ordered(data::DataSet& ds, const QString& field) {
  ds.SetMacro("ORDER", "ORDER BY");
  ds.SetMacro("FIELD", field);
}

// A client's shown name: the trimmed report name when :rpt is not 0 and it is not blank, else the
// trimmed name, else the name as stored.
constexpr const char* kClientNameSql =
    "coalesce(CASE WHEN coalesce(CAST(:rpt AS integer), 0) = 0 THEN nullif(btrim(v.wbc_name), '') "
    "ELSE nullif(btrim(v.name_for_report), '') END, v.wbc_name)";

}  // namespace

void SetUpNewsQuery(data::DataSet& news) {
  news.setObjectName("oqNews");
  // CARDHOLDER_VISIBILITY_TXT turns the flag into one of the bound texts: 0 gives "vno" and any
  // other value gives "vyes".
  news.SetSql(
      "SELECT v.news_id, v.headline_news, v.date_news, v.body_news, v.cardholder_visibility, "
      "CASE v.cardholder_visibility WHEN 0 THEN CAST(:vno AS varchar) ELSE CAST(:vyes AS varchar) END "
      "AS cardholder_visibility_txt FROM &shema.v_news v &ORDER &FIELD");
  Ordered(news, "1");
  news.SetKeyFields("NEWS_ID");
  news.SetParam("vyes", comunits::DialogTexts().yes);
  news.SetParam("vno", comunits::DialogTexts().no);
  news.AddDecodedField("HEADLINE_NEWS");
  news.AddDecodedField("BODY_NEWS");
}

// jvr_rows__v_group_news__news_id: made by db/web/195_regional_rows.sql from its key list.
void SetUpGroupNewsQuery(data::DataSet& groups) {
  groups.setObjectName("oqGroupNews");
  groups.SetSql("SELECT * FROM &shema.jvr_rows__v_group_news__news_id(CAST(:news_id AS integer)) &ORDER &FIELD");
  Ordered(groups, "1, 2");  // one news item's groups in the order they were made
  groups.SetKeyFields("GROUP_ID");
  groups.SetParam("news_id", db::Null{});
  groups.AddDecodedField("NAME_GROUP");
}

void SetUpGroupListQuery(data::DataSet& groups) {
  groups.setObjectName("ospGetGroupList");
  // Gives one row per group from the routine, keyed by GROUP_ID; the windows read its ISVISIBLE
  // column as the binding mark.
  groups.SetSql("SELECT * FROM &shema.jvr_utils__get_group_list_for_news(CAST(:P_NEWS_ID AS integer))");
  groups.SetKeyFields("GROUP_ID");
  groups.SetParam("P_NEWS_ID", db::Null{});
  groups.AddDecodedField("NAME_GROUP");
}

void SetUpEmitentOwnerQuery(data::DataSet& emitents) {
  emitents.setObjectName("oqEmitentSelect");
  // A missing part is empty, not the whole text.
  emitents.SetSql(
      "SELECT v.emitent_id_web, v.emitent_number, v.filial_number, v.emitent_name, "
      "concat('[', v.emitent_number, ', ', v.filial_number, '] ', v.emitent_name) AS em_full_name "
      "FROM &shema.v_jvr_emitent_owner v ORDER BY v.emitent_number");
  emitents.SetKeyFields("EMITENT_ID_WEB");
  emitents.AddDecodedField("EM_FULL_NAME");
}

void SetUpFreeClientsQuery(data::DataSet& clients) {
  clients.setObjectName("ospGetClientList");
  clients.SetSql(
      "SELECT * FROM &shema.jvr_utils__get_free_clients_for_group(CAST(:P_GROUP_ID AS integer), "
      "CAST(:P_EMITENT_ID AS integer), CAST(:P_USE_NAME_FOR_REPORT AS integer))");
  clients.SetKeyFields("WBC_ID");
  clients.SetParam("P_GROUP_ID", db::Null{});
  clients.SetParam("P_EMITENT_ID", db::Null{});
  // The report-name flag starts at 0, so the routine returns the plain client names until FormShow
  // sets the flag from SHOW_REPORT_NAME.
  clients.SetParam("P_USE_NAME_FOR_REPORT", std::int64_t{0});
  clients.AddDecodedField("WBC_NAME");
}

// jvr_rows__v_subscribed_clients__group_id: made by db/web/195_regional_rows.sql from its key list.
void SetUpSubscribedClientsQuery(data::DataSet& clients) {
  clients.setObjectName("qrySubscribedClients");
  // The shown name comes from kClientNameSql under :rpt. With :rpt 0 and a stored name "  Acme "
  // it shows "Acme"; with :rpt 1 and a blank report name it falls back to the name as stored,
  // untrimmed. The petrol type maps 3 to 1 and 4 to 2 and passes other values through unchanged.
  clients.SetSql(QString("SELECT 0 AS isvisible, %1 AS wbc_name, v.wbc_id, "
                         "CASE v.wbc_petrol_type_id WHEN 3 THEN 1 WHEN 4 THEN 2 ELSE v.wbc_petrol_type_id END "
                         "AS wbc_petrol_type_id, v.clientistqn, v.clientisbonus "
                         "FROM &shema.jvr_rows__v_subscribed_clients__group_id(CAST(:group_id AS integer)) v "
                         "&ORDER &FIELD")
                     .arg(kClientNameSql));
  Ordered(clients, "wbc_id");
  clients.SetKeyFields("WBC_ID");
  clients.SetParam("group_id", db::Null{});
  // rpt feeds kClientNameSql. It has to match P_USE_NAME_FOR_REPORT of the free list so that both
  // lists name clients alike; FormShow sets both.
  clients.SetParam("rpt", std::int64_t{0});
  clients.AddDecodedField("WBC_NAME");
}

void SetUpFreeEmitentsQuery(data::DataSet& emitents) {
  emitents.setObjectName("ospGetEmtList");
  emitents.SetSql("SELECT * FROM &shema.jvr_utils__get_free_emitents_for_group(CAST(:P_GROUP_ID AS integer))");
  emitents.SetKeyFields("EMITENT_ID_WEB");
  emitents.SetParam("P_GROUP_ID", db::Null{});
  emitents.AddDecodedField("EMITENT_NAME");
}

// jvr_rows__v_subscribed_emitents__group_id: made by db/web/195_regional_rows.sql from its key list.
void SetUpSubscribedEmitentsQuery(data::DataSet& emitents) {
  emitents.setObjectName("qrySubEmtList");
  // The constant 0 AS isvisible gives every row an unmarked ISVISIBLE column, which is marked
  // before a move out of the group.
  emitents.SetSql(
      "SELECT 0 AS isvisible, v.emitent_id_web, v.emitent_number, v.filial_number, v.emitent_name "
      "FROM &shema.jvr_rows__v_subscribed_emitents__group_id(CAST(:group_id AS integer)) v &ORDER &FIELD");
  Ordered(emitents, "emitent_id_web");
  emitents.SetKeyFields("EMITENT_ID_WEB");
  emitents.SetParam("group_id", db::Null{});
  emitents.AddDecodedField("EMITENT_NAME");
}

}  // namespace jvr::webadmin
