// JVRAdmin's managers window over the demo managers, its login dialog in both modes and the choice
// of emitents to assign.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/managers/TfmManager.h"
#include "admin/web/managers/TfmManagerEdit.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

// Loads the first web demo seed as the owner and connects a data module as the administrator. It
// then shoots the managers window with the demo manager selected, followed by three of its
// dialogs, each closed with Rejected.
constexpr const char* kProgram = "JVRAdmin";
constexpr int kDemoManager = 9702;

const AddStop webManagers("webManagers", [](Shooter& s) {
  test::OpenTestSession(test::Side::Web)
      ->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/010_webadmin_demo.sql")));
  QTemporaryDir dir;
  webadmin::TdmMain dm(dir.path().toStdString() + "/JVRAdmin.ini");
  dm.SetActiveScheme(test::TestDatabase(test::Side::Web).schema);
  // The scheme setter and the public field both receive the test schema before the module
  // connects.
  dm.ActiveScheme = test::TestDatabase(test::Side::Web).schema;
  dm.Connect(test::TestConnectParams(test::WebLogin::Admin));
  // The window shares the data module's session and schema instead of opening its own.
  auto window =
      comunits::MakeForm<webadmin::TfmManager>(nullptr, QString::fromStdString(dm.ActiveScheme), &dm.Session());
  window->OpenLists();
  // The demo manager becomes the current row, so the later actions start from that row.
  window->qryManagers->Locate("MANAGER_ID", {kDemoManager});
  s.Shoot(*window, kProgram, "fmManager", "TfmManager: региональные администраторы и их эмитенты");
  ShootModal(s, kProgram, {"fmManagerEdit"}, QDialog::Rejected, [&] { window->actAddManager->trigger(); });
  ShootModal(s, kProgram, {"fmManagerEdit_password"}, QDialog::Rejected, [&] { window->actEditPassword->trigger(); });
  ShootModal(s, kProgram, {"fmSelectEmForManager"}, QDialog::Rejected, [&] { window->actAddEmitent->trigger(); });
});

}  // namespace
}  // namespace jvr::tour
