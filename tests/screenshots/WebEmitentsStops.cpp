// The emitent settings of JVRAdmin over the web demo data: the list, its two dialogs, the
// visibility of new points, the unload and download order and the emitent selection; the list in
// English.
#include <QAction>
#include <QDialog>
#include <QTemporaryDir>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/EmitentsCalls.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/emitents/TfrmEmitentSelect.h"
#include "admin/web/emitents/TfrmOrderDownload.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";
// The demo emitent "Юг", whose point list holds the points of its filial.
constexpr int kDemoOwner = 9702;

// The administration login on the web test database, the emitent list open at the demo owner.
void Connect(webadmin::TdmMain& dm) {
  dm.SetActiveScheme(test::TestDatabase(test::Side::Web).schema);
  dm.ActiveScheme = test::TestDatabase(test::Side::Web).schema;
  dm.Connect(test::TestConnectParams(test::WebLogin::Admin));
  data::DataSet& emitents = *dm.oqEmitentSelect;
  emitents.Open();
  (void)emitents.Locate("EMITENT_ID_WEB", {kDemoOwner});
}

const AddStop webEmitents("webEmitents", [](Shooter& s) {
  QTemporaryDir dir;
  webadmin::TdmMain dm(dir.path().toStdString() + "/JVRAdmin.ini");
  Connect(dm);

  auto window = comunits::MakeForm<webadmin::TfrmEmitentSelect>(nullptr, dm);
  s.Shoot(*window, kProgram, "frmEmitentSelect", "TfrmEmitentSelect over the demo emitents");
  ShootModal(s, kProgram, {"frmEditEmitChangeParams"}, QDialog::Rejected,
             [&] { window->acEmitentEditParams->trigger(); });
  ShootModal(s, kProgram, {"frmEditBillingSettings"}, QDialog::Rejected,
             [&] { window->actBillingSettingsEdit->trigger(); });
  ShootModal(s, kProgram, {"frmSelectEmitentPos"}, QDialog::Accepted,
             [&] { webadmin::ShowEmitentPosVisibility(nullptr, dm); });
  ShootModal(s, kProgram, {"frmOrderUnload"}, QDialog::Rejected, [&] { window->actOrderUpdate->trigger(); });
  ShootModal(s, kProgram, {"frmOrderDownload"}, QDialog::Rejected, [&] { window->acOrderDownload->trigger(); });

  // The download order with a priority group in front, and the selection of its emitents.
  webadmin::DownloadOrder order(webadmin::ReadDownloadOrder(dm.Session()));
  if (order.Groups().size() == 1) (void)order.AddPriority();
  auto download = comunits::MakeForm<webadmin::TfrmOrderDownload>(nullptr, dm.Session(), order);
  download->ChooseGroup(order.Groups().front());
  s.Shoot(*download, kProgram, "frmOrderDownload_priority", "TfrmOrderDownload with a priority group");
  ShootModal(s, kProgram, {"frmEmitentSelection"}, QDialog::Rejected, [&] { download->AddEmitent(); });
});

// The list in English, over the language file beside the built program.
const AddStop webEmitentsEnglish("webEmitentsEnglish", [](Shooter& s) {
  InEnglish(&webadmin::InstallWebAdminVocabulary, "JVRAdmin", JVR_WEBADMIN_DIR, [&] {
    QTemporaryDir dir;
    webadmin::TdmMain dm(dir.path().toStdString() + "/JVRAdmin.ini");
    Connect(dm);
    auto window = comunits::MakeForm<webadmin::TfrmEmitentSelect>(nullptr, dm);
    s.Shoot(*window, kProgram, "frmEmitentSelect_english", "TfrmEmitentSelect in English (JVRAdmin_English.ini)");
  });
});

}  // namespace
}  // namespace jvr::tour
