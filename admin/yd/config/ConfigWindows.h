#pragma once

#include "admin/yd/WindowDoor.h"

namespace jvr::ydadmin {

// The exchange settings of the YD services on this computer, opened on the stored parameters for
// the service mode (1 the import service only, 2 the export service only, 3 both); on OK the
// parameters are saved. True when saved. Defined at the foot of TfmConfigActions.cpp.
bool ShowExchangeSettings(QWidget* owner, TdmMain& dm, int serviceMode);

}  // namespace jvr::ydadmin
