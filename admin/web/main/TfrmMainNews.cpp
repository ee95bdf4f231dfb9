// The main window's actions opening the news and subscriber groups.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnNews() {}
void TfrmMain::OnNewsGroups() {}

void TfrmMain::PendNewsWindows() {
  pending_.insert(actShowNews);
  pending_.insert(actShowEditGroupForNews);
}

}  // namespace jvr::webadmin
