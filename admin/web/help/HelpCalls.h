#pragma once

#include <string>

#include "admin/web/help/HelpRules.h"
#include "admin/web/help/PhraseType.h"

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The web database's calls of the help texts, phrase translations and web names windows. Each is
// a transaction of its own (committed when it returns); texts go as typed, the session stores them
// with "\u" escapes.

// A new help item of a web language; answers its id.
[[nodiscard]] int InsertHelpItem(db::Session& session, const HelpItem& item, int webLanguage);
void UpdateHelpItem(db::Session& session, int id, const HelpItem& item, int webLanguage);
void DeleteHelpItem(db::Session& session, int id);

// The translation of a transaction group's or a feedback type's name into one web language.
void UpdatePhraseTranslation(db::Session& session, PhraseType type, int phraseId, int webLanguage,
                             const std::string& text);
// The web names of a service scheme and of a term in one web language.
void UpdateSchemeForWeb(db::Session& session, int schemeNumber, int schemeType, const std::string& name,
                        int webLanguage);
void UpdateTermForWeb(db::Session& session, int termId, const std::string& name, int webLanguage);

}  // namespace jvr::webadmin
