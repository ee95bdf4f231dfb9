// The main window's actions opening the help texts and the web names.
#include "ComUnits/data/DataSet.h"
#include "admin/web/DmMain.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnHelp() {
  dm_.oqHelpType->Close();
  (void)ShowHelpEdit(this, dm_);
}

void TfrmMain::OnSchemesForWeb() { ShowSchemesForWeb(this, dm_); }

void TfrmMain::OnTermsForWeb() { ShowTermsForWeb(this, dm_); }

}  // namespace jvr::webadmin
