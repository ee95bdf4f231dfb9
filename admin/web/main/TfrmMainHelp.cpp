// The main window's actions opening the help texts and the web names.
#include <string>

#include "ComUnits/data/DataSet.h"
#include "admin/web/DmMain.h"
#include "admin/web/help/WebHelp.h"
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

namespace {

using WebNamesEntry = void (*)(QWidget*, db::Session&, const std::string&, int, bool&);

// Shows a web names window with the flag of the configuration parameter `name` ("1": the portal uses
// the names) and stores the flag back when the window changed it.
void ShowWithUseFlag(QWidget* owner, TdmMain& dm, const char* name, WebNamesEntry show) {
  const bool before = dm.GetConfigParam(name) == "1";
  bool use = before;
  show(owner, dm.Session(), dm.ActiveScheme, dm.LanguageId, use);
  if (use != before) dm.SetConfigParam(name, use ? "1" : "0");
}

}  // namespace

void TfrmMain::OnHelp() {
  dm_.oqHelpType->Close();
  (void)ShowHelpEdit(this, dm_);
}

void TfrmMain::OnSchemesForWeb() { ShowWithUseFlag(this, dm_, "USE_SCHEME_FOR_WEB", &ShowSchemesForWeb); }

void TfrmMain::OnTermsForWeb() { ShowWithUseFlag(this, dm_, "USE_TERMS_FOR_WEB", &ShowTermsForWeb); }

void TfrmMain::PendHelpWindows() {}

}  // namespace jvr::webadmin
