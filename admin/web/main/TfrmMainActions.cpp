// The main window's own actions: the emitent choice, registration of the services here, schema
// change, reconnection and the about box.
#include <QAction>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/web/DmMain.h"
#include "admin/web/SchemeChooserTexts.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/main/EmitentSelect.h"
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::acEmitentPickExecute() {
  const std::optional<int> chosen = ShowSelectEmitent(dm_, AllEmitents, CurrentEmitentId, this);
  if (!chosen || !dm_.oqEmitentSelect->Locate("EMITENT_ID_WEB", {*chosen})) return;
  if (*chosen == CurrentEmitentId) return;
  CurrentEmitentId = *chosen;
  FillStatusBar();
  ApplyCurrentEmitent();
  ApplyFilters();
}

void TfrmMain::actRegisterServicesExecute() { RegisterServicesHere(kWebSide, InstalledServices, vrstrCompRegistered); }

void TfrmMain::actChangeSchemeExecute() {
  // The exit button takes the caption of the window's exit action.
  comunits::ShemaFormTexts texts = WebSchemeChooserTexts();
  texts.ExitCaption = actExit->text().toStdString();
  ChangeScheme(texts);
}

void TfrmMain::actReconnectExecute() { AskAndReconnect(rstrDoRelogin); }

void TfrmMain::CloseLists() { qryClients_->Close(); }

void TfrmMain::actAboutExecute() {
  ShowAbout({.title = rstrAbout,
             .caption = rstrMainCaption,
             .program = "JVR Web Admin",
             .version = Version.empty() ? std::string() : vrstrVersion + " " + Version});
}

}  // namespace jvr::webadmin
