#pragma once

#include "admin/yd/WindowDoor.h"

namespace jvr::ydadmin {

// The window "Список выгружаемых клиентов" on the data module's session and schema, over the
// clients of its kind (TQN or not); answers its modal result.
int ShowExportClientList(QWidget* owner, TdmMain& dm, bool bonusClub);

}  // namespace jvr::ydadmin
