/*
 * Prepares the main window tests. For the whole suite, every .sql file of the seed folder runs
 * once, in name order. Each test records the three exchange parameters and the bonus club flag,
 * replaces clients 9101-9199 with five fixed ones, and builds a TdmMain over a settings file in
 * the temporary folder. TearDown releases the data module, deletes the clients with their cards
 * and transactions, and writes the recorded values back. OpenWindow connects through the active
 * scheme; RowOf and ShownTestClients read the window's client query.
 */
#include "tests/admin/yd/main/MainWindowFixture.h"

#include <QDialog>
#include <QLabel>
#include <algorithm>
#include <filesystem>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydadmin::test {

namespace {

// The exchange parameters the window reads; SetUp records each one and TearDown sets it back.
const char* const kParams[] = {"EXPORT_NEW_CLIENT", "PC_SRV_NAME_YD_IN", "PC_SRV_NAME_YD_OUT"};

void DeleteTestClients() {
  // Transactions go first because they are found through the numbers of the clients' cards, and
  // deleting the cards first would leave them unmatched.
  OwnerExecute(
      "delete from yd_transaction where card_num in (select crd_graphnum from yd_card where client_id between 9101 and "
      "9199)");
  OwnerExecute("delete from yd_card where client_id between 9101 and 9199");
  OwnerExecute("delete from yd_client where cln_id between 9101 and 9199");
}

}  // namespace

void MainWindowTest::SetUpTestSuite() {
  auto owner = OwnerSession();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(JVR_SOURCE_DIR "/db/yd/seed")) {
    if (entry.path().extension() == ".sql") files.push_back(entry.path());
  }
  // directory_iterator gives no fixed order, so sorting makes the scripts run by name, e.g.
  // "01_a.sql" before "02_b.sql".
  std::sort(files.begin(), files.end());
  for (const auto& file : files) owner->ExecuteScript(jvr::test::ReadFile(file));
}

void MainWindowTest::SetUp() {
  for (const char* name : kParams)
    params_.emplace_back(name, OwnerValue("select jvr_export_out_pack__get_jvr_param(:p)", {{"p", std::string(name)}}));
  bonusClub_ = OwnerValue("select bonus_club from v_jvr_is_bonus");
  DeleteTestClients();
  // 9101-9103 the centre's (firm in work, private person in work, firm not in work), 9104-9105
  // the loyalty module's (firm in work, private person not in work).
  OwnerExecute(
      "insert into yd_client (cln_id, source, cln_type, cln_name, e_mail, contract_num, note, in_work, jvr_state, "
      "export_to_jvr) values "
      "(9101, 1, 1, 'Тест Альфа', 'alfa@example.ru', 'Д-9101', E'Первая строка\\r\\nвторая строка ', 1, 4, 1), "
      "(9102, 1, 2, 'Тест Бета', '', NULL, NULL, 1, 1, 0), "
      "(9103, 1, 1, 'Тест Гамма', NULL, NULL, NULL, 0, 0, 0), "
      "(9104, 2, 1, 'Тест Дельта', NULL, NULL, NULL, 1, 1, 1), "
      "(9105, 2, 2, 'Тест Эпсилон', NULL, NULL, NULL, 0, 2, 0)");
  dm_ = std::make_unique<TdmMain>(dir_ / "JVRYDAdmin.ini");
  dm_->SetActiveScheme(jvr::test::TestDatabase(jvr::test::Side::YD).schema);
  // Any dialog that no step of the test handles returns answer_ as it stands when the dialog
  // appears, so a test can change it between actions.
  script_.otherwise = [this](QDialog&) { return answer_; };
}

void MainWindowTest::TearDown() {
  comunits::SetSvcBackendFactory({});
  dm_.reset();
  DeleteTestClients();
  for (const auto& [name, value] : params_)
    OwnerExecute("select jvr_export_out_pack__set_jvr_param(:n, :v)", {{"n", name}, {"v", value}});
  // An empty recorded value is written as "0", since an empty string cannot be cast to integer.
  OwnerExecute("update yd_centre_params set bonus_club = CAST(:b AS integer)",
               {{"b", bonusClub_.empty() ? "0" : bonusClub_}});
}

std::unique_ptr<TfrmMain> MainWindowTest::OpenWindow() {
  // A failed connection returns false instead of throwing, and the window is shown only when it
  // has not terminated.
  auto window = comunits::MakeForm<TfrmMain>(nullptr, *dm_, [](TdmMain& dm, QWidget*) {
    try {
      dm.ActiveScheme = dm.GetActiveScheme();
      dm.Connect(AdminParams());
      return true;
    } catch (const std::exception&) {
      return false;
    }
  });
  if (!window->Terminated()) window->show();
  return window;
}

int MainWindowTest::RowOf(const TfrmMain& window, int clientId) {
  const data::DataSet* q = window.ClientsQuery();
  // Without a query the result is -1, the same as for a client the view does not show.
  if (!q) return -1;
  for (int row = 0; row < q->RecordCount(); ++row) {
    if (q->Value(row, q->FieldIndex("CLIENT_ID")).toInt() == clientId) return row;
  }
  return -1;
}

std::vector<int> MainWindowTest::ShownTestClients(const TfrmMain& window) {
  std::vector<int> ids;
  const data::DataSet* q = window.ClientsQuery();
  for (int row = 0; q && row < q->RecordCount(); ++row) {
    const int id = q->Value(row, q->FieldIndex("CLIENT_ID")).toInt();
    // Only the test range is kept, so the seeded clients do not change the list; it is then sorted
    // by id rather than by row.
    if (id >= 9101 && id <= 9199) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace jvr::ydadmin::test
