#pragma once

#include <functional>
#include <string>

#include "admin/web/WindowDoor.h"
#include "admin/web/points/PointsCalls.h"

namespace jvr::webadmin {

// "Точки обслуживания" over the data module's point list (its emitent_id is the main window's
// emitent), shown modally; the list is closed again afterwards. Answers the modal result.
int ShowPOSes(QWidget* owner, TdmMain& dm);

// "Типы транзакций" over the data module's type list, shown modally. Answers the modal result.
int ShowTrnTypes(QWidget* owner, TdmMain& dm);

// Opens the translations of one phrase (type, id); the groups window's "edit translations".
using PhraseTranslator = std::function<void(QWidget* owner, int phraseType, int phraseId)>;

// "Группы транзакций" on the data module's session and schema and in its language, its check box
// "use transaction groups" set from `useGroups` and read back into it when the window closes.
// Without `translator` the translations action stays disabled. Answers the modal result.
int ShowTransactionGroups(QWidget* owner, TdmMain& dm, bool& useGroups, const PhraseTranslator& translator = {});
// The same for the main window: the check box shows whether the portal uses the groups
// (USE_TRNTYPE_GROUP's whole-number value is 1), stored only when changed, so closing the window
// writes nothing; a group's translations open the help group's phrase translations.
int ShowTransactionGroups(QWidget* owner, TdmMain& dm);

// Opened by the group's own windows, on their session and schema:
// "Изменение точки обслуживания" for `point` (name and address as typed). OK
// writes the point and commits; a refusal is shown and the dialog stays open. Whether OK closed it.
bool EditPos(QWidget* owner, const std::string& schema, db::Session& session, const PosRow& point);

// The types of group `groupId` to choose (names in the language `languageId`); OK replaces the
// group's types in one unit of work. Answers the modal result.
int ShowTrnTypesInGroup(QWidget* owner, const std::string& schema, db::Session& session, int languageId, int groupId);

}  // namespace jvr::webadmin
