// The group edit of the checked clients: which rows it takes, which arguments each gets, the
// warning when nothing is chosen, and one unit of work for all rows.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientsWindows.h"
#include "admin/web/clients/TfmEditClientGroup.h"
#include "tests/admin/web/clients/ClientsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

// Opens the group edit dialog through the script and builds the checked rows the list would hand
// to it.
class GroupEditTest : public ClientsWindowsDb {
 protected:
  // Opens the group edit for `clients`, lets `person` set its boxes and presses OK.
  bool EditGroup(db::Session& session, const std::vector<GroupClient>& clients,
                 const std::function<void(TfmEditClientGroup&)>& person) {
    // The step presses OK and returns the dialog's result, so the dialog's own check of whether
    // anything is chosen decides acceptance.
    modals_.steps.push_back([person](QDialog& dialog) {
      auto& form = dynamic_cast<TfmEditClientGroup&>(dialog);
      person(form);
      form.btnOK->click();
      return dialog.result();
    });
    return EditClientGroup(nullptr, session, clients, Params(session));
  }
  // Sets the row's check box column; the assertion fails the test if the client is not in the list
  // or is hidden by the filter.
  static void Check(data::DataSet& clients, int id) {
    ASSERT_TRUE(clients.Locate("WBC_ID", {id}));
    clients.Edit();
    clients.SetFieldValue("ISVISIBLE", 1);
    clients.Post();
  }
};

TEST_F(GroupEditTest, OnlyTheCheckedRowsUnderTheFilterAreChanged) {
  // The client list of emitent A, with the cursor on client A.
  auto clients = Clients(*admin_, kClientA);
  Check(*clients, kClientA);
  Check(*clients, kClientA3);
  // A3 is of petrol type 2, so only client A stays visible, and CheckedClients takes only visible
  // checked rows.
  clients->SetFilter("WBC_PETROL_TYPE_ID = 1");
  clients->SetFiltered(true);
  const std::vector<GroupClient> checked = CheckedClients(*clients);
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_EQ(checked[0].id, kClientA);
  EXPECT_TRUE(checked[0].hasEmail);
  EXPECT_TRUE(EditGroup(*admin_, checked, [](TfmEditClientGroup& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), vrstrEditClientGroup);
    // The state list is disabled until its own box is checked, and right boxes start greyed so
    // that they change nothing.
    EXPECT_FALSE(form.cbState->isEnabled());
    EXPECT_EQ(form.cbState->currentIndex(), 0);
    EXPECT_EQ(form.chkDRRequest->checkState(), Qt::PartiallyChecked);
    form.chkTestClient->setCheckState(Qt::Checked);
  }));
  EXPECT_EQ(Client(kClientA, "test_client"), "1");
  EXPECT_EQ(Client(kClientA3, "test_client"), "0");
  // Without the filter both checked rows count, in WBC_ID order, with A3 second and without an
  // e-mail.
  clients->SetFiltered(false);
  const std::vector<GroupClient> all = CheckedClients(*clients);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].id, kClientA3);
  EXPECT_FALSE(all[1].hasEmail);

  // From the list itself: the checked rows under the filter, and the list read again afterwards.
  clients->SetFiltered(true);
  // Position 4 of the state list is state 5, as StateOfPosition maps it.
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfmEditClientGroup&>(dialog);
    form.chkState->setChecked(true);
    form.cbState->setCurrentIndex(4);
    form.btnOK->click();
    return dialog.result();
  });
  EXPECT_TRUE(EditCheckedClients(nullptr, *admin_, *clients, Params(*admin_)));
  EXPECT_EQ(Client(kClientA, "wbc_client_state"), "5");
  EXPECT_EQ(Client(kClientA3, "wbc_client_state"), "1");
  // The list is read again after the edit; the query sets isvisible to 0 on every row, so no row
  // is left checked, and its controls are enabled again.
  EXPECT_TRUE(CheckedClients(*clients).empty());
  EXPECT_FALSE(clients->ControlsDisabled());
}

TEST_F(GroupEditTest, NothingChosenIsToldAndWritesNothing) {
  // OK with no box chosen is refused and the dialog stays open; otherwise answers the warning.
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfmEditClientGroup&>(dialog);
    form.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A checked state box is a choice.
    form.chkState->setChecked(true);
    EXPECT_TRUE(form.cbState->isEnabled());
    // Position 2 is state 3; client A was at state 1 before, so state 3 shows the second OK took
    // effect.
    form.cbState->setCurrentIndex(2);
    form.btnOK->click();
    return dialog.result();
  });
  modals_.otherwise = jvr::test::ModalScript::Answer(QDialog::Accepted);
  EXPECT_TRUE(EditClientGroup(nullptr, *admin_, {{kClientA, false, false, true}}, Params(*admin_)));
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmEditClientGroup", "Не выбрано ни одного свойства"}));
  EXPECT_EQ(Client(kClientA, "wbc_client_state"), "3");
}

TEST_F(GroupEditTest, EachClientGetsTheRightsItIsOfferedAndTheDescriptionBoxDecides) {
  // Gives the three clients an old description and DR and e-mail flags of 0, so each change or
  // non-change shows in the columns.
  OwnerExecute(
      "INSERT INTO jvr_web_client_portal (client_web_id, description, allow_create_dr, update_email) VALUES "
      "(980001, 'old A', 0, 0), (980011, 'old A2', 0, 0), (980012, 'old A3', 0, 0)");
  // A2's first flag withholds DR from it, and A3 has no e-mail, so its update_email is not sent.
  const std::vector<GroupClient> clients{
      {kClientA, false, false, true}, {kClientA2, true, false, true}, {kClientA3, false, false, false}};
  EXPECT_TRUE(EditGroup(*admin_, clients, [](TfmEditClientGroup& form) {
    form.chkDRRequest->setCheckState(Qt::Checked);
    form.chkUpdateEmail->setCheckState(Qt::Checked);
    form.chkDescription->setChecked(true);
  }));
  EXPECT_EQ(Client(kClientA, "coalesce(wbc_description, '<none>'), allow_create_dr, wbc_update_email"), "<none>|1|1");
  EXPECT_EQ(Client(kClientA2, "coalesce(wbc_description, '<none>'), allow_create_dr, wbc_update_email"), "<none>|0|1");
  EXPECT_EQ(Client(kClientA3, "coalesce(wbc_description, '<none>'), allow_create_dr, wbc_update_email"), "<none>|1|0");

  // Text typed and then unchecked is not sent: client A keeps its cleared description while OIL is
  // set.
  EXPECT_TRUE(EditGroup(*admin_, clients, [](TfmEditClientGroup& form) {
    form.chkDescription->setChecked(true);
    form.memDescr->setPlainText("line one\nline two");
    form.chkDescription->setChecked(false);
    form.chkOILRequest->setCheckState(Qt::Checked);
  }));
  EXPECT_EQ(Client(kClientA, "coalesce(wbc_description, '<none>'), allow_create_oil"), "<none>|1");
  EXPECT_TRUE(EditGroup(*admin_, clients, [](TfmEditClientGroup& form) {
    form.chkDescription->setChecked(true);
    form.memDescr->setPlainText("line one\nline two");
  }));
  EXPECT_EQ(Client(kClientA3, "wbc_description"), "line one\r\nline two");
}

// All rows go through one unit of work, so a refusal at the third client leaves the first two
// unchanged and no transaction open.
TEST_F(GroupEditTest, AFailureAtTheThirdClientLeavesEveryClientAsItWas) {
  struct Case {
    const char* name;
    WebLogin login;
    int third;
    const char* message;
  };
  // The first case names a client that does not exist; the second uses a manager's session on
  // client B, who is not among that manager's clients.
  const Case cases[] = {
      {"a client gone meanwhile", WebLogin::Admin, 980099, "ORA-01403: client 980099 does not exist"},
      {"another manager's client", WebLogin::Manager, kClientB,
       "SQLSTATE 42501: The client 980002 is not administered by this manager"},
  };
  for (const Case& c : cases) {
    // A fresh session per case, so the check for an open transaction sees only that case.
    auto session = c.login == WebLogin::Manager ? OpenManager(kManagerA, webdb::test::kPasswordA) : Open(c.login);
    // Clears the steps and the read log left by the previous case.
    modals_.Forget();
    modals_.otherwise = jvr::test::ModalScript::Answer(QDialog::Accepted);
    EXPECT_FALSE(EditGroup(
        *session, {{kClientA, false, false, true}, {kClientA3, false, false, false}, {c.third, false, false, true}},
        [](TfmEditClientGroup& form) {
          form.chkState->setChecked(true);
          form.cbState->setCurrentIndex(4);
          form.chkTestClient->setCheckState(Qt::Checked);
        }))
        << c.name;
    EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmEditClientGroup", c.message})) << c.name;
    EXPECT_EQ(Client(kClientA, "wbc_client_state, test_client"), "1|0") << c.name;
    EXPECT_EQ(Client(kClientA3, "wbc_client_state, test_client"), "1|0") << c.name;
    EXPECT_FALSE(session->InTransaction()) << c.name;
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
