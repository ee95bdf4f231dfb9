// JVRAdmin's login windows (the plain one; the regional one connected, with and without its
// connection panel) and its schema chooser.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/ConnectDialog.h"
#include "ComUnits/forms/ShemaForm.h"
#include "admin/web/DmMain.h"
#include "admin/web/SchemeChooserTexts.h"
#include "admin/web/login/TfmNormalConnect.h"
#include "admin/web/login/TfmRegionConnect.h"
#include "platform/text/IniFile.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

// The program's name, under which every shot of this stop is filed.
constexpr const char* kProgram = "JVRAdmin";

// A login dialog of the program for the test database's schema, connecting as the data module does.
comunits::LoginDialog Dialog(webadmin::TdmMain& dm) {
  // Builds the login dialog the way the program does: the caption comes from the data module for
  // its active scheme, and the server list holds two names.
  comunits::LoginDialog dialog;
  dialog.Caption = dm.LoginCaption(dm.ActiveScheme);
  dialog.ServerList = {"jvr_web", "jvr_web_reserve"};
  // The callback holds `dm` by reference, so a dialog from here may only be used while that data
  // module lives; the bool argument is ignored.
  dialog.OnConnect = [&dm](const db::ConnectParams& params, bool) { dm.Connect(params); };
  return dialog;
}

const AddStop webStart("webStart", [](Shooter& s) {
  // The data module's ini file lives in this temporary folder, so the stop neither reads nor
  // writes any settings but its own, and the folder goes away at the end.
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  webadmin::TdmMain dm(root + "/JVRAdmin.ini");
  dm.ActiveScheme = test::TestDatabase(test::Side::Web).schema;
  dm.SetActiveScheme(dm.ActiveScheme);
  // The manager login gives the server name here and, further on, the password typed into the
  // regional window.
  const db::ConnectParams manager = test::TestConnectParams(test::WebLogin::Manager);
  dm.SetServerName(manager.server);
  {
    // The dialog is declared before the window that points to it, so it is destroyed after that
    // window.
    comunits::LoginDialog dialog = Dialog(dm);
    webadmin::TfmNormalConnect window(dm);
    window.SetConnectDialog(&dialog);
    s.Shoot(window, kProgram, "fmNormalConnect", "TfmNormalConnect");
  }
  {
    comunits::LoginDialog dialog = Dialog(dm);
    webadmin::TfmRegionConnect window(dm);
    window.SetConnectDialog(&dialog);
    window.show();
    s.Shoot(window, kProgram, "fmRegionConnect_unconnected", "TfmRegionConnect before the connection");
    window.edPassword->setText(QString::fromStdString(manager.password));
    // Connects with the typed manager password, so the next shot shows the connected window.
    window.DoConnect(false);
    s.Shoot(window, kProgram, "fmRegionConnect", "TfmRegionConnect connected, the manager to choose");
    window.ToggleConnectPanel();
    s.Shoot(window, kProgram, "fmRegionConnect_setup", "TfmRegionConnect with its connection panel");
    // Ends the session that DoConnect opened before the regional window's scope closes.
    dm.DisconnectSession();
  }
  // The schema chooser is opened on the data module's ini file and answered OK; its result is
  // discarded.
  ShootModal(s, kProgram, {"frmShemaForm"}, comunits::mrOk,
             [&] { (void)comunits::ShowShemaForm(dm.IniFileName().string(), webadmin::WebSchemeChooserTexts()); });
});

}  // namespace
}  // namespace jvr::tour
