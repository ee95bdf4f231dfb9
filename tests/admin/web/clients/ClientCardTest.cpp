// The client card over the client list of emitent A: what it shows, what OK stores (in one unit of
// work), and what a regional administrator may not change.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/clients/ClientsWindows.h"
#include "admin/web/clients/TfrmClientEdit.h"
#include "tests/admin/web/clients/ClientsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

using jvr::comunits::S;

// Adds a helper that drives the client card through the modal script, and cleans up a check
// constraint that one test adds.
class ClientCardTest : public ClientsWindowsDb {
 protected:
  void TearDown() override {
    // Dropped even when the test failed midway; IF EXISTS keeps this harmless for the tests that
    // never added it.
    OwnerExecute("ALTER TABLE jvr_web_test_clients DROP CONSTRAINT IF EXISTS jvr_test_refused_mark");
    ClientsWindowsDb::TearDown();
  }
  // Opens the card over `clients` and lets `person` work in it before OK (or Cancel).
  bool Edit(db::Session& session, data::DataSet& clients, const std::function<void(TfrmClientEdit&)>& person,
            bool ok = true) {
    // The step is queued before EditClient opens the card, and the modal script hands it the
    // dialog. With ok false it returns Rejected without pressing OK, so nothing is stored.
    modals_.steps.push_back([person, ok](QDialog& dialog) {
      auto& card = dynamic_cast<TfrmClientEdit&>(dialog);
      person(card);
      if (!ok) return int(QDialog::Rejected);
      card.btnOK->click();
      return dialog.result();
    });
    // EditClient's answer is returned: the tests expect true when the card was stored and false on
    // Cancel or a refused update.
    return EditClient(nullptr, "", session, clients, Params(session));
  }
};

TEST_F(ClientCardTest, TheCardShowsTheClientAndStoresWhatItShows) {
  // Client A starts with state 4, a CRLF description, DR allowed, DD not, and the e-mail update
  // on.
  OwnerExecute(
      "INSERT INTO jvr_web_client_portal (client_web_id, client_state, description, allow_create_dr, "
      "allow_create_dd, update_email) VALUES (980001, 4, E'first line\\r\\nsecond line', 1, 0, 1)");
  auto clients = Clients(*admin_, kClientA);
  const bool stored = Edit(*admin_, *clients, [](TfrmClientEdit& card) {
    EXPECT_EQ(S(card.windowTitle()), "Клиент");
    EXPECT_EQ(S(card.edName->text()), "Client A");
    EXPECT_TRUE(card.edName->isReadOnly());
    EXPECT_EQ(S(card.edEMail->text()), "a@test.invalid");
    // The combo index is one below the stored state: 4 shows as index 3, and index 4 chosen below
    // is stored as 5.
    EXPECT_EQ(card.cbState->currentIndex(), 3);
    // The card shows the stored CRLF as a plain line break.
    EXPECT_EQ(S(card.memDescription->toPlainText()), "first line\nsecond line");
    EXPECT_TRUE(card.chkDRRequest->isChecked());
    EXPECT_FALSE(card.chkDDRequest->isChecked());
    EXPECT_TRUE(card.chkUpdateEmail->isChecked());
    EXPECT_TRUE(card.chkUpdateEmail->isEnabled());
    EXPECT_FALSE(card.chbTestClient->isChecked());
    card.edEMail->setText("new@test.invalid");
    card.cbState->setCurrentIndex(4);
    card.memDescription->setPlainText("first line\nsecond line\nthird line");
    card.chkDRRequest->setChecked(false);
    card.chkDDRequest->setChecked(true);
    card.chkAllowLostCard->setChecked(true);
    card.chkUpdateEmail->setChecked(false);
    card.chbTestClient->setChecked(true);
  });
  EXPECT_TRUE(stored);
  EXPECT_EQ(modals_.Read(), std::vector<std::string>{"frmClientEdit"});
  // The columns are joined by "|" in the order listed: e-mail, state, DR, DD, lost card, update
  // e-mail, test mark.
  EXPECT_EQ(Client(kClientA,
                   "wbc_email, wbc_client_state, allow_create_dr, allow_create_dd, allow_lost_card, wbc_update_email, "
                   "test_client"),
            "new@test.invalid|5|0|1|1|0|1");
  // Line breaks typed in the memo are stored as CRLF again.
  EXPECT_EQ(Client(kClientA, "wbc_description"), "first line\r\nsecond line\r\nthird line");
  // The list was read again and stands on the same client.
  EXPECT_EQ(S(clients->FieldValue("WBC_EMAIL").toString()), "new@test.invalid");
  // The list was re-read after storing and still stands on client A.
  EXPECT_EQ(clients->FieldValue("WBC_ID").toInt(), kClientA);

  // Unchanged, the description comes back byte for byte; Cancel stores nothing.
  EXPECT_TRUE(Edit(*admin_, *clients, [](TfrmClientEdit& card) { card.chbTestClient->setChecked(false); }));
  EXPECT_EQ(Client(kClientA, "wbc_description, test_client"), "first line\r\nsecond line\r\nthird line|0");
  // Cancel makes Edit return false, and the e-mail typed is not stored.
  EXPECT_FALSE(Edit(
      *admin_, *clients, [](TfrmClientEdit& card) { card.edEMail->setText("x@test.invalid"); }, false));
  EXPECT_EQ(Client(kClientA, "wbc_email"), "new@test.invalid");
}

TEST_F(ClientCardTest, TextsBeyondWindows1251ComeBackAsTyped) {
  // Mixes a Latin letter with a diaeresis, a check mark, an emoji outside the Basic Multilingual
  // Plane, and Cyrillic.
  const QString description = QString::fromUtf8("Zoë ✓ 😀\nвторая строка");
  auto clients = Clients(*admin_, kClientA);
  EXPECT_TRUE(Edit(*admin_, *clients, [&](TfrmClientEdit& card) { card.memDescription->setPlainText(description); }));
  EXPECT_EQ(OwnerValue("select description from jvr_web_client_portal where client_web_id = 980001"),
            "Zo\\u00EB \\u2713 \\uD83D\\uDE00\r\nвторая строка");
  EXPECT_TRUE(Edit(*admin_, *clients, [&](TfrmClientEdit& card) {
    // Loading decodes the escapes back to exactly the text that was typed.
    EXPECT_EQ(card.memDescription->toPlainText(), description);
    card.chbTestClient->setChecked(true);
  }));
  EXPECT_EQ(OwnerValue("select description from jvr_web_client_portal where client_web_id = 980001"),
            "Zo\\u00EB \\u2713 \\uD83D\\uDE00\r\nвторая строка");
}

TEST_F(ClientCardTest, TheDescriptionIsCutWhereTheDatabaseWouldRefuseIt) {
  auto card = comunits::MakeForm<TfrmClientEdit>(nullptr, "", admin_.get());
  struct Case {
    QString typed;
    int kept;  // characters of the memo
  };
  // The limit is 255 stored characters. 300 x's keep 255. Each check mark is stored as a
  // 6-character escape, so 200 + 9×6 = 254 fits and a tenth would make 260, leaving 209 memo
  // characters. Each line break is stored as 2 characters, so 100 breaks take 200 and 55 x's fill
  // the rest, leaving 155.
  const Case cases[] = {{QString(300, 'x'), 255},
                        {QString(200, 'x') + QString(30, QChar(0x2713)), 209},
                        {QString(100, '\n') + QString(100, 'x'), 155}};
  for (const Case& c : cases) {
    card->memDescription->setPlainText(c.typed);
    EXPECT_EQ(card->memDescription->toPlainText().size(), c.kept) << c.kept;
  }
  // What is left is stored.
  auto clients = Clients(*admin_, kClientA);
  EXPECT_TRUE(Edit(*admin_, *clients, [](TfrmClientEdit& card) {
    card.memDescription->setPlainText(QString(200, 'x') + QString(30, QChar(0x2713)));
  }));
  // 254 = the 200 x's plus nine 6-character escapes.
  EXPECT_EQ(OwnerValue("select length(description) from jvr_web_client_portal where client_web_id = 980001"), "254");
}

TEST_F(ClientCardTest, TheRightsFollowTheParametersAndTheKindOfClient) {
  // With these parameters the DD and OIL boxes end up disabled for both clients.
  SetParam("CAN_DD_ON_WEB", "0");
  SetParam("CAN_OIL_ON_WEB", "yes");
  struct Case {
    int client;
    // visible, enabled for DR, DD, ChOnlParams, OIL, ChangeHolder, LostCard
    std::array<bool, 6> visible;
    std::array<bool, 6> enabled;
  };
  // Visibility depends on the client: every box is shown for A and only the lost-card box for A2.
  // Enabling is the same for both.
  const Case cases[] = {
      {kClientA, {true, true, true, true, true, true}, {true, false, true, false, true, true}},
      {kClientA2, {false, false, false, false, false, true}, {true, false, true, false, true, true}},
  };
  for (const Case& c : cases) {
    auto clients = Clients(*admin_, c.client);
    auto card = comunits::MakeForm<TfrmClientEdit>(nullptr, "", admin_.get());
    card->LoadRow(*clients, ReadRightParams(Params(*admin_)));
    const QCheckBox* boxes[] = {card->chkDRRequest,  card->chkDDRequest,         card->chkChOnlParamsRequest,
                                card->chkOILRequest, card->chkAllowChangeHolder, card->chkAllowLostCard};
    for (int i = 0; i < 6; ++i) {
      // isHidden is used because the card is never shown here, and isVisible would be false for
      // every box.
      EXPECT_EQ(!boxes[i]->isHidden(), c.visible[i]) << c.client << " " << S(boxes[i]->objectName());
      EXPECT_EQ(boxes[i]->isEnabled(), c.enabled[i]) << c.client << " " << S(boxes[i]->objectName());
    }
  }
}

// A card shown for one client and then another is no taller than a fresh card of the second: the
// boxes it hides leave no empty strip above the buttons, the ones it shows are not squeezed.
TEST_F(ClientCardTest, TheBoxesACardHidesLeaveNoEmptyStrip) {
  // The room between the last box and the buttons of a card shown for `order`'s clients in turn.
  const auto strip = [this](const std::vector<int>& order) {
    // One card is reused for each client in turn. It is shown and events are processed so the
    // layout settles before measuring.
    auto card = comunits::MakeForm<TfrmClientEdit>(nullptr, "", admin_.get());
    for (const int client : order) {
      auto clients = Clients(*admin_, client);
      card->LoadRow(*clients, ReadRightParams(Params(*admin_)));
      card->show();
      QApplication::processEvents();
    }
    const QWidget* last = card->chbTestClient;
    // The gap, in card coordinates, between the bottom edge of the test-client box and the top of
    // the OK button.
    return card->btnOK->mapTo(card.get(), QPoint(0, 0)).y() - last->mapTo(card.get(), QPoint(0, last->height())).y();
  };
  const struct {
    std::vector<int> order;
    int client;
  } cases[] = {{{kClientA, kClientA2}, kClientA2}, {{kClientA2, kClientA}, kClientA}};
  for (const auto& c : cases) {
    const int reused = strip(c.order);
    // A reused card may not leave a bigger gap than a fresh card, and a negative gap would mean
    // the box overlaps the buttons.
    EXPECT_LE(reused, strip({c.client})) << c.client << " after " << c.order.front();
    EXPECT_GE(reused, 0) << c.client << " after " << c.order.front();
  }
}

TEST_F(ClientCardTest, AStateTextOutsideTheListSelectsNothingAndKeepsTheStoredState) {
  OwnerExecute("INSERT INTO jvr_web_client_portal (client_web_id, client_state) VALUES (980001, 4)");
  auto clients = Clients(*admin_, kClientA);
  clients->Edit();
  // Only the list's row gets a state text that the combo does not offer.
  clients->SetFieldValue("STATE", "неизвестное");
  clients->Post();
  EXPECT_TRUE(Edit(*admin_, *clients, [](TfrmClientEdit& card) {
    // No item is selected, yet saving keeps the stored state 4 rather than clearing it.
    EXPECT_EQ(card.cbState->currentIndex(), -1);
    card.edEMail->setText("kept-state@test.invalid");
  }));
  EXPECT_EQ(Client(kClientA, "wbc_email, wbc_client_state"), "kept-state@test.invalid|4");
}

TEST_F(ClientCardTest, WithoutEMailTheUpdateBoxIsCheckedAndDisabledUntilAnAddressIsTyped) {
  // Client A3 has no e-mail, and its update flag is stored off.
  OwnerExecute("INSERT INTO jvr_web_client_portal (client_web_id, update_email) VALUES (980012, 0)");
  auto clients = Clients(*admin_, kClientA3);
  EXPECT_TRUE(Edit(*admin_, *clients, [](TfrmClientEdit& card) {
    EXPECT_TRUE(card.chkUpdateEmail->isChecked());
    EXPECT_FALSE(card.chkUpdateEmail->isEnabled());
    // keyClicks types as a user would, so the card's edit handlers run: the box unchecks and
    // becomes enabled.
    QTest::keyClicks(card.edEMail, "a3@test.invalid");
    EXPECT_FALSE(card.chkUpdateEmail->isChecked());
    EXPECT_TRUE(card.chkUpdateEmail->isEnabled());
    // Blanks alone count as no address.
    card.edEMail->setText("   ");
    EXPECT_TRUE(card.chkUpdateEmail->isChecked());
    EXPECT_FALSE(card.chkUpdateEmail->isEnabled());
    card.edEMail->setText("  ");
    card.edEMail->setText("a3@test.invalid");
    EXPECT_FALSE(card.chkUpdateEmail->isChecked());
    card.edEMail->clear();
  }));
  EXPECT_EQ(Client(kClientA3, "coalesce(wbc_email, '<none>'), wbc_update_email"), "<none>|1");
}

TEST_F(ClientCardTest, ARefusedTestMarkLeavesTheWholeCardUnstored) {
  // The test mark of client A is refused by the database, after update_client went through.
  OwnerExecute(
      "ALTER TABLE jvr_web_test_clients ADD CONSTRAINT jvr_test_refused_mark CHECK (client_web_id <> 980001) "
      "NOT VALID");
  auto clients = Clients(*admin_, kClientA);
  // Answers the error box that follows the refused save.
  modals_.otherwise = jvr::test::ModalScript::Answer(QDialog::Accepted);
  EXPECT_FALSE(Edit(*admin_, *clients, [](TfrmClientEdit& card) {
    card.edEMail->setText("lost@test.invalid");
    card.chbTestClient->setChecked(true);
  }));
  // Two modals: the card, then the error message.
  ASSERT_EQ(modals_.Read().size(), 2u);
  EXPECT_EQ(modals_.Read()[1],
            "Ошибка обновления клиента: SQLSTATE 23514: new row for relation \"jvr_web_test_clients\" violates check "
            "constraint "
            "\"jvr_test_refused_mark\" (Failing row contains (980001).)");
  // The e-mail change went through update_client but is not kept, because the card is stored as
  // one unit of work.
  EXPECT_EQ(Client(kClientA, "wbc_email, test_client"), "a@test.invalid|0");
  // The list still shows the old address.
  EXPECT_EQ(S(clients->FieldValue("WBC_EMAIL").toString()), "a@test.invalid");
}

TEST_F(ClientCardTest, ARegionalAdministratorChangesHisClientsOnly) {
  // Manager A logs in with his own password.
  auto manager = OpenManager(kManagerA, webdb::test::kPasswordA);
  auto own = Clients(*manager, kClientA);
  EXPECT_TRUE(Edit(*manager, *own, [](TfrmClientEdit& card) { card.edEMail->setText("by-manager@test.invalid"); }));
  EXPECT_EQ(Client(kClientA, "wbc_email"), "by-manager@test.invalid");

  // Another manager's client, on a list the administrator read.
  auto other = Clients(*admin_, kClientB, webdb::test::kEmitentB);
  modals_.otherwise = jvr::test::ModalScript::Answer(QDialog::Accepted);
  EXPECT_FALSE(Edit(*manager, *other, [](TfrmClientEdit& card) { card.edEMail->setText("stolen@test.invalid"); }));
  // Three modals so far: the first card, the second card and its error message.
  ASSERT_EQ(modals_.Read().size(), 3u);
  EXPECT_EQ(modals_.Read()[2], "Ошибка обновления клиента: SQLSTATE 42501: The client " + std::to_string(kClientB) +
                                   " is not administered by this manager");
  // Client B's address is unchanged.
  EXPECT_EQ(Client(kClientB, "wbc_email"), "b@test.invalid");
}

}  // namespace
}  // namespace jvr::webadmin::test
