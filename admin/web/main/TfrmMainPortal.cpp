// The main window's actions opening the portal settings.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnSettings() {}

void TfrmMain::PendPortalWindows() { pending_.insert(acSettings); }

}  // namespace jvr::webadmin
