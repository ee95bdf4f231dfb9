/*
 * Builds and removes the database rows the client-list tests read, and opens the client list the
 * way the main window reads it. InsertTestClients calls DeleteTestClients first, then inserts
 * three emitents, seven clients, one bonus card and a manager bound to the first two emitents.
 * ClientListTest's SetUp and TearDown wrap each test in these two calls. OpenClientList keeps its
 * session in session_ because the data set it returns is only handed a raw pointer to that
 * session.
 */
#include "tests/admin/web/main/ClientListFixture.h"

#include "ComUnits/data/DataSet.h"
#include "admin/web/main/ClientList.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webadmin::test {

void DeleteTestClients() {
  // Logins and cards, which refer to a client, go before the clients, and the clients go before
  // their emitents. The range 979101 to 979399 covers every test client of all three emitents.
  OwnerExecute("delete from jvr_web_manager where manager_id = 979101");
  OwnerExecute("delete from jvr_web_login where client_web_id between 979101 and 979399");
  OwnerExecute("delete from jvr_web_card where client_web_id between 979101 and 979399");
  OwnerExecute("delete from jvr_web_client where client_web_id between 979101 and 979399");
  OwnerExecute("delete from jvr_emitent where emitent_id_web between 9791 and 9793");
}

void InsertTestClients() {
  // Leftovers from an interrupted run are cleared first, so the fixed ids can be inserted again.
  DeleteTestClients();
  // 9791 is the test's own emitent and has branch 3. 9792's name holds escaped guillemets. No test
  // manager is bound to 9793.
  OwnerExecute(
      "insert into jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner, "
      "emitent_name, isvisible, emit_type_change) values (9791, 9791, 3, 9791, 3, 'Тест-эмитент', 1, 0), "
      "(9792, 9792, 0, 9792, 0, 'Тест-эмитент \\u00ABВторой\\u00BB', 1, 1), "
      "(9793, 9793, 0, 9793, 0, 'Чужой эмитент', 1, 0)");
  OwnerExecute(
      "insert into jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, is_tqn, "
      "client_name, email) values "
      "(979101, 9791, 1, 1, 0, 'Тест Альфа', 'alfa@example.invalid'), "
      "(979102, 9791, 2, 2, 0, 'Тест Бета', 'beta@example.invalid'), "
      "(979103, 9791, 3, 1, 1, 'Тест Гамма', NULL), "
      "(979104, 9791, 4, 2, 1, 'Тест Дельта', 'delta@example.invalid'), "
      "(979105, 9791, 5, 1, 0, 'Тест Эпсилон', 'eps@example.invalid'), "
      "(979201, 9792, 21, 1, 0, 'Второй Альфа', NULL), (979301, 9793, 31, 1, 0, 'Чужой Альфа', NULL)");
  // This is the only card. Its bonus_exists = 1 makes 979105 the bonus client that every filter
  // hides.
  OwnerExecute(
      "insert into jvr_web_card (card_num, client_web_id, emitent_web_id, card_state, card_holder, bonus_exists) "
      "values ('7897910000000051', 979105, 9791, 1, 'Бонусный', 1)");
  // A regional administrator of the first two emitents.
  OwnerExecute(
      "insert into jvr_web_manager (manager_id, manager_name, password_hash) "
      "values (979101, 'Тест-регион', jvr_utils__manager_password_hash('Test-2026'))");
  // Only 9791 and 9792 are bound to the manager, so 9793 stays outside his emitents.
  OwnerExecute(
      "insert into jvr_web_manager_emitent (manager_id, emitent_id_web) values (979101, 9791), (979101, 9792)");
}

void ClientListTest::SetUp() { InsertTestClients(); }

void ClientListTest::TearDown() {
  session_.reset();
  DeleteTestClients();
}

// Rows outside the test id range are skipped, so other data in the shared schema cannot change the
// comparisons. The rows are walked as the data set reports them, which means an active filter
// applies.
std::vector<int> ClientListTest::ShownClients(const data::DataSet& clients) {
  std::vector<int> ids;
  const int id = clients.FieldIndex("WBC_ID");
  for (int row = 0; row < clients.RecordCount(); ++row) {
    const int value = clients.Value(row, id).toInt();
    if (value >= 979101 && value <= 979399) ids.push_back(value);
  }
  return ids;
}

std::unique_ptr<data::DataSet> ClientListTest::OpenClientList(WebLogin login) {
  // Each call makes a new session for `login` and replaces the one kept before.
  session_ = std::make_unique<db::Session>(LoginParams(login));
  session_->Connect();
  auto clients = std::make_unique<data::DataSet>();
  SetUpClientList(*clients);
  clients->SetSession(session_.get());
  // The "shema" macro puts the web test database's schema into the list's query.
  clients->SetMacro("shema", QString::fromStdString(jvr::test::TestDatabase(jvr::test::Side::Web).schema));
  // With kEmitent (9791) as the parameter, only that emitent's five clients come back.
  clients->SetParam("emitent_id", std::int64_t{kEmitent});
  clients->Open();
  return clients;
}

}  // namespace jvr::webadmin::test
