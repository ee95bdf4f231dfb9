#pragma once

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The window "Перенос талонов в архив", modal over the program's session. A login the database
// refuses the archive (the regional administrators) gets the refusal as an error and no window.
void ShowCouponsArchive(QWidget* owner, TdmMain& dm);

}  // namespace jvr::webadmin
