// The members window of a group: the marked rows move in one unit of work, a refused move stores
// none of them and is shown, the emitent chooser's texts, and the regional administrator's bound.
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/MainJvrBaseSelect.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/TfmSubscriberSelect.h"
#include "tests/admin/web/news/NewsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

using List = TfmSubscriberSelect::List;

// Each test works on one group made in SetUp and opens its members window with that group's id,
// and its name as the caption.
class MembersWindowTest : public NewsWindowsDb {
 protected:
  void SetUp() override {
    NewsWindowsDb::SetUp();
    group_ = OwnerGroup("Test group members");
  }
  std::unique_ptr<TfmSubscriberSelect> OpenMembers() {
    auto window = comunits::MakeForm<TfmSubscriberSelect>(nullptr, *dm_, group_, "Test group members");
    window->FormShow();
    return window;
  }
  // Finds the row by key in the chosen list and sets its mark; a missing row fails the test and
  // prints the id.
  static void Mark(TfmSubscriberSelect& window, List list, const char* key, std::int64_t id) {
    data::DataSet& ds = *window.ListData(list);
    ASSERT_TRUE(ds.Locate(key, {QVariant::fromValue(id)})) << id;
    comunits::TfrmMainJvrBaseSelect::SetMark(ds, 1);
  }
  static bool Lists(TfmSubscriberSelect& window, List list, const char* key, std::int64_t id) {
    return window.ListData(list)->Locate(key, {QVariant::fromValue(id)});
  }
  // findData compares against the combo box's item data, so the id is wrapped as qlonglong. An id
  // that isn't offered fails the test at once.
  static void Choose(TfmSubscriberSelect& window, int emitent) {
    const int index = window.cbEmitent->findData(QVariant::fromValue<qlonglong>(emitent));
    ASSERT_GE(index, 0) << emitent;
    window.cbEmitent->setCurrentIndex(index);
  }
  void Answer(int result) {
    modals_.steps.push_back([result](QDialog&) { return result; });
  }
  // Table and column are pasted into the query text; only the group id is bound. Gives the members
  // ascending, joined by commas.
  std::string Members(const char* table, const char* column) {
    return OwnerList(std::string("select ") + column + " from " + table + " where group_id = :g order by 1",
                     {{"g", group_}});
  }
  std::int64_t group_ = 0;
};

TEST_F(MembersWindowTest, MarkedMembersMoveIntoTheGroupAndOutOfIt) {
  auto window = OpenMembers();
  EXPECT_EQ(window->windowTitle().toStdString(), "Test group members");
  // The window opens on its first tab.
  EXPECT_EQ(window->pgcMain->currentIndex(), 0);
  // Choosing an emitent limits the free clients to that emitent's clients.
  Choose(*window, kEmitentA);
  EXPECT_FALSE(Lists(*window, List::Clients, "WBC_ID", kClientB));  // another emitent's client

  Mark(*window, List::Clients, "WBC_ID", kClientA);
  // The marked client is stored and moves from the free list to the members list.
  window->btnIncludeClient->click();
  EXPECT_EQ(Members("jvr_web_news_group_client", "client_web_id"), std::to_string(kClientA));
  EXPECT_FALSE(Lists(*window, List::Clients, "WBC_ID", kClientA));
  EXPECT_TRUE(Lists(*window, List::SubClnt, "WBC_ID", kClientA));

  Mark(*window, List::Emt, "EMITENT_ID_WEB", kEmitentA);
  Mark(*window, List::Emt, "EMITENT_ID_WEB", kEmitentB);
  // Both marked emitents are stored in one click.
  window->btnIncludeEmt->click();
  EXPECT_EQ(Members("jvr_web_news_group_emitent", "emitent_id_web"),
            std::to_string(kEmitentA) + "," + std::to_string(kEmitentB));
  EXPECT_TRUE(Lists(*window, List::SubEmt, "EMITENT_ID_WEB", kEmitentB));

  Mark(*window, List::SubEmt, "EMITENT_ID_WEB", kEmitentA);
  // Excluding moves the marked members back to the free lists.
  window->btnExcludeEmt->click();
  Mark(*window, List::SubClnt, "WBC_ID", kClientA);
  window->btnExcludeClient->click();
  EXPECT_EQ(Members("jvr_web_news_group_emitent", "emitent_id_web"), std::to_string(kEmitentB));
  EXPECT_EQ(Members("jvr_web_news_group_client", "client_web_id"), "");
  EXPECT_TRUE(Lists(*window, List::Clients, "WBC_ID", kClientA));
  EXPECT_TRUE(Lists(*window, List::Emt, "EMITENT_ID_WEB", kEmitentA));

  // Nothing marked: nothing moves.
  window->btnIncludeEmt->click();
  // With nothing marked, the click stores nothing and shows no message.
  EXPECT_EQ(Members("jvr_web_news_group_emitent", "emitent_id_web"), std::to_string(kEmitentB));
  EXPECT_EQ(modals_.unexpected, 0);
  EXPECT_TRUE(modals_.shown.empty());
}

TEST_F(MembersWindowTest, ARefusedMoveStoresNoneOfTheMarkedRowsAndIsShown) {
  auto window = OpenMembers();
  // Emitent B joins the group meanwhile: A, marked before it, does not join either.
  Mark(*window, List::Emt, "EMITENT_ID_WEB", kEmitentA);
  // A and B are marked in the free list. Then B is put into the group behind the window, so
  // inserting B fails on the primary key.
  Mark(*window, List::Emt, "EMITENT_ID_WEB", kEmitentB);
  OwnerExecute("insert into jvr_web_news_group_emitent (group_id, emitent_id_web) values (:g, :e)",
               {{"g", group_}, {"e", std::int64_t{kEmitentB}}});
  Answer(comunits::mrOk);
  window->btnIncludeEmt->click();
  // Only the B put in by the owner is stored; A, marked with it, did not join.
  EXPECT_EQ(Members("jvr_web_news_group_emitent", "emitent_id_web"), std::to_string(kEmitentB));
  ASSERT_EQ(modals_.shown.size(), 1u);
  EXPECT_EQ(modals_.shown[0].text.toStdString(),
            "ORA-00001: duplicate key value violates unique constraint \"jvr_web_news_group_emitent_pkey\" (Key "
            "(group_id, emitent_id_web)=(" +
                std::to_string(group_) + ", " + std::to_string(kEmitentB) + ") already exists.)");
  // Both lists show what is stored, no row marked.
  EXPECT_TRUE(Lists(*window, List::SubEmt, "EMITENT_ID_WEB", kEmitentB));
  EXPECT_FALSE(Lists(*window, List::Emt, "EMITENT_ID_WEB", kEmitentB));
  ASSERT_TRUE(Lists(*window, List::Emt, "EMITENT_ID_WEB", kEmitentA));
  // After the refusal the lists are read again, and A is back in the free list with its mark
  // cleared.
  EXPECT_EQ(window->ListData(List::Emt)->FieldValue("ISVISIBLE").toInt(), 0);

  // Taken out meanwhile: the other member marked stays in.
  OwnerExecute("insert into jvr_web_news_group_emitent (group_id, emitent_id_web) values (:g, :e)",
               {{"g", group_}, {"e", std::int64_t{kEmitentA}}});
  // A is put in too and the members list read again, so both can be marked there.
  window->ListData(List::SubEmt)->Refresh();
  Mark(*window, List::SubEmt, "EMITENT_ID_WEB", kEmitentA);
  Mark(*window, List::SubEmt, "EMITENT_ID_WEB", kEmitentB);
  // B is taken out behind the window before the exclusion runs.
  OwnerExecute("delete from jvr_web_news_group_emitent where group_id = :g and emitent_id_web = :e",
               {{"g", group_}, {"e", std::int64_t{kEmitentB}}});
  modals_.shown.clear();
  Answer(comunits::mrOk);
  window->btnExcludeEmt->click();
  // A is still a member: the failed removal of B took A's removal back with it.
  EXPECT_EQ(Members("jvr_web_news_group_emitent", "emitent_id_web"), std::to_string(kEmitentA));
  ASSERT_EQ(modals_.shown.size(), 1u);
  EXPECT_EQ(modals_.shown[0].text.toStdString(), "ORA-01403: emitent " + std::to_string(kEmitentB) +
                                                     " is not in subscriber group " + std::to_string(group_));
  EXPECT_TRUE(Lists(*window, List::SubEmt, "EMITENT_ID_WEB", kEmitentA));
  EXPECT_FALSE(Lists(*window, List::SubEmt, "EMITENT_ID_WEB", kEmitentB));
}

// The chooser's text of an emitent without a name keeps its numbers.
TEST_F(MembersWindowTest, TheEmitentChooserShowsTheNumbersOfAnEmitentWithoutAName) {
  // An emitent inserted without a name.
  OwnerExecute(
      "insert into jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner) "
      "values (9803, 9803, 0, 9803, 0)");
  auto window = OpenMembers();
  // Both texts are read before the extra emitent is deleted. A missing item gives an empty text
  // instead of calling itemText with -1.
  const int unnamed = window->cbEmitent->findData(QVariant::fromValue<qlonglong>(9803));
  const int named = window->cbEmitent->findData(QVariant::fromValue<qlonglong>(kEmitentA));
  const std::string unnamedText = unnamed < 0 ? "" : window->cbEmitent->itemText(unnamed).toStdString();
  const std::string namedText = named < 0 ? "" : window->cbEmitent->itemText(named).toStdString();
  OwnerExecute("delete from jvr_emitent where emitent_id_web = 9803");
  // The text is the two numbers in brackets and a blank, then the name, so a nameless emitent's
  // text ends in the blank.
  EXPECT_EQ(unnamedText, "[9803, 0] ");
  EXPECT_EQ(namedText, "[9801, 0] Test emitent A");
}

TEST_F(MembersWindowTest, TheRegionalAdministratorSeesAndMovesOnlyHisEmitentsAndClients) {
  // A group he made: his while it has no member.
  OwnerExecute("update jvr_web_news_group set created_by_manager = :m where group_id = :g",
               {{"m", std::int64_t{kManagerA}}, {"g", group_}});
  // The group is recorded as made by kManagerA before the manager's connection opens the window.
  ConnectAs(WebLogin::Manager);
  auto window = OpenMembers();
  // He is offered only emitent A, both in the chooser and in the free emitent list.
  EXPECT_EQ(window->cbEmitent->count(), 1);
  EXPECT_EQ(window->cbEmitent->itemData(0).toLongLong(), kEmitentA);
  EXPECT_EQ(window->ListData(List::Emt)->RecordCount(), 1);
  EXPECT_TRUE(Lists(*window, List::Emt, "EMITENT_ID_WEB", kEmitentA));
  Choose(*window, kEmitentA);
  Mark(*window, List::Clients, "WBC_ID", kClientA);
  window->btnIncludeClient->click();
  EXPECT_EQ(Members("jvr_web_news_group_client", "client_web_id"), std::to_string(kClientA));

  // Another emitent's member, put in by the administrator, stays out of his lists.
  OwnerExecute("insert into jvr_web_news_group_client (group_id, client_web_id) values (:g, :c)",
               {{"g", group_}, {"c", std::int64_t{kClientB}}});
  // Client B belongs to another emitent. The owner put it in the group, yet after the members list
  // is read again it is still not listed for him.
  window->ListData(List::SubClnt)->Refresh();
  EXPECT_FALSE(Lists(*window, List::SubClnt, "WBC_ID", kClientB));
  EXPECT_TRUE(modals_.shown.empty());
}

// The parameter SHOW_REPORT_NAME: a number other than 0 lists the group's clients under their
// trimmed report name, anything else under their name; the free clients get the same number.
TEST_F(MembersWindowTest, TheGroupsClientsAreListedUnderTheirReportNameWhenTheParameterSaysSo) {
  // Whether the parameter row exists, and its value, are kept so the end of the test can put the
  // table back.
  const bool present =
      OwnerValue("select count(*) from jvr_exchange_params where param_name = 'SHOW_REPORT_NAME'") == "1";
  const std::string saved =
      OwnerValue("select coalesce(param_val, '') from jvr_exchange_params where param_name = 'SHOW_REPORT_NAME'");
  // The report name has blanks around it; the listed name is expected trimmed.
  OwnerExecute("update jvr_web_client set name_for_report = '  Report A  ' where client_web_id = :c",
               {{"c", std::int64_t{kClientA}}});
  OwnerExecute("insert into jvr_web_news_group_client (group_id, client_web_id) values (:g, :c)",
               {{"g", group_}, {"c", std::int64_t{kClientA}}});
  // "2" is kept as the number 2, and "yes", which is not a number, counts as 0.
  const struct {
    const char* parameter;
    int flag;
    const char* shown;
  } cases[] = {{"1", 1, "Report A"}, {"2", 2, "Report A"}, {"0", 0, "Client A"}, {"yes", 0, "Client A"}};
  for (const auto& c : cases) {
    // Inserted, or updated when the row already exists.
    OwnerExecute(
        "insert into jvr_exchange_params (param_name, param_val) values ('SHOW_REPORT_NAME', :v) "
        "on conflict (param_name) do update set param_val = excluded.param_val",
        {{"v", std::string(c.parameter)}});
    ConnectAs(WebLogin::Admin);  // the parameters are read afresh
    auto window = OpenMembers();
    ASSERT_TRUE(Lists(*window, List::SubClnt, "WBC_ID", kClientA)) << c.parameter;
    EXPECT_EQ(window->ListData(List::SubClnt)->FieldValue("WBC_NAME_ANSI").toString().toStdString(), c.shown)
        << c.parameter;
    // The free clients' query gets the same number as its P_USE_NAME_FOR_REPORT parameter.
    EXPECT_EQ(window->ListData(List::Clients)->ParamValue("P_USE_NAME_FOR_REPORT").toInt(), c.flag) << c.parameter;
  }
  // Restores the parameter: its old value if the row existed, otherwise the row is removed.
  if (present) {
    OwnerExecute("update jvr_exchange_params set param_val = :v where param_name = 'SHOW_REPORT_NAME'", {{"v", saved}});
  } else {
    OwnerExecute("delete from jvr_exchange_params where param_name = 'SHOW_REPORT_NAME'");
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
