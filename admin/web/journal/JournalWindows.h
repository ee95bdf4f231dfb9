#pragma once

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The window "Журнал событий" over the last 30 days up to now, on the data module's session and
// schema and in its language; shown modally, answers its modal result.
int ShowEventsJournal(QWidget* owner, TdmMain& dm);
// The window "Обращения пользователей" over the 30 days up to the end of today, every type.
int ShowFeedbackMessages(QWidget* owner, TdmMain& dm);

}  // namespace jvr::webadmin
