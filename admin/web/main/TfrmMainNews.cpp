// The main window's actions opening the news and subscriber groups.
#include "admin/web/main/TfrmMain.h"
#include "admin/web/news/NewsWindows.h"

namespace jvr::webadmin {

void TfrmMain::OnNews() { ShowNews(this, dm_); }
void TfrmMain::OnNewsGroups() { ShowSubscriberGroups(this, dm_); }

}  // namespace jvr::webadmin
