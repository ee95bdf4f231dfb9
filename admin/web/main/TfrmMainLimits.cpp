// The main window's actions opening the greatest limits of the current client.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnEditMaxLimits() {}

void TfrmMain::PendLimitsWindows() { pending_.insert(actEditMaxLimits); }

}  // namespace jvr::webadmin
