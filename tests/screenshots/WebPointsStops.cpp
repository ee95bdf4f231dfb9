// JVRAdmin's service points, transaction types and transaction groups over the demo data of the
// private web database: the two lists of the emitent "Север", the point dialog, the groups with the
// types of the first group, the type chooser, the group name and the delete question.
#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>
#include <memory>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/points/PointsWindows.h"
#include "admin/web/points/TfmPOSUpd.h"
#include "admin/web/points/TfmPOSes.h"
#include "admin/web/points/TfmTransactionGroups.h"
#include "admin/web/points/TfmTrnTypes.h"
#include "admin/web/points/TfmUpdTrnTypeInGroup.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";
constexpr int kDemoEmitent = 9701;

// The phrase translator the main window hands to the transaction groups: the translation window
// of the program over `dm`.
webadmin::PhraseTranslator ProgramTranslator(webadmin::TdmMain& dm) {
  return [&dm](QWidget* owner, int phraseType, int phraseId) {
    webadmin::ShowPhraseTranslate(owner, dm, static_cast<webadmin::PhraseType>(phraseType), phraseId);
  };
}

// The demo data (loading it again adds nothing) and a data module connected as `login`, its lists
// on the demo emitent.
std::unique_ptr<webadmin::TdmMain> DemoDataModule(const QTemporaryDir& dir,
                                                  test::WebLogin login = test::WebLogin::Admin) {
  const auto owner = test::OpenTestSession(test::Side::Web);
  owner->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR) + "/db/web/seed/010_webadmin_demo.sql"));
  // The types and groups of the windows' demo data (020_webadmin_windows_demo.sql), alone.
  owner->ExecuteScript(R"(
UPDATE jvr_web_pos SET isvisible = 0 WHERE emitent_web_id_owner = 9701 AND pos_number = 2;
INSERT INTO jvr_web_trntype (trntype_number, trntype_name, mark) VALUES
  (1, 'Обслуживание', 0), (2, 'Пополнение', 1), (3, 'Списание', 0), (4, 'Возврат', 1), (5, 'Бонус', 1)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_trntype_visible (emitent_web_id, trntype_number, isvisible) VALUES (9701, 5, 0)
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_trntype_group (group_id, group_name) VALUES (9701, 'Расход'), (9702, 'Приход')
ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_trntype_in_group (trntype_number, group_id) VALUES (1, 9701), (3, 9701), (2, 9702)
ON CONFLICT DO NOTHING;
)");
  auto dm = std::make_unique<webadmin::TdmMain>(dir.path().toStdString() + "/JVRAdmin.ini");
  dm->SetActiveScheme(test::TestDatabase(test::Side::Web).schema);
  dm->ActiveScheme = test::TestDatabase(test::Side::Web).schema;
  dm->Connect(test::TestConnectParams(login));
  dm->oqEmitentSelect->SetParam("P_ALL_EMITENT", std::int64_t{1});
  dm->oqEmitentSelect->SetParam("P_MANAGER_ID", std::int64_t{-1});
  dm->oqEmitentSelect->Open();
  (void)dm->oqEmitentSelect->Locate("EMITENT_ID_WEB", {kDemoEmitent});
  for (data::DataSet* list : {dm->oquPOSes, dm->oquTrnTypes}) list->SetParam("emitent_id", std::int64_t{kDemoEmitent});
  return dm;
}

// The transaction groups of the demo emitent on `dm`'s session, the groups in use, shown.
std::unique_ptr<webadmin::TfmTransactionGroups> GroupsWindow(webadmin::TdmMain& dm) {
  auto groups = comunits::MakeForm<webadmin::TfmTransactionGroups>(nullptr, QString::fromStdString(dm.ActiveScheme),
                                                                   &dm.Session(), dm.LanguageId, ProgramTranslator(dm));
  groups->cbUseTrnGroups->setChecked(true);
  groups->show();
  groups->RefreshGroups(9701);
  return groups;
}

// The points window of the demo emitent on `dm`'s list, with the rights of `login`, its list open.
std::unique_ptr<webadmin::TfmPOSes> PointsWindow(webadmin::TdmMain& dm, const std::string& login) {
  auto points = comunits::MakeForm<webadmin::TfmPOSes>(nullptr, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                                       dm.oquPOSes, webadmin::PointsRightsOf(login));
  points->OpenList();
  return points;
}

const AddStop webPoints("webPoints", [](Shooter& s) {
  QTemporaryDir dir;
  auto dm = DemoDataModule(dir);
  const QString schema = QString::fromStdString(dm->ActiveScheme);
  {
    auto points = PointsWindow(*dm, dm->ConnectedUser);
    dm->oquPOSes->SetRecNo(2);
    s.Shoot(*points, kProgram, "fmPOSes", "TfmPOSes: точки обслуживания эмитента");
    ShootModal(s, kProgram, {"fmPOSUpd"}, QDialog::Rejected, [&] { points->acUpdPOS->trigger(); });
    auto readOnly = PointsWindow(*dm, "JVR_OPERATOR");
    s.Shoot(*readOnly, kProgram, "fmPOSes_operator", "TfmPOSes: как его видит оператор");
  }
  {
    auto types = comunits::MakeForm<webadmin::TfmTrnTypes>(nullptr, schema, &dm->Session(), dm->oquTrnTypes,
                                                           webadmin::PointsRightsOf(dm->ConnectedUser));
    types->OpenList();
    s.Shoot(*types, kProgram, "fmTrnTypes", "TfmTrnTypes: типы транзакций эмитента");
  }
  {
    auto groups = GroupsWindow(*dm);
    s.Shoot(*groups, kProgram, "fmTransactionGroups", "TfmTransactionGroups: группы и типы первой группы");
    ShootModal(s, kProgram, {"fmUpdTrnTypeInGroup"}, QDialog::Rejected, [&] { groups->acChangeTypes->trigger(); });
    ShootModal(s, kProgram, {"fmTransactionGroups_name"}, QDialog::Rejected, [&] { groups->acAddGroup->trigger(); });
    ShootModal(s, kProgram, {"fmTransactionGroups_delete"}, QDialog::Rejected,
               [&] { groups->acDeleteGroup->trigger(); });
    groups->close();
  }
  {
    // The operator is shown the groups too.
    QTemporaryDir operatorDir;
    auto operatorDm = DemoDataModule(operatorDir, test::WebLogin::Operator);
    auto groups = GroupsWindow(*operatorDm);
    s.Shoot(*groups, kProgram, "fmTransactionGroups_operator", "TfmTransactionGroups: как их видит оператор");
    groups->close();
  }
});

// The points and the transaction groups in English, their tool bars' captions in the other
// language's lengths.
const AddStop webPointsEnglish("webPointsEnglish", [](Shooter& s) {
  InEnglish(&webadmin::InstallWebAdminVocabulary, "JVRAdmin", JVR_WEBADMIN_DIR, [&] {
    QTemporaryDir dir;
    auto dm = DemoDataModule(dir);
    auto points = PointsWindow(*dm, dm->ConnectedUser);
    s.Shoot(*points, kProgram, "fmPOSes_english", "TfmPOSes in English (JVRAdmin_English.ini)");
    auto groups = GroupsWindow(*dm);
    s.Shoot(*groups, kProgram, "fmTransactionGroups_english", "TfmTransactionGroups in English");
    groups->close();
  });
});

}  // namespace
}  // namespace jvr::tour
