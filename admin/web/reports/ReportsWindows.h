#pragma once

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The window "Отчеты JVR" on the data module's session and schema, shown modally; answers its modal
// result.
int ShowWebReports(QWidget* owner, TdmMain& dm);

}  // namespace jvr::webadmin
