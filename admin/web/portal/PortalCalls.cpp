/*
 * Wraps the database calls of the portal settings windows. Reads turn rows into plain structs,
 * with texts from the views passed through DecodeUnicodeEscapes. Writes each run in a unit of work
 * and send names and templates as given.
 */
#include "admin/web/portal/PortalCalls.h"

#include "admin/web/WebAdminTexts.h"
#include "platform/db/DbError.h"
#include "platform/db/RowSet.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

// Phrase type of the feedback types' translations.
constexpr std::int64_t kFeedbackTypePhrase = 4;

}  // namespace

int ReadTypeSort(db::Session& session) noexcept {
  try {
    const std::int64_t sort = session.Call("JVR_UTILS.GET_CURRENT_TYPE_SORT").Result().AsInt();
    // Negative values read as 0, and any failure is caught so the function stays noexcept: -1
    // gives 0, 1 gives 1.
    return sort < 0 ? 0 : static_cast<int>(sort);
  } catch (...) {
    return 0;
  }
}

bool ReadsSecrets(db::Session& session) {
  const db::RowSet rows = session.Query("SELECT jvr_utils__reads_secrets()::integer");
  // No row, or any value other than 1, reads as false.
  return rows.RowCount() > 0 && rows[0][0].AsInt() == 1;
}

std::vector<FeedbackType> ReadFeedbackTypes(db::Session& session, int langId) {
  // The left join keeps every type. NULLIF turns an empty translation into NULL, so coalesce falls
  // back to type_name both when the language has no phrase and when the phrase is empty.
  const db::RowSet rows = session.Query(
      "SELECT t.type_id, coalesce(NULLIF(p.phrase, ''), t.type_name) FROM v_jvr_type_feedback_msg t "
      "LEFT JOIN v_jvr_phrases p ON p.type_id = :phrase AND p.id = t.type_id AND p.lang_id = :lang "
      "ORDER BY t.type_id",
      {{"phrase", kFeedbackTypePhrase}, {"lang", std::int64_t{langId}}});
  std::vector<FeedbackType> types;
  for (int row = 0; row < rows.RowCount(); ++row) {
    types.push_back({static_cast<int>(rows[row][0].AsInt()), text::DecodeUnicodeEscapes(rows[row][1].AsString())});
  }
  return types;
}

int InsertFeedbackType(db::Session& session, const std::string& name, int langId) {
  db::UnitOfWork work(session);
  const int id = static_cast<int>(
      session.Call("JVR_UTILS.INS_FEEDBACK_TYPE", {{"P_TYPE_NAME", name}, {"P_LANG_ID", std::int64_t{langId}}})
          .Out("P_TYPE_ID")
          .AsInt());
  // Commit is reached only after P_TYPE_ID has been read; a throwing call leaves the work
  // uncommitted.
  work.Commit();
  return id;
}

void UpdateFeedbackType(db::Session& session, int typeId, const std::string& name, int langId) {
  db::CallInUnitOfWork(
      session, "JVR_UTILS.UPD_FEEDBACK_TYPE",
      {{"P_TYPE_ID", std::int64_t{typeId}}, {"P_TYPE_NAME", name}, {"P_LANG_ID", std::int64_t{langId}}});
}

void DeleteFeedbackType(db::Session& session, int typeId) {
  db::CallInUnitOfWork(session, "JVR_UTILS.DEL_FEEDBACK_TYPE", {{"P_TYPE_ID", std::int64_t{typeId}}});
}

std::string FeedbackTypeDeleteError(const db::DbError& error) {
  // Only the child-rows code gets the program's text; every other database error shows its own
  // message.
  return error.oraCode() == db::ora::kChildRowsExist ? vrstrCannotDeleteFeedbackType : std::string(error.what());
}

std::vector<PortalLanguage> ReadPortalLanguages(db::Session& session) {
  const db::RowSet rows =
      session.Query("SELECT lng_id, lng_lang_name_trans, is_default FROM v_jvr_langs ORDER BY lng_id");
  std::vector<PortalLanguage> languages;
  for (int row = 0; row < rows.RowCount(); ++row) {
    languages.push_back({static_cast<int>(rows[row][0].AsInt()), text::DecodeUnicodeEscapes(rows[row][1].AsString()),
                         rows[row][2].AsInt() == 1});
  }
  return languages;
}

LetterTemplate ReadLetterTemplate(db::Session& session, int id, int langId) {
  const db::RowSet rows = session.Query(
      "SELECT template_header, template_message FROM v_jvr_feedback_templates "
      "WHERE template_id = :id AND lang_id = :lang",
      {{"id", std::int64_t{id}}, {"lang", std::int64_t{langId}}});
  LetterTemplate letter{id, langId, {}, {}};
  // Only the first row is used. Without one, header and message stay empty while id and langId
  // keep the values asked for.
  if (rows.RowCount() > 0) {
    letter.header = rows[0][0].AsBytes();
    letter.message = rows[0][1].AsBytes();
  }
  return letter;
}

void StoreLetterTemplate(db::Session& session, const LetterTemplate& letter) {
  const db::Params params{{"P_ID", std::int64_t{letter.id}},
                          {"P_LANG_ID", std::int64_t{letter.langId}},
                          {"P_TEMPLATE_HEADER", db::Bytes{letter.header}},
                          {"P_TEMPLATE_MESSAGE", db::Bytes{letter.message}}};
  // params is built before the unit of work and captured by reference; the call's result is
  // dropped.
  db::InUnitOfWork(session, [&] { (void)session.Call("JVR_UTILS.UPD_MESSAGE_TEMPLATE", params); });
}

}  // namespace jvr::webadmin
