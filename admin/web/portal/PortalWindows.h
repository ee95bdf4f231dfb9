#pragma once

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The portal settings over the data module's session and parameters: the window is filled from the
// stored parameters, the sort order, the feedback types and the default language's templates; OK
// stores the parameters, the changed templates and the sort order in one unit of work (a failure
// is shown, nothing of it stays and the window stays open). Its feedback types open their
// translations. True when stored.
bool ShowPortalSettings(QWidget* owner, TdmMain& dm);

}  // namespace jvr::webadmin
