// The export client list of JVRYDAdmin over the YD test database: demo clients sent to the web,
// added inside a unit of work that is rolled back afterwards, so nothing stays behind.
#include <QAbstractButton>

#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/yd/exportlist/TfrmExportClientList.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRYDAdmin";

const AddStop exportClientList("exportClientList", [](Shooter& s) {
  // A session on the YD test database; all the inserts below go through it.
  const auto session = test::OpenTestSession(test::Side::YD);
  const std::string schema = test::TestDatabase(test::Side::YD).schema;
  // Opened before the inserts, so the rollback on the last line takes the five demo clients away
  // again.
  db::UnitOfWork demo(*session);  // never committed
  // Five clients with ids 993901 to 993905: three of source 1 and two of source 2, with
  // export_to_jvr set to 1 for two of them.
  session->ExecuteScript(
      "INSERT INTO yd_client (cln_id, source, cln_type, cln_name, e_mail, contract_num, jvr_state, export_to_jvr) "
      "VALUES (993901, 1, 1, 'ООО \"Вектор\"', 'info@vector.example', 'Д-21/26', 1, 0),"
      " (993902, 1, 2, 'Сидоров Пётр Алексеевич', 'sidorov@example.org', NULL, 1, 1),"
      " (993903, 1, 1, 'АО \"Северный путь\"', 'office@sever.example', 'Д-07/26', 1, 0),"
      " (993904, 2, 1, 'ООО \"Лояльность\"', 'club@loyal.example', NULL, 1, 1),"
      " (993905, 2, 2, 'Кузнецова Мария', 'maria@example.org', NULL, 1, 0)");
  {
    // The last argument is false here and true for the bonus-club form below, which opens its list
    // with false instead of true.
    auto form = comunits::MakeForm<ydadmin::TfrmExportClientList>(nullptr, QString::fromStdString(schema),
                                                                  session.get(), false);
    form->OpenClientList(true);
    form->FormShow();
    s.Shoot(*form, kProgram, "frmExportClientList", "TfrmExportClientList, YD and TQN clients");
    // Clicking the "not selected" radio item changes which clients the list shows.
    form->rgChecks->Item(ydadmin::chNotSelected)->click();
    s.Shoot(*form, kProgram, "frmExportClientList_notSelected", "TfrmExportClientList, not selected clients");
  }
  {
    auto form =
        comunits::MakeForm<ydadmin::TfrmExportClientList>(nullptr, QString::fromStdString(schema), session.get(), true);
    form->OpenClientList(false);
    form->FormShow();
    s.Shoot(*form, kProgram, "frmExportClientList_bonusClub", "TfrmExportClientList, bonus-club database");
  }
  // Runs after both forms have been destroyed in their scopes, so no form is still showing rows
  // that are being removed.
  demo.Rollback();
});

}  // namespace
}  // namespace jvr::tour
