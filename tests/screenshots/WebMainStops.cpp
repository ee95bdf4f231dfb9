// The main window of JVRAdmin over the web demo data with each of its detail panels, the emitent
// choice and the about box; the main window in English.
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ComUnits/Languages.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/main/TfrmMain.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";
// The demo emitent "Север", whose clients have logins, visits and subscriptions.
constexpr int kDemoEmitent = 9701;

// The main window's connection: the administration login on the web test database.
bool ConnectMainWindow(webadmin::TdmMain& d, QWidget*) {
  d.ActiveScheme = test::TestDatabase(test::Side::Web).schema;
  d.Connect(test::TestConnectParams(test::WebLogin::Admin));
  return true;
}

std::unique_ptr<webadmin::TfrmMain> OpenMainWindow(webadmin::TdmMain& dm) {
  dm.SetActiveScheme(test::TestDatabase(test::Side::Web).schema);
  dm.SetLastSelectedEmitent(kDemoEmitent);
  auto window = comunits::MakeForm<webadmin::TfrmMain>(nullptr, dm, &ConnectMainWindow);
  if (window->Terminated()) throw std::runtime_error("the main window could not connect");
  window->show();
  if (window->Terminated()) throw std::runtime_error("the main window's start-up failed");
  return window;
}

const AddStop webMain("webMain", [](Shooter& s) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  // Both services installed here, so that the exchange settings are offered.
  const std::string units = root + "/units";
  std::filesystem::create_directories(units);
  for (const char* stem : {"JVRWebInSrvc", "JVRWebOutSrvc"}) {
    std::ofstream(units + "/" + stem + ".service")
        << "[Service]\nType=notify\nExecStart=/opt/jvr/exchange/web/" << stem << " --home /opt/jvr/exchange/web\n";
  }
  comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
  {
    webadmin::TdmMain dm(root + "/JVRAdmin.ini");
    dm.RegisterMode = true;
    auto window = OpenMainWindow(dm);
    s.Shoot(*window, kProgram, "frmMain", "TfrmMain over the demo data");
    window->Clients().First();
    window->actShowLogins->trigger();
    s.Shoot(*window, kProgram, "frmMain_logins", "TfrmMain with the client's logins");
    window->actShowJournal->trigger();
    s.Shoot(*window, kProgram, "frmMain_journal", "TfrmMain with the client's visit journal");
    if (window->actShowDescribes->isVisible()) {
      window->actShowDescribes->trigger();
      s.Shoot(*window, kProgram, "frmMain_describes", "TfrmMain with the client's subscriptions");
    }
    window->actHideDetail->trigger();
    ShootModal(s, kProgram, {"frmSelectEmitent"}, QDialog::Rejected, [&] { window->btnSelectEmitent->click(); });
    ShootModal(s, kProgram, {"frmAbout"}, QDialog::Accepted, [&] { window->actAboutExecute(); });
    ShootModal(s, kProgram, {"frmMain_reconnect_question"}, QDialog::Rejected, [&] { window->actReconnectExecute(); });
    window->close();
  }
  comunits::SetSvcBackendFactory({});
});

// The main window switched to English in its language menu, over the language files beside the
// built program, started with "/register"; the built-in texts again afterwards, for the stops that
// follow.
const AddStop webMainEnglish("webMainEnglish", [](Shooter& s) {
  InEnglish(&webadmin::InstallWebAdminVocabulary, "JVRAdmin", JVR_WEBADMIN_DIR, [&] {
    QTemporaryDir dir;
    webadmin::TdmMain dm(dir.path().toStdString() + "/JVRAdmin.ini");
    dm.RegisterMode = true;  // every action of the client bar shown
    auto window = OpenMainWindow(dm);
    ChooseEnglish(*window->miLanguageSelect);
    window->actShowLogins->trigger();
    s.Shoot(*window, kProgram, "frmMain_english", "TfrmMain in English (JVRAdmin_English.ini)");
    window->close();
  });
});

}  // namespace
}  // namespace jvr::tour
