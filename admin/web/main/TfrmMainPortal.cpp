// The main window's action opening the portal settings.
#include "admin/web/DmMain.h"
#include "admin/web/main/TfrmMain.h"
#include "admin/web/portal/PortalWindows.h"

namespace jvr::webadmin {

void TfrmMain::OnSettings() {
  // The client list shows report names by SHOW_REPORT_NAME: read again on the same client.
  if (ShowPortalSettings(this, dm_)) ReopenClients();
}

}  // namespace jvr::webadmin
