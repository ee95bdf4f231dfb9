// JVRAdmin's help texts, phrase translations and web names over the demo data of the private web
// database: the help list and its item editor (a portal's own item and an administrator's), the
// delete question, the translations of a transaction group with their text dialog, and the web
// names of the schemes and the terms.
#include <QComboBox>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/TfmSchemesForWeb.h"
#include "admin/web/help/TfmTermsForWeb.h"
#include "admin/web/help/TfrmHelpEdit.h"
#include "admin/web/help/TfrmHelpTypeEdit.h"
#include "admin/web/help/TfrmPhraseTranslate.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

// The demo clients, then the part of the other windows' demo data these windows show: the
// transaction types and groups, the terms, the schemes, their phrases and the help items.
void LoadDemoData() {
  const auto owner = test::OpenTestSession(test::Side::Web);
  owner->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR) + "/db/web/seed/010_webadmin_demo.sql"));
  const std::string windows =
      test::ReadFile(std::string(JVR_SOURCE_DIR) + "/db/web/seed/020_webadmin_windows_demo.sql");
  const std::size_t begin = windows.find("INSERT INTO jvr_web_trntype (");
  const std::size_t end = windows.find("INSERT INTO jvr_web_feedback_type (");
  if (begin == std::string::npos || end == std::string::npos || end < begin) {
    throw std::runtime_error("020_webadmin_windows_demo.sql no longer holds the help items where expected");
  }
  owner->ExecuteScript("SET client_encoding = 'UTF8';\n" + windows.substr(begin, end - begin));
}

// A data module connected as the administrator, its ini file in `dir`.
std::unique_ptr<webadmin::TdmMain> AdminDataModule(const QTemporaryDir& dir) {
  auto dm = std::make_unique<webadmin::TdmMain>(dir.path().toStdString() + "/JVRAdmin.ini");
  dm->SetActiveScheme(test::TestDatabase(test::Side::Web).schema);
  dm->ActiveScheme = test::TestDatabase(test::Side::Web).schema;
  dm->Connect(test::TestConnectParams(test::WebLogin::Admin));
  return dm;
}

const AddStop webHelp("webHelp", [](Shooter& s) {
  LoadDemoData();
  QTemporaryDir dir;
  auto module = AdminDataModule(dir);
  webadmin::TdmMain& dm = *module;

  auto help = comunits::MakeForm<webadmin::TfrmHelpEdit>(nullptr, dm);
  help->LoadLists();
  dm.oqHelpType->First();
  s.Shoot(*help, kProgram, "frmHelpEdit", "TfrmHelpEdit: the portal's help items in Russian");
  ShootModal(s, kProgram, {"frmHelpTypeEdit_shipped"}, 0, [&] { help->acEdit->trigger(); });
  if (dm.oqHelpType->Locate("JVR_HELP_ID", {10000})) {
    ShootModal(s, kProgram, {"frmHelpTypeEdit"}, 0, [&] { help->acEdit->trigger(); });
    ShootModal(s, kProgram, {"frmHelpEdit_delete"}, 2, [&] { help->acDelete->trigger(); });
  }
  auto empty = comunits::MakeForm<webadmin::TfrmHelpTypeEdit>(nullptr);
  empty->SetItem({}, false);
  s.Shoot(*empty, kProgram, "frmHelpTypeEdit_new", "TfrmHelpTypeEdit: a new item (OK waits for a name and a module)");

  const QString schema = QString::fromStdString(dm.ActiveScheme);
  auto translate = comunits::MakeForm<webadmin::TfrmPhraseTranslate>(nullptr, schema, &dm.Session(),
                                                                     webadmin::PhraseType::TransactionGroup, 9701);
  translate->OpenList();
  s.Shoot(*translate, kProgram, "frmPhraseTranslate", "TfrmPhraseTranslate: the names of a transaction group");
  translate->OraQuery1->Locate("LNG_ID", {9});
  ShootModal(s, kProgram, {"frmPhraseTranslate_edit"}, 2, [&] { translate->acEditTranslation->trigger(); });

  auto schemes = comunits::MakeForm<webadmin::TfmSchemesForWeb>(nullptr, schema, &dm.Session(), dm.LanguageId);
  schemes->LoadLists();
  s.Shoot(*schemes, kProgram, "fmSchemesForWeb", "TfmSchemesForWeb: the schemes' names in Russian");
  schemes->cbWebLangs->setCurrentIndex(schemes->cbWebLangs->findData(9));
  s.Shoot(*schemes, kProgram, "fmSchemesForWeb_english", "TfmSchemesForWeb: the same in English");
  ShootModal(s, kProgram, {"fmSchemesForWeb_edit"}, 2, [&] { schemes->acChange->trigger(); });

  auto terms = comunits::MakeForm<webadmin::TfmTermsForWeb>(nullptr, schema, &dm.Session(), dm.LanguageId);
  terms->LoadLists();
  s.Shoot(*terms, kProgram, "fmTermsForWeb", "TfmTermsForWeb: the terms' names in Russian");
  ShootModal(s, kProgram, {"fmTermsForWeb_edit"}, 2, [&] { terms->acChange->trigger(); });
});

// The help list in English, whose tool bar holds the longest captions of the group.
const AddStop webHelpEnglish("webHelpEnglish", [](Shooter& s) {
  InEnglish(&webadmin::InstallWebAdminVocabulary, "JVRAdmin", JVR_WEBADMIN_DIR, [&] {
    QTemporaryDir dir;
    auto dm = AdminDataModule(dir);
    auto help = comunits::MakeForm<webadmin::TfrmHelpEdit>(nullptr, *dm);
    help->LoadLists();
    s.Shoot(*help, kProgram, "frmHelpEdit_english", "TfrmHelpEdit in English (JVRAdmin_English.ini)");
  });
});

}  // namespace
}  // namespace jvr::tour
