// The main window's actions opening the requests viewer.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnDRRequests() {}

void TfrmMain::PendRequestsWindows() { pending_.insert(acDRRequest); }

}  // namespace jvr::webadmin
