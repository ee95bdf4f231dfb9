#pragma once

#include <string>
#include <vector>

#include "admin/web/portal/PortalSettings.h"

namespace jvr::db {
class DbError;
class Session;
}  // namespace jvr::db

namespace jvr::webadmin {

// The database calls of the portal settings besides the parameters.

// The sort order of the portal's points: 0 by number, 1 by name; a failure or a value below 0
// reads as 0.
[[nodiscard]] int ReadTypeSort(db::Session& session) noexcept;

// Whether the session's login reads the portal's secrets (the others read them as NULL).
[[nodiscard]] bool ReadsSecrets(db::Session& session);

// A feedback type with its name in the program's language where a translation exists, decoded.
struct FeedbackType {
  int id = 0;
  std::string name;
};
[[nodiscard]] std::vector<FeedbackType> ReadFeedbackTypes(db::Session& session, int langId);

// ins/upd/del_feedback_type, each in a unit of work of its own; the name as typed (the database
// layer writes its "\u" escapes).
[[nodiscard]] int InsertFeedbackType(db::Session& session, const std::string& name, int langId);
void UpdateFeedbackType(db::Session& session, int typeId, const std::string& name, int langId);
void DeleteFeedbackType(db::Session& session, int typeId);
// The text shown for a failed deletion: the program's words for a type that messages use, else
// the database's message.
[[nodiscard]] std::string FeedbackTypeDeleteError(const db::DbError& error);

// A language of the portal: its name decoded; the default one is the parameter LANG_ID's.
struct PortalLanguage {
  int id = 0;
  std::string name;
  bool isDefault = false;
};
[[nodiscard]] std::vector<PortalLanguage> ReadPortalLanguages(db::Session& session);

// A template of a language (empty header and message when none is stored).
[[nodiscard]] LetterTemplate ReadLetterTemplate(db::Session& session, int id, int langId);
// upd_message_template with the UTF-8 bytes; inside a unit of work part of it, else in one of its own.
void StoreLetterTemplate(db::Session& session, const LetterTemplate& letter);

}  // namespace jvr::webadmin
