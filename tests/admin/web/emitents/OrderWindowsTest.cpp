/*
 * Tests the unload and download order windows and the emitent selection dialog against the test
 * database, connected as the administrator. Each order window is built on the session with a model
 * read from the stored orders. accept applies the model's writes as one unit of work: on success
 * the dialog is accepted, and on a refusal the error is shown and the window stays open with its
 * model unchanged. Confirmations and the selection dialog are answered by steps queued on modals_.
 */
#include <QPushButton>
#include <QTableWidget>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/EmitentsCalls.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/emitents/TfrmEmitentSelection.h"
#include "admin/web/emitents/TfrmOrderDownload.h"
#include "admin/web/emitents/TfrmOrderUnload.h"
#include "tests/admin/web/emitents/EmitentsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

using Script = jvr::test::ModalScript;

class OrderWindows : public EmitentsWindowsDb {
 protected:
  void SetUp() override {
    EmitentsWindowsDb::SetUp();
    ConnectAs(WebLogin::Admin);
  }
  // A linear search over the model's rows; -1 when the emitent is not listed.
  [[nodiscard]] int RowOf(const UnloadOrder& order, int emitent) const {
    for (int i = 0; i < order.Count(); ++i) {
      if (order.Row(i).emitentIdWeb == emitent) return i;
    }
    return -1;
  }
};

// Stored as 5 and 9 (the others after them, never set): Apply without moving stores 1 and 2, and
// the others after them without gaps.
TEST_F(OrderWindows, TheUnloadOrderIsStoredWithoutGaps) {
  // Clears every order, so only A and B have one.
  OwnerExecute("update jvr_emitent set order_unload = null");
  OwnerExecute("update jvr_emitent set order_unload = 5 where emitent_id_web = 9801");
  OwnerExecute("update jvr_emitent set order_unload = 9 where emitent_id_web = 9802");
  auto window =
      comunits::MakeForm<TfrmOrderUnload>(nullptr, dm_->Session(), UnloadOrder(ReadUnloadOrder(dm_->Session())));
  ASSERT_EQ(RowOf(window->Order(), kEmitentA), 0);
  ASSERT_EQ(RowOf(window->Order(), kEmitentB), 1);
  // A is on the first row, so it cannot move up.
  EXPECT_FALSE(window->btnUp->isEnabled());
  window->accept();
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(Stored(kEmitentA, "order_unload") + "/" + Stored(kEmitentB, "order_unload"), "1/2");
  EXPECT_EQ(OwnerValue("select count(*) from v_jvr_emitent_order where order_unload is null"), "0");
  // Positions run from 1 to the count: none is missing and none is repeated.
  EXPECT_EQ(OwnerValue("select max(order_unload) = count(*) from v_jvr_emitent_order"), "t");
}

// Apply is one unit of work: a refusal at any emitent stores nothing, is shown, and the window
// stays open with the order as moved.
TEST_F(OrderWindows, ARefusedUnloadOrderStoresNothing) {
  // A is first and B second.
  OwnerExecute("update jvr_emitent set order_unload = 1 where emitent_id_web = 9801");
  OwnerExecute("update jvr_emitent set order_unload = 2 where emitent_id_web = 9802");
  RefuseChangesOf(kEmitentA);
  auto window =
      comunits::MakeForm<TfrmOrderUnload>(nullptr, dm_->Session(), UnloadOrder(ReadUnloadOrder(dm_->Session())));
  const int b = RowOf(window->Order(), kEmitentB);
  // Selects B's row and moves it above A; the current row follows it.
  window->grEmitents->setCurrentCell(b, 0);
  window->MoveUp();
  EXPECT_EQ(window->Current(), b - 1);
  // The swap changes A's position, so the write of A is refused.
  window->accept();
  EXPECT_NE(window->result(), QDialog::Accepted);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"SQLSTATE 22023: the test refuses emitent 9801"}));
  EXPECT_EQ(Stored(kEmitentA, "order_unload") + "/" + Stored(kEmitentB, "order_unload"), "1/2");
  // The refusal is rolled back with no transaction left open.
  EXPECT_FALSE(dm_->Session().InTransaction());
}

// A priority group for A: opened as one group with A and the last group; B added to A's group
// through the selection dialog; Apply writes every emitent.
TEST_F(OrderWindows, PriorityGroupsAreStoredForEveryEmitent) {
  // Every emitent has no priority, so the window opens with only the last group.
  OwnerExecute("update jvr_emitent set download_order = 0");
  auto window =
      comunits::MakeForm<TfrmOrderDownload>(nullptr, dm_->Session(), DownloadOrder(ReadDownloadOrder(dm_->Session())));
  ASSERT_EQ(window->Order().Groups(), (std::vector<int>{1}));
  EXPECT_EQ(window->grGroups->item(0, 0)->text().toStdString(), "1 ( " + vrstrNoPriority + ")");
  // Emitents cannot be added to the last group.
  EXPECT_FALSE(window->btnAddEmitent->isEnabled());
  // The new priority group becomes group 1 and is made current, and the last group moves to 2.
  window->AddPriority();
  EXPECT_EQ(window->CurrentGroup(), 1);
  modals_.steps.push_back([](QDialog& dialog) {
    auto& selection = static_cast<TfrmEmitentSelection&>(dialog);
    // Marks the rows whose second column reads 9801 or 9802.
    for (int row = 0; row < selection.grEmitents->rowCount(); ++row) {
      const QString number = selection.grEmitents->item(row, 1)->text();
      if (number == "9801" || number == "9802") selection.Toggle(row);
    }
    EXPECT_EQ(selection.Chosen().size(), 2u);
    return int{QDialog::Accepted};
  });
  window->AddEmitent();
  EXPECT_EQ(window->grEmitents->rowCount(), 2);
  window->accept();
  EXPECT_EQ(window->result(), QDialog::Accepted);
  // Both are now in priority group 1.
  EXPECT_EQ(Stored(kEmitentA, "download_order") + "/" + Stored(kEmitentB, "download_order"), "1/1");
  // Every emitent is stored as 0 (no priority) or 1.
  EXPECT_EQ(OwnerValue("select count(*) from v_jvr_emitent_order where order_download not in (0, 1)"), "0");
}

TEST_F(OrderWindows, ARefusedDownloadOrderStoresNothingAndCancelAsksFirst) {
  OwnerExecute("update jvr_emitent set download_order = 0");
  // A and B share priority group 1; every other emitent has none.
  OwnerExecute("update jvr_emitent set download_order = 1 where emitent_id_web in (9801, 9802)");
  RefuseChangesOf(kEmitentB);
  auto window =
      comunits::MakeForm<TfrmOrderDownload>(nullptr, dm_->Session(), DownloadOrder(ReadDownloadOrder(dm_->Session())));
  ASSERT_EQ(window->Order().EmitentsOf(1).size(), 2u);
  // A leaves its group; B would be written after it and is refused.
  window->ChooseGroup(1);
  window->grEmitents->setCurrentCell(0, 0);
  window->DeleteEmitent();
  window->accept();
  // The refusal of B undoes the write of A too: both stay in group 1.
  EXPECT_NE(window->result(), QDialog::Accepted);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"SQLSTATE 22023: the test refuses emitent 9802"}));
  EXPECT_EQ(Stored(kEmitentA, "download_order") + "/" + Stored(kEmitentB, "download_order"), "1/1");
  // Cancel with changes: No keeps the window, Yes closes it.
  modals_.Forget();
  // The two confirmations are answered in order: No, then Yes.
  modals_.steps.push_back(Script::Answer(comunits::mrNo));
  modals_.steps.push_back(Script::Answer(comunits::mrYes));
  int closed = 0;
  QObject::connect(window.get(), &QDialog::rejected, [&closed] { ++closed; });
  // With changes, reject asks first; No keeps the window open with its changes.
  window->reject();
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(window->Order().Changed());
  window->reject();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{vrstrOdrDownloadConfMsg, vrstrOdrDownloadConfMsg}));
}

TEST_F(OrderWindows, TheSelectionDialogMarksAllNoneAndInverted) {
  std::vector<GroupedEmitent> offered;
  // Three emitents with web ids 1 to 3, all offered from group 2 without an order.
  for (int i = 1; i <= 3; ++i) offered.push_back({{100 + i, 0, "E", i, 0}, 2, false});
  auto dialog = comunits::MakeForm<TfrmEmitentSelection>(nullptr, offered);
  // Toggle takes a row; Chosen returns web ids, so row 1 gives 2.
  dialog->Toggle(1);
  EXPECT_EQ(dialog->Chosen(), (std::vector<int>{2}));
  // -1 inverts the marks, 1 sets all of them and 0 clears all of them.
  dialog->SetAll(-1);
  EXPECT_EQ(dialog->Chosen(), (std::vector<int>{1, 3}));
  dialog->SetAll(1);
  EXPECT_EQ(dialog->Chosen(), (std::vector<int>{1, 2, 3}));
  dialog->SetAll(0);
  EXPECT_TRUE(dialog->Chosen().empty());
  // The mark is the check box of the first column.
  EXPECT_EQ(dialog->grEmitents->item(0, 0)->checkState(), Qt::Unchecked);
}

}  // namespace
}  // namespace jvr::webadmin::test
