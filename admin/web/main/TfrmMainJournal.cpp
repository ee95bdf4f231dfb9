// The main window's actions opening the events journal and feedback.
#include "admin/web/journal/JournalWindows.h"
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnEventsJournal() { (void)ShowEventsJournal(this, dm_); }
void TfrmMain::OnFeedbackMessages() { (void)ShowFeedbackMessages(this, dm_); }

}  // namespace jvr::webadmin
