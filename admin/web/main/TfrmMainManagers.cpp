// The main window's actions opening the managers.
#include "admin/web/main/TfrmMain.h"
#include "admin/web/managers/ManagersWindows.h"

namespace jvr::webadmin {

void TfrmMain::OnManagers() { ShowManagers(this, dm_); }

}  // namespace jvr::webadmin
