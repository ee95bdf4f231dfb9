// The main window's actions opening the help texts and the web names.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnHelp() {}
void TfrmMain::OnSchemesForWeb() {}
void TfrmMain::OnTermsForWeb() {}

void TfrmMain::PendHelpWindows() {
  pending_.insert(acHelp);
  pending_.insert(acSchemesForWeb);
  pending_.insert(acTermsForWeb);
}

}  // namespace jvr::webadmin
