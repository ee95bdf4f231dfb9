#pragma once

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The window of the bonus ranges a main-window action opens (1 "ПРМЕС", 2 "Поправка"), modal over
// the program's session; the regional administrators read the ranges only.
void ShowBonusRanges(QWidget* owner, TdmMain& dm, int action);

}  // namespace jvr::webadmin
