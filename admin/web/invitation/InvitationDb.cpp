/*
 * Reads one client's logins and the portal's password setting, and calls the JVR_UTILS procedures
 * that generate and store passwords and record an invitation's outcome. ReadClientLogins feeds the
 * login list of the letters. The other calls run as letters go out, each write in its own unit of
 * work. Only the login query takes the schema, as its &shema macro.
 */
#include "admin/web/invitation/InvitationDb.h"

#include <cstdio>

#include "admin/web/WebAdminTexts.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {
namespace {

// The jvr_rows__<view>__<column> routines: made by db/web/195_regional_rows.sql from its key list.
constexpr const char* kLoginsSql =
    "SELECT wl.wbl_id, wl.wbl_login_md5 AS lgn,"
    " coalesce(wl.default_password, wc.wbc_id::varchar || wl.wbl_login_md5) AS pwd,"
    " wl.pass_unknown AS flg,"
    " (SELECT max(d.wbd_date_end) FROM &shema.jvr_rows__v_jvr_web_describes__wbc_id(wc.wbc_id) d) AS bdd,"
    " wc.wbc_name AS cln, wc.wbc_id, wl.wbl_temp_password AS is_temp"
    " FROM &shema.jvr_rows__v_jvr_web_clients__wbc_id(:pid) wc"
    " JOIN &shema.jvr_rows__v_jvr_web_client_logins__wbc_id(:pid) wl ON wl.wbc_id = wc.wbc_id"
    " ORDER BY wl.wbl_login_md5";

// A date as the letters show it: dd.mm.yyyy.
std::string DateText(const db::Timestamp& t) {
  // Sixteen bytes hold the ten characters and the terminator; snprintf cuts a longer text rather
  // than writing past the buffer.
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.day, t.month, t.year);
  return text;
}

}  // namespace

std::vector<InvitationLogin> ReadClientLogins(db::Session& session, const std::string& schema, int clientId) {
  // The one :pid binds the client id in both row routines, and the shema macro puts the schema in
  // front of every routine name.
  const db::RowSet rows = session.Query(kLoginsSql, {{"pid", std::int64_t{clientId}}}, {{"shema", schema}});
  std::vector<InvitationLogin> logins;
  for (int i = 0; i < rows.RowCount(); ++i) {
    const db::Row row = rows[i];
    InvitationLogin l;
    l.wbl_id = static_cast<int>(row["WBL_ID"].AsInt());
    l.lgn = row["LGN"].AsString();
    l.pwd = row["PWD"].AsString();
    // flg is the query's pass_unknown column.
    l.flg = static_cast<int>(row["FLG"].AsInt());
    const auto end = row["BDD"].AsTimestamp();
    // When the client has no describe rows, max() gives NULL and bdd holds rstrUserBlocked instead
    // of a date.
    l.bdd = end ? DateText(*end) : rstrUserBlocked;
    l.cln = row["CLN"].AsString();
    // cln keeps the stored text; the letters use cln_ansi, its decoded form.
    l.cln_ansi = text::DecodeUnicodeEscapes(l.cln);
    l.wbc_id = static_cast<int>(row["WBC_ID"].AsInt());
    l.is_temp = static_cast<int>(row["IS_TEMP"].AsInt());
    logins.push_back(std::move(l));
  }
  return logins;
}

bool AdvancedPasswordSecurity(db::Session& session) {
  const db::RowSet rows = session.Query("SELECT param_val FROM v_jvr_configs WHERE param_name = :name",
                                        {{"name", std::string("ADV_PASS_SECUR")}});
  // A missing parameter row counts as off, and so does any value other than exactly "1".
  return !rows.Empty() && rows[0][0].AsString() == "1";
}

std::string GenerateNewPassword(db::Session& session) {
  return session.Call("JVR_UTILS.GENERATE_NEW_PASSWORD").Result().AsString();
}

void UpdateLoginPassword(db::Session& session, int loginId, const std::string& password, bool temporary) {
  // The temporary flag goes to the procedure as the number 1 or 0.
  db::CallInUnitOfWork(session, "JVR_UTILS.UPDATE_PASS_LOGIN",
                       {{"P_JVR_ID", std::int64_t{loginId}},
                        {"P_JVR_PASSWORD", password},
                        {"P_IS_TEMP_PASSWORD", std::int64_t{temporary ? 1 : 0}}});
}

void MarkInvited(db::Session& session, int clientId, const std::string& address) {
  // No login: the letter invites the client with all its logins.
  db::CallInUnitOfWork(session, "JVR_UTILS.UPD_STATUS",
                       {{"P_CLIENT_ID", std::int64_t{clientId}}, {"P_LOGIN_ID", db::Null{}}, {"P_ADDRESS", address}});
}

void RecordRefusal(db::Session& session, int code, int clientId, const std::string& address) {
  // As in MarkInvited the login is left null; code is the server's refusal code.
  db::CallInUnitOfWork(session, "JVR_UTILS.UPD_ERROR_MAIL",
                       {{"P_CODE_ERR", std::int64_t{code}},
                        {"P_CLIENT_ID", std::int64_t{clientId}},
                        {"P_LOGIN_ID", db::Null{}},
                        {"P_ADDRESS", address}});
}

}  // namespace jvr::webadmin
