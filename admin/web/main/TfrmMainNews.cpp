// The main window's actions opening the news and subscriber groups.
#include "admin/web/main/TfrmMain.h"
#include "admin/web/news/NewsWindows.h"

namespace jvr::webadmin {

void TfrmMain::OnNews() { ShowNews(dm_, this); }
void TfrmMain::OnNewsGroups() { ShowSubscriberGroups(dm_, this); }

}  // namespace jvr::webadmin
