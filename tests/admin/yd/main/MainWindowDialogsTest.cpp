// The main window's client card, the reload of transactions and the schema change.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ComUnits/Languages.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/SchemeIni.h"
#include "ComUnits/forms/ShemaForm.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/main/ReloadTransactions.h"
#include "admin/yd/main/TfrmClientEdit.h"
#include "admin/yd/main/TfrmReloadTRNDialog.h"
#include "platform/text/IniFile.h"
#include "tests/admin/yd/main/MainWindowFixture.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydadmin::test {
namespace {

using jvr::comunits::S;

TEST_F(MainWindowTest, TheClientCardShowsTheRowAndChangesNothing) {
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  data::DataSet& q = *window->ClientsQuery();
  ASSERT_TRUE(q.MoveTo(RowOf(*window, 9101)));
  const std::string before = OwnerValue("select jvr_state || '/' || change_seq from yd_client where cln_id = 9101");
  TfrmClientEdit card;
  card.LoadRow(q);
  EXPECT_EQ(S(card.windowTitle()), "Клиент");
  EXPECT_EQ(S(card.edName->text()), "Тест Альфа");
  EXPECT_EQ(S(card.edEMail->text()), "alfa@example.ru");
  EXPECT_EQ(S(card.edDogovor->text()), "Д-9101");
  EXPECT_EQ(S(card.edDescr->text()), "Первая строка вторая строка");
  for (QLineEdit* edit : {card.edName, card.edEMail, card.edDogovor, card.edDescr}) EXPECT_TRUE(edit->isReadOnly());
  EXPECT_FALSE(card.cbState->isEnabled());
  EXPECT_EQ(card.cbState->count(), 6);
  EXPECT_EQ(S(card.cbState->currentText()), "с подпиской");
  EXPECT_EQ(S(card.btnOK->text()), "ОK");

  // OK through the action: the row keeps its state, the database is untouched.
  answer_ = QDialog::Accepted;
  window->actEditClient->trigger();
  ASSERT_EQ(modals_.size(), 1u);
  EXPECT_EQ(S(modals_[0].name), "frmClientEdit");
  EXPECT_EQ(S(q.FieldValue("JVR_STATE").toString()), "с подпиской");
  EXPECT_EQ(OwnerValue("select jvr_state || '/' || change_seq from yd_client where cln_id = 9101"), before);
  // Enter on the grid opens it too; Cancel leaves the row alone.
  answer_ = QDialog::Rejected;
  window->grClients->setFocus();
  QTest::keyClick(window->grClients, Qt::Key_Return);
  ASSERT_EQ(modals_.size(), 2u);
  EXPECT_EQ(S(modals_[1].name), "frmClientEdit");
  EXPECT_EQ(S(q.FieldValue("CLIENT_NAME").toString()), "Тест Альфа");
  // An empty description shows nothing.
  ASSERT_TRUE(q.MoveTo(RowOf(*window, 9102)));
  card.LoadRow(q);
  EXPECT_EQ(S(card.edDescr->text()), "");
  EXPECT_EQ(S(card.cbState->currentText()), "отправлен в Web");
}

TEST_F(MainWindowTest, TheReloadPeriodIsThePreviousMonthAndMustNotEndBeforeItBegins) {
  const ReloadPeriod january = PreviousMonth(QDate(2026, 2, 10));
  EXPECT_EQ(january.Begin, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)));
  EXPECT_EQ(january.End, QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59)));
  const ReloadPeriod december = PreviousMonth(QDate(2026, 1, 31));
  EXPECT_EQ(december.Begin, QDateTime(QDate(2025, 12, 1), QTime(0, 0, 0)));
  EXPECT_EQ(december.End, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));

  TfrmReloadTRNDialog dialog(nullptr, QDate(2024, 3, 5));
  EXPECT_EQ(S(dialog.windowTitle()), "Обновление транзакции");
  EXPECT_EQ(dialog.Begin(), QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0)));
  EXPECT_EQ(dialog.End(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
  dialog.SetPeriod(QDateTime(QDate(2024, 2, 10), QTime(0, 0, 0)), QDateTime(QDate(2024, 2, 9), QTime(23, 59, 59)));
  dialog.setResult(QDialog::Rejected);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(modals_.size(), 1u);
  EXPECT_EQ(S(modals_[0].text), "Неверный период");
  // An end equal to the begin is a period.
  dialog.SetPeriod(QDateTime(QDate(2024, 2, 10), QTime(8, 0, 0)), QDateTime(QDate(2024, 2, 10), QTime(8, 0, 0)));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The reload marks the transactions of the checked clients (or of the current one) in the period
// for the next package, all in one unit of work.
TEST_F(MainWindowTest, ReloadMarksTheTransactionsOfTheCheckedClientsInThePeriod) {
  const QDate month = QDate::currentDate().addMonths(-1);
  const std::string inMonth = month.toString("yyyy-MM-15 10:00:00").toStdString();
  const std::string before = month.addMonths(-1).toString("yyyy-MM-20 10:00:00").toStdString();
  OwnerExecute(
      "insert into yd_card (crd_graphnum, client_id, crd_state) values ('7890000000009101', 9101, 1), "
      "('7890000000009104', 9104, 1), ('7890000000009102', 9102, 1)");
  OwnerExecute(
      "insert into yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, dateof, srv_id, amount) values "
      "('T9101-1', '7890000000009101', 12345, 1, 7, CAST(:m AS timestamp), 1, 10), "
      "('T9101-2', '7890000000009101', 12345, 1, 7, CAST(:m AS timestamp) + interval '1 day', 1, 11), "
      "('T9101-3', '7890000000009101', 12345, 1, 7, CAST(:b AS timestamp), 1, 12), "
      "('T9104-1', '7890000000009104', 12345, 1, 7, CAST(:m AS timestamp), 1, 13), "
      "('T9102-1', '7890000000009102', 12345, 1, 7, CAST(:m AS timestamp), 1, 14)",
      {{"m", inMonth}, {"b", before}});
  const auto seqs = [] {
    return OwnerValue(
        "select string_agg(trn_guid || '=' || change_seq, ',' order by trn_guid) from yd_transaction "
        "where trn_guid like 'T91%'");
  };
  const auto marked = [](const std::string& was, const std::string& now) {
    // The transactions whose change number moved.
    std::string moved;
    QStringList a = QString::fromStdString(was).split(','), b = QString::fromStdString(now).split(',');
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i] != b[i]) moved += a[i].section('=', 0, 0).toStdString() + " ";
    }
    return moved;
  };
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  EXPECT_FALSE(window->acReloadTRN->isVisible());
  EXPECT_FALSE(window->acReloadTRN->isEnabled());
  data::DataSet& q = *window->ClientsQuery();

  // Nothing checked: the current client only.
  ASSERT_TRUE(q.MoveTo(RowOf(*window, 9102)));
  std::string was = seqs();
  answer_ = QDialog::Accepted;
  window->acReloadTRNExecute();
  ASSERT_EQ(modals_.size(), 2u);
  EXPECT_EQ(S(modals_[0].name), "frmReloadTRNDialog");
  EXPECT_EQ(S(modals_[1].text), "Количество обновленных транзакций: 1");
  EXPECT_EQ(marked(was, seqs()), "T9102-1 ");

  // 9101 and the loyalty client 9104 checked, the list filtered meanwhile: both, in the period only.
  window->SetAllChecks(0);
  for (int client : {9101, 9104}) {
    ASSERT_TRUE(q.MoveTo(RowOf(*window, client)));
    q.Edit();
    q.SetFieldValue("RCHECK", 1);
    q.Post();
  }
  const QString filter = q.Filter();
  modals_.clear();
  was = seqs();
  window->acReloadTRNExecute();
  ASSERT_EQ(modals_.size(), 2u);
  EXPECT_EQ(S(modals_[1].text), "Количество обновленных транзакций: 3");
  EXPECT_EQ(marked(was, seqs()), "T9101-1 T9101-2 T9104-1 ");
  EXPECT_EQ(q.Filter(), filter);

  // Cancelled: nothing happens.
  modals_.clear();
  answer_ = QDialog::Rejected;
  was = seqs();
  window->acReloadTRNExecute();
  EXPECT_EQ(modals_.size(), 1u);
  EXPECT_EQ(seqs(), was);
}

TEST_F(MainWindowTest, CheckAllMarksEveryRowEvenUnderTheSelectionFilter) {
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  data::DataSet& q = *window->ClientsQuery();
  window->SetFilterChoice({2, 2, 2, 1});  // not checked
  window->ApplyFilters();
  const int all = q.RecordCount();
  ASSERT_GT(all, 5);
  window->SetAllChecks(1);
  EXPECT_EQ(q.RecordCount(), 0);
  window->SetFilterChoice({2, 2, 2, 0});  // checked
  window->ApplyFilters();
  EXPECT_EQ(q.RecordCount(), all);
  // Inverted with every row shown: back on the client that was current.
  window->SetFilterChoice({2, 2, 2, 2});
  window->ApplyFilters();
  ASSERT_TRUE(q.MoveTo(RowOf(*window, 9103)));
  window->SetAllChecks(2);
  EXPECT_EQ(q.FieldValue("CLIENT_ID").toInt(), 9103);
  window->SetFilterChoice({2, 2, 2, 0});
  window->ApplyFilters();
  EXPECT_EQ(q.RecordCount(), 0);
  // A double click on the row panel unchecks every row.
  window->SetAllChecks(1);
  window->SetFilterChoice({2, 2, 2, 2});
  window->ApplyFilters();
  emit window->grClients->verticalHeader()->sectionDoubleClicked(0);
  window->SetFilterChoice({2, 2, 2, 0});
  window->ApplyFilters();
  EXPECT_EQ(q.RecordCount(), 0);
  window->SetFilterChoice({2, 2, 2, 1});
  window->ApplyFilters();
  EXPECT_EQ(q.RecordCount(), all);
}

}  // namespace
}  // namespace jvr::ydadmin::test

namespace jvr::ydadmin::test {
namespace {

// The schema chooser writes the settings file itself; the window reconnects only to another
// schema, and a schema it cannot use leaves the one before active.
TEST_F(MainWindowTest, ChangingTheSchemaKeepsWhatTheChooserWroteAndFallsBackOnFailure) {
  const std::string schema = jvr::test::TestDatabase(jvr::test::Side::YD).schema;
  const auto ini = dir_ / "JVRYDAdmin.ini";
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  const db::Session* session = &dm_->Session();

  // A schema added, the active one kept: no reconnection, the added schema stays in the file.
  script_.steps.push_back([&](QDialog& dialog) {
    dynamic_cast<comunits::TfrmShemaForm&>(dialog).AddScheme("EXTRA_SCHEME", false);
    return 0;
  });
  window->actChangeSchemeExecute();
  dm_->SaveLanguageId();
  EXPECT_EQ(&dm_->Session(), session);
  EXPECT_TRUE(text::IniFile(ini).ValueExists("SCHEMES", "EXTRA_SCHEME"));
  EXPECT_FALSE(window->Terminated());

  // Another schema that cannot be used: the program ends and the schema before stays active.
  answer_ = 0;
  script_.steps.push_back([&](QDialog& dialog) {
    dynamic_cast<comunits::TfrmShemaForm&>(dialog).AddScheme("no_such_scheme", false);
    dynamic_cast<comunits::TfrmShemaForm&>(dialog).SetActiveScheme("no_such_scheme");
    return 0;
  });
  window->actChangeSchemeExecute();
  EXPECT_TRUE(window->Terminated());
  text::IniFile after(ini);
  EXPECT_EQ(comunits::ActiveSchemeIn(after), schema);
  EXPECT_TRUE(after.ValueExists("SCHEMES", "no_such_scheme"));
  EXPECT_TRUE(after.ValueExists("SCHEMES", "EXTRA_SCHEME"));
}

}  // namespace
}  // namespace jvr::ydadmin::test
