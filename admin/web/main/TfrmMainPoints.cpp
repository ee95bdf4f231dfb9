// The main window's actions opening the service points and transaction types.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnPOSes() {}
void TfrmMain::OnTrnTypes() {}
void TfrmMain::OnTrnTypeGroups() {}

void TfrmMain::PendPointsWindows() {
  pending_.insert(acPOSes);
  pending_.insert(acTrnTypes);
  pending_.insert(acTrnTypeGroup);
}

}  // namespace jvr::webadmin
