/*
 * Wraps each web-database procedure of the help, phrase and web-names windows in one function that
 * passes named parameters through db::Session::Call. Ids and languages go as 64-bit values and
 * module flags as a '0'/'1' string from HelpFlags. Only InsertHelpItem reads a result.
 */
#include "admin/web/help/HelpCalls.h"

#include "platform/db/Session.h"

namespace jvr::webadmin {

namespace {

// Widens an int to the session's 64-bit integer value.
db::Value Id(int value) { return db::Value(std::int64_t{value}); }

}  // namespace

int InsertHelpItem(db::Session& session, const HelpItem& item, int webLanguage) {
  // Modules {true, false, true} go as P_TYPE "101".
  const db::CallResult made = session.Call("JVR_UTILS.INS_HELP_TYPE", db::Params{{"P_NAME", item.name},
                                                                                 {"P_DESC", item.description},
                                                                                 {"P_TYPE", HelpFlags(item.modules)},
                                                                                 {"P_LANG_ID", Id(webLanguage)}});
  // The procedure's result is the new item's id, narrowed back to int.
  return static_cast<int>(made.Result().AsInt());
}

void UpdateHelpItem(db::Session& session, int id, const HelpItem& item, int webLanguage) {
  (void)session.Call("JVR_UTILS.UPD_HELP_TYPE", db::Params{{"P_ID", Id(id)},
                                                           {"P_NAME", item.name},
                                                           {"P_DESC", item.description},
                                                           {"P_TYPE", HelpFlags(item.modules)},
                                                           {"P_LANG_ID", Id(webLanguage)}});
}

void DeleteHelpItem(db::Session& session, int id) {
  (void)session.Call("JVR_UTILS.DEL_HELP_TYPE", db::Params{{"P_ID", Id(id)}});
}

// P_TYPE_ID carries the enum's number, so PhraseType::Scheme is sent as 2.
void UpdatePhraseTranslation(db::Session& session, PhraseType type, int phraseId, int webLanguage,
                             const std::string& text) {
  (void)session.Call("JVR_UTILS.UPD_PHRASE_TRANSLATION", db::Params{{"P_ID", Id(phraseId)},
                                                                    {"P_LANG_ID", Id(webLanguage)},
                                                                    {"P_TYPE_ID", Id(static_cast<int>(type))},
                                                                    {"P_PHRASE", text}});
}

// SchemePhraseId runs first only for its check: a scheme number outside 0 to 99 throws
// std::invalid_argument before the procedure is called, so nothing is written.
void UpdateSchemeForWeb(db::Session& session, int schemeNumber, int schemeType, const std::string& name,
                        int webLanguage) {
  (void)SchemePhraseId(schemeType, schemeNumber);
  (void)session.Call("JVR_UTILS.UPD_JVR_SCHEMA_FOR_WEB", db::Params{{"P_SCHEMA_NUMBER", Id(schemeNumber)},
                                                                    {"P_SCHEMA_TYPE", Id(schemeType)},
                                                                    {"P_SCHEMA_NAME", name},
                                                                    {"P_LANG_ID", Id(webLanguage)}});
}

// Terms need no such check, because a term's phrase id is its term id, as the terms window's query
// joins them.
void UpdateTermForWeb(db::Session& session, int termId, const std::string& name, int webLanguage) {
  (void)session.Call("JVR_UTILS.UPD_JVR_TERMS_FOR_WEB",
                     db::Params{{"P_TERM_ID", Id(termId)}, {"P_TERM_NAME", name}, {"P_LANG_ID", Id(webLanguage)}});
}

}  // namespace jvr::webadmin
