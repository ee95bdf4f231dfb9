#pragma once

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The window "Просмотр заявок" over the requests of the emitent `emitentWebId`, on the data
// module's session and schema and in its language; shown modally, answers its modal result.
int ShowDRRequests(QWidget* owner, TdmMain& dm, int emitentWebId);

}  // namespace jvr::webadmin
