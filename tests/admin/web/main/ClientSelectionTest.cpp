// The client list as the main window reads it, its filters, check marks, the count of checked
// clients and the invitation list, over the private web database.
#include <gtest/gtest.h>

#include "ComUnits/data/DataSet.h"
#include "admin/web/main/ClientFilter.h"
#include "admin/web/main/ClientSelection.h"
#include "admin/web/main/InvitationEntries.h"
#include "tests/admin/web/main/ClientListFixture.h"

namespace jvr::webadmin::test {
namespace {

// The filter is switched off while its text is replaced and then switched on again, so the new
// text is the one that takes effect.
void ApplyFilter(data::DataSet& clients, ClientFilterChoice choice) {
  clients.SetFiltered(false);
  clients.SetFilter(QString::fromStdString(ClientFilterText(choice)));
  clients.SetFiltered(true);
}

// The keys come out in the order InvitationEntries returns the entries. The tests compare them
// with client ids written as strings.
std::vector<std::string> InvitedKeys(const data::DataSet& clients) {
  std::vector<std::string> keys;
  for (const InvitationClient& entry : InvitationEntries(clients)) keys.push_back(entry.key);
  return keys;
}

TEST_F(ClientListTest, FiltersShowTheChosenClientsAndNeverTheBonusOnes) {
  struct Case {
    ClientFilterChoice choice;
    std::vector<int> shown;
  };
  // Each choice is {source, type}. Source 0 keeps the centre's clients (is_tqn 0), 1 keeps the
  // loyalty clients (is_tqn 1), and 2 keeps both. Type 0 keeps petrol type 1, type 1 keeps petrol
  // type 2, and type 2 keeps either. For example, {2, 1} keeps type 2 from both sources, which
  // gives 979102 and 979104.
  const Case cases[] = {
      {{0, 2}, {979101, 979102}}, {{1, 2}, {979103, 979104}}, {{2, 2}, {979101, 979102, 979103, 979104}},
      {{0, 0}, {979101}},         {{2, 1}, {979102, 979104}}, {{1, 0}, {979103}},
  };
  // The list is opened as the administrator, the default login.
  auto clients = OpenClientList();
  // Unfiltered, the bonus client is there.
  EXPECT_EQ(ShownClients(*clients), (std::vector<int>{979101, 979102, 979103, 979104, 979105}));
  for (const Case& c : cases) {
    // The filter text is traced, so a failing case names the filter it ran under.
    SCOPED_TRACE(ClientFilterText(c.choice));
    ApplyFilter(*clients, c.choice);
    EXPECT_EQ(ShownClients(*clients), c.shown);
  }
}

TEST_F(ClientListTest, TheCountAndTheInvitationsTakeOnlyCheckedClientsUnderTheFilter) {
  enum class Step { Filter, All, None, Invert, ToggleFirst };
  struct Case {
    const char* what;
    Step step;
    ClientFilterChoice choice;  // for Step::Filter
    int count;
    std::vector<std::string> invited;
  };
  // The cases run in order, and each one starts from the marks and filter the previous case left.
  // After the second inversion, every client except 979101 is checked. The loyalty filter then
  // shows 979103 and 979104 (count 2), and the centre filter shows only 979102 (count 1).
  const Case cases[] = {
      {"firms only", Step::Filter, {2, 0}, 0, {}},
      // Every client is checked, the private persons the filter hides too; only the firms count.
      {"all checked", Step::All, {}, 2, {"979101", "979103"}},
      {"centre's clients", Step::Filter, {0, 2}, 2, {"979101", "979102"}},
      {"all clients", Step::Filter, {2, 2}, 4, {"979101", "979102", "979103", "979104"}},
      {"centre's firms", Step::Filter, {0, 0}, 1, {"979101"}},
      // Turned over on every client, also the hidden ones: none is checked any more.
      {"inverted", Step::Invert, {}, 0, {}},
      {"first toggled", Step::ToggleFirst, {}, 1, {"979101"}},
      {"loyalty clients", Step::Filter, {1, 2}, 0, {}},
      {"inverted again", Step::Invert, {}, 2, {"979103", "979104"}},
      {"centre's clients again", Step::Filter, {0, 2}, 1, {"979102"}},
      {"none checked", Step::None, {}, 0, {}},
      {"all clients, none checked", Step::Filter, {2, 2}, 0, {}},
  };
  auto clients = OpenClientList();
  // A freshly opened list has no client checked.
  ASSERT_EQ(SelectedCount(*clients), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The current client is recorded before the step, to check afterwards that a mark change does
    // not move the cursor.
    const QVariant current = clients->FieldValue("WBC_ID");
    switch (c.step) {
      case Step::Filter:
        ApplyFilter(*clients, c.choice);
        break;
      case Step::All:
        ChangeSelection(*clients, SelectionChange::All);
        break;
      case Step::None:
        ChangeSelection(*clients, SelectionChange::None);
        break;
      case Step::Invert:
        ChangeSelection(*clients, SelectionChange::Invert);
        break;
      case Step::ToggleFirst:
        // ToggleSelected acts on the current record. Under the {0, 0} filter, the first visible
        // record is 979101.
        clients->First();
        ASSERT_TRUE(ToggleSelected(*clients));
        break;
    }
    // A change of marks keeps the current client and the filter.
    if (c.step != Step::Filter && c.step != Step::ToggleFirst) {
      EXPECT_EQ(clients->FieldValue("WBC_ID"), current);
      EXPECT_TRUE(clients->Filtered());
    }
    EXPECT_EQ(SelectedCount(*clients), c.count);
    EXPECT_EQ(InvitedKeys(*clients), c.invited);
  }
}

TEST_F(ClientListTest, AnInvitationEntryCarriesTheClientsNameMailAndNumber) {
  // The guillemets in the stored name are expected back unchanged in the entry.
  OwnerExecute("update jvr_web_client set client_name = 'Тест \\u00ABКавычки\\u00BB' where client_web_id = 979104");
  auto clients = OpenClientList();
  ApplyFilter(*clients, {2, 2});
  // 979104 is checked before 979103, yet the entries come out as 979103 then 979104. Their order
  // therefore does not follow the order of checking.
  ASSERT_TRUE(clients->Locate("WBC_ID", {979104}));
  ASSERT_TRUE(ToggleSelected(*clients));
  ASSERT_TRUE(clients->Locate("WBC_ID", {979103}));
  ASSERT_TRUE(ToggleSelected(*clients));
  const std::vector<InvitationClient> entries = InvitationEntries(*clients);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "979103");
  EXPECT_EQ(entries[0].name, "Тест Гамма");
  // 979103 has a NULL email, and its entry carries it as an empty string.
  EXPECT_EQ(entries[0].email, "");
  // petrolId is the client's client_petrol_id written as text.
  EXPECT_EQ(entries[0].petrolId, "3");
  EXPECT_EQ(entries[1].key, "979104");
  EXPECT_EQ(entries[1].name, "Тест «Кавычки»");
  EXPECT_EQ(entries[1].email, "delta@example.invalid");
  EXPECT_EQ(entries[1].petrolId, "4");
}

}  // namespace
}  // namespace jvr::webadmin::test
