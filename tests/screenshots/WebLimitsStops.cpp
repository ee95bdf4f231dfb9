// JVRAdmin's greatest limits over the demo services: the emitent's, one client's (the rows that show
// the emitent's values grey) and the dialog of one service.
#include <QAction>
#include <QDialog>
#include <QTemporaryDir>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/limits/TfrmLimitsEdit.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";
constexpr int kDemoEmitent = 9701;
constexpr int kDemoClient = 970001;

const AddStop webLimits("webLimits", [](Shooter& s) {
  {
    // The demo clients, then of the other windows' demo only its head: the services with their
    // greatest limits and the demo client's own.
    const std::string seeds = JVR_SOURCE_DIR "/db/web/seed/";
    auto owner = test::OpenTestSession(test::Side::Web);
    owner->ExecuteScript(test::ReadFile(seeds + "010_webadmin_demo.sql"));
    const std::string windows = test::ReadFile(seeds + "020_webadmin_windows_demo.sql");
    const auto end = windows.find("\nUPDATE jvr_web_pos");
    if (end == std::string::npos) throw std::runtime_error("the demo services are not at the head of their seed");
    owner->ExecuteScript(windows.substr(0, end));
  }
  QTemporaryDir dir;
  webadmin::TdmMain dm(dir.path().toStdString() + "/JVRAdmin.ini");
  dm.SetActiveScheme(test::TestDatabase(test::Side::Web).schema);
  dm.ActiveScheme = test::TestDatabase(test::Side::Web).schema;
  dm.Connect(test::TestConnectParams(test::WebLogin::Admin));
  {
    auto window =
        comunits::MakeForm<webadmin::TfrmLimitsEdit>(nullptr, dm, webadmin::LimitsMode::Emitent, kDemoEmitent);
    window->OpenRows();
    s.Shoot(*window, kProgram, "frmLimitsEdit_emitent", "TfrmLimitsEdit: максимальные значения лимитов эмитента");
    window->qryLimits->First();
    ShootModal(s, kProgram, {"frmLimitEdit_money"}, QDialog::Rejected, [&] { window->actEditMaxLimit->trigger(); });
    window->qryLimits->Next();
    ShootModal(s, kProgram, {"frmLimitEdit_fuel"}, QDialog::Rejected, [&] { window->actEditMaxLimit->trigger(); });
  }
  {
    auto window = comunits::MakeForm<webadmin::TfrmLimitsEdit>(nullptr, dm, webadmin::LimitsMode::Client, kDemoClient);
    window->OpenRows();
    window->qryLimits->Last();
    s.Shoot(*window, kProgram, "frmLimitsEdit_client",
            "TfrmLimitsEdit: лимиты клиента, строки со значениями эмитента серые");
  }
});

}  // namespace
}  // namespace jvr::tour
