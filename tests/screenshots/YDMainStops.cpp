// The main window of JVRYDAdmin over the private YD database, its client card, the reload dialog
// and the about box; the main window in English.
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ComUnits/Languages.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/main/TfrmClientEdit.h"
#include "admin/yd/main/TfrmMain.h"
#include "admin/yd/main/TfrmReloadTRNDialog.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRYDAdmin";

// The main window's connection: the administration login on the YD test database.
bool ConnectMainWindow(ydadmin::TdmMain& d, QWidget*) {
  db::ConnectParams params = test::TestConnectParams(test::Side::YD);
  const char* user = std::getenv("JVR_YD_ADMIN_USER");
  const char* password = std::getenv("JVR_YD_ADMIN_PASSWORD");
  if (user && *user) params.user = user;
  if (password && *password) params.password = password;
  d.ActiveScheme = test::TestDatabase(test::Side::YD).schema;
  d.Connect(params);
  return true;
}

const AddStop ydMain("ydMain", [](Shooter& s) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  // Both services installed here, so that the exchange settings are offered.
  const std::string units = root + "/units";
  std::filesystem::create_directories(units);
  for (const char* stem : {"JVRYDInSrvc", "JVRYDOutSrvc"}) {
    std::ofstream(units + "/" + stem + ".service")
        << "[Service]\nType=notify\nExecStart=/opt/jvr/exchange/yd/" << stem << " --home /opt/jvr/exchange/yd\n";
  }
  comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
  {
    ydadmin::TdmMain dm(root + "/JVRYDAdmin.ini");
    dm.RegisterMode = true;
    auto window = comunits::MakeForm<ydadmin::TfrmMain>(nullptr, dm, &ConnectMainWindow);
    if (window->Terminated()) throw std::runtime_error("the main window could not connect");
    window->show();
    s.Shoot(*window, kProgram, "frmMain", "TfrmMain over the demo data");
    window->SetFilterChoice({2, 2, 2, 2});
    window->ApplyFilters();
    s.Shoot(*window, kProgram, "frmMain_all", "TfrmMain, every source, type and state");

    data::DataSet& list = *window->ClientsQuery();
    list.First();
    ydadmin::TfrmClientEdit card(window.get());
    card.LoadRow(list);
    s.Shoot(card, kProgram, "frmClientEdit", "TfrmClientEdit (read only)");

    ydadmin::TfrmReloadTRNDialog reload(window.get(), QDate(2026, 3, 15));
    s.Shoot(reload, kProgram, "frmReloadTRNDialog", "TfrmReloadTRNDialog");

    ShootModal(s, kProgram, {"frmAbout"}, QDialog::Accepted, [&] { window->actAboutExecute(); });
    ShootModal(s, kProgram, {"frmMain_reconnect_question"}, QDialog::Rejected, [&] { window->actReconnectExecute(); });
    window->close();
  }
  comunits::SetSvcBackendFactory({});
});

// The main window switched to English in its language menu, over the language files beside the
// built program; the built-in texts again afterwards, for the stops that follow.
const AddStop ydMainEnglish("ydMainEnglish", [](Shooter& s) {
  comunits::TTranslator& translator = comunits::Translator();
  ydadmin::InstallYDAdminVocabulary(translator);
  translator.LoadLanguages("JVRYDAdmin", JVR_YDADMIN_DIR);
  struct Restore {
    ~Restore() {
      comunits::Translator().LoadLanguages("JVRYDAdmin", "/nonexistent");
      comunits::Translator().ResetTexts();
    }
  } restore;
  QTemporaryDir dir;
  ydadmin::TdmMain dm(dir.path().toStdString() + "/JVRYDAdmin.ini");
  auto window = comunits::MakeForm<ydadmin::TfrmMain>(nullptr, dm, &ConnectMainWindow);
  if (window->Terminated()) throw std::runtime_error("the main window could not connect");
  window->show();
  ChooseEnglish(*window->miLanguageSelect);
  s.Shoot(*window, kProgram, "frmMain_english", "TfrmMain in English (JVRYDAdmin_English.ini)");
  window->close();
});

}  // namespace
}  // namespace jvr::tour
