// The main window's actions opening the requests viewer.
#include "admin/web/main/TfrmMain.h"
#include "admin/web/requests/RequestsWindows.h"

namespace jvr::webadmin {

// The requests of the emitent chosen in the main window.
void TfrmMain::OnDRRequests() { (void)ShowDRRequests(this, dm_, CurrentEmitentId); }

}  // namespace jvr::webadmin
