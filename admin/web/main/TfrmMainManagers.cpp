// The main window's actions opening the managers.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnManagers() {}

void TfrmMain::PendManagersWindows() { pending_.insert(actManager); }

}  // namespace jvr::webadmin
