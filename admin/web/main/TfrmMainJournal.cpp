// The main window's actions opening the events journal and feedback.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnEventsJournal() {}
void TfrmMain::OnFeedbackMessages() {}

void TfrmMain::PendJournalWindows() {
  pending_.insert(acEventsJournal);
  pending_.insert(acFeedbackMessages);
}

}  // namespace jvr::webadmin
