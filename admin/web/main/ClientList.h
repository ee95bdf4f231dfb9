#pragma once

#include <QString>

namespace jvr::data {
class DataSet;
}  // namespace jvr::data

namespace jvr::webadmin {

// The main window's client list qryClients: the web clients of one emitent (parameter emitent_id)
// with their state, rights and marks, the name for reports when rpt is not 0. Ends in
// "&ORDER &FIELD" (saved sort orders, default "ORDER BY" / "wbc_id") and reads its view through
// "&shema". The yes/no and state texts are bound parameters filled from the vocabulary by
// BindClientTexts, never spliced into the text. ISVISIBLE is the local check mark (0 from the
// server); WBC_NAME_ANSI the name with its "\u" escapes decoded.
[[nodiscard]] QString ClientListSql();
void SetUpClientList(data::DataSet& clients);
// True when a text differed from the one bound before.
bool BindClientTexts(data::DataSet& clients);

// The portal's languages (qryLanguages) with their names in the program's language (p_lang_id),
// IS_CURRENT 1 for the portal's language.
void SetUpWebLanguages(data::DataSet& languages);

}  // namespace jvr::webadmin
