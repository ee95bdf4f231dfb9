#pragma once

#include <string>

#include "admin/web/WindowDoor.h"
#include "admin/web/help/PhraseType.h"

namespace jvr::webadmin {

// The help texts window over the data module's help list and languages, shown modally; answers its
// modal result. The help list (oqHelpType) is closed first: the window opens it for the web language
// it chooses when first shown, and a list still open for another language would be shown and
// edited as the window's until then, or for good when the languages cannot be read. The list stays
// open, for the language last chosen, when the window closes.
int ShowHelpEdit(QWidget* owner, TdmMain& dm);

// The translations of one phrase (a transaction group's or a feedback type's name) into every web
// language, on the data module's session and schema, shown modally.
void ShowPhraseTranslate(QWidget* owner, TdmMain& dm, PhraseType type, int phraseId);

// The web names of the service schemes and of the terms, shown modally with the check box "use
// these names" set from `useInWeb`; when the window closes, however it closes, `useInWeb` gets the
// check box's state. `programLanguage`: the language of the program's texts.
void ShowSchemesForWeb(QWidget* owner, db::Session& session, const std::string& schema, int programLanguage,
                       bool& useInWeb);
void ShowTermsForWeb(QWidget* owner, db::Session& session, const std::string& schema, int programLanguage,
                     bool& useInWeb);

// The same over the data module, the flag read from the portal's parameter USE_SCHEME_FOR_WEB
// (USE_TERMS_FOR_WEB), "1" meaning the portal uses the names, and stored back as "1" or "0" when the
// window changed it.
void ShowSchemesForWeb(QWidget* owner, TdmMain& dm);
void ShowTermsForWeb(QWidget* owner, TdmMain& dm);

}  // namespace jvr::webadmin
