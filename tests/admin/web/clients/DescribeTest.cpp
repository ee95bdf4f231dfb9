// The subscriptions of a client: a new one (an end date the client has already is told), a change
// (nothing happens when nothing changed) and a deletion after the question.
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/clients/ClientsWindows.h"
#include "admin/web/clients/TfmNewDescribe.h"
#include "tests/admin/web/clients/ClientsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

// An end date other than that of the subscription client A already has, which ends 2030-01-01.
const QDateTime kEnd(QDate(2031, 5, 1), QTime(10, 20, 30));

class DescribeTest : public ClientsWindowsDb {
 protected:
  // Client A's subscriptions in end-date order, as the window lists them, on a cursor the calls
  // under test move and read.
  std::unique_ptr<data::DataSet> Describes() {
    auto describes = std::make_unique<data::DataSet>();
    describes->SetSession(admin_.get());
    describes->SetSql(
        "select wbd_id, wbd_date_of, wbd_date_end, wbd_comment from v_jvr_web_describes where wbc_id = :id "
        "order by wbd_date_end");
    describes->SetParam("id", std::int64_t{kClientA});
    describes->Open();
    return describes;
  }
  // Answers the subscription dialog with an end date and a comment.
  static jvr::test::ModalScript::Step Fill(const QDateTime& end, const QString& comment) {
    // The step sets the widgets and returns Accepted as the dialog's result without pressing OK,
    // so the dialog's own OK handling is not part of these tests.
    return [end, comment](QDialog& dialog) {
      auto& form = dynamic_cast<TfmNewDescribe&>(dialog);
      form.dtsLockDate->setDateTime(end);
      form.mComment->setPlainText(comment);
      return int(QDialog::Accepted);
    };
  }
  std::string Stored() {
    return OwnerValue(
        "select string_agg(concat_ws('|', date_end, coalesce(wbd_comment, '<none>')), ';' order by date_end) "
        "from jvr_web_describe where client_web_id = 980001");
  }
};

TEST_F(DescribeTest, TheDialogProposesTheEndOneMonthAhead) {
  // One month after 31 January is clamped to 28 February, and the time of day is kept.
  TfmNewDescribe form(nullptr, QDateTime(QDate(2026, 1, 31), QTime(9, 15, 0)));
  form.SetTexts();
  EXPECT_EQ(form.windowTitle().toStdString(), "Новая подписка");
  EXPECT_EQ(form.EndDate(), QDateTime(QDate(2026, 2, 28), QTime(9, 15, 0)));
  form.SetEditing(true);
  EXPECT_EQ(form.windowTitle().toStdString(), "Редактировать подписку");
}

TEST_F(DescribeTest, ANewSubscriptionIsStoredOnceForItsEndDate) {
  auto describes = Describes();
  modals_.steps.push_back(Fill(kEnd, "first\nsecond"));
  // The comment typed with "\n" is stored with "\r\n", and the cursor is left on the new row.
  EXPECT_TRUE(AddDescribe(nullptr, *admin_, kClientA, *describes));
  EXPECT_EQ(Stored(), "2030-01-01 00:00:00|<none>;2031-05-01 10:20:30|first\r\nsecond");
  EXPECT_EQ(describes->FieldValue("WBD_DATE_END").toDateTime(), kEnd);

  // The cursor is moved to the 2030 row first, so the check below shows that the refused add puts
  // it on the row that already has that end date.
  describes->First();
  modals_.steps.push_back(Fill(kEnd, "again"));
  // otherwise answers the message about the end date already in use; Read also returns the first
  // call's dialog, because nothing was read after it.
  modals_.otherwise = jvr::test::ModalScript::Answer(QDialog::Accepted);
  EXPECT_FALSE(AddDescribe(nullptr, *admin_, kClientA, *describes));
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmNewDescribe", "fmNewDescribe",
                                                      "Такая дата блокировки для этого клиента уже назначена"}));
  EXPECT_EQ(Stored(), "2030-01-01 00:00:00|<none>;2031-05-01 10:20:30|first\r\nsecond");
  EXPECT_EQ(describes->FieldValue("WBD_DATE_END").toDateTime(), kEnd);
}

TEST_F(DescribeTest, AChangeIsStoredAndAnUnchangedDialogCallsNothing) {
  auto describes = Describes();
  // Editing opens on the current row, the only one, with its end date proposed and the editing
  // title.
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfmNewDescribe&>(dialog);
    EXPECT_EQ(form.windowTitle().toStdString(), "Редактировать подписку");
    EXPECT_EQ(form.EndDate(), QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0)));
    form.mComment->setPlainText("Moved");
    form.dtsLockDate->setDateTime(kEnd);
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(EditDescribe(nullptr, *admin_, *describes));
  EXPECT_EQ(Stored(), "2031-05-01 10:20:30|Moved");
  EXPECT_EQ(describes->FieldValue("WBD_COMMENT").toString().toStdString(), "Moved");

  // The subscription is gone behind the dialog's back: an unchanged dialog does not notice, a
  // comment that differs only in letter case is a change and fails.
  OwnerExecute("DELETE FROM jvr_web_describe WHERE client_web_id = 980001");
  // The dialog is accepted with the values it was opened with, so EditDescribe returns false
  // without reaching the missing row.
  modals_.steps.push_back(jvr::test::ModalScript::Answer(QDialog::Accepted));
  EXPECT_FALSE(EditDescribe(nullptr, *admin_, *describes));
  modals_.steps.push_back(Fill(kEnd, "moved"));
  // "moved" differs from "Moved" in case only, so it is sent, and the update of the deleted row
  // throws out of EditDescribe.
  EXPECT_THROW(EditDescribe(nullptr, *admin_, *describes), db::DbError);
}

TEST_F(DescribeTest, ADeletionIsAskedFirst) {
  auto describes = Describes();
  // Cancel leaves the row, OK deletes it and empties the cursor; both questions show in Read.
  modals_.steps.push_back(jvr::test::ModalScript::Answer(comunits::mrCancel));
  EXPECT_FALSE(DeleteDescribeAsked(nullptr, *admin_, *describes));
  EXPECT_EQ(Stored(), "2030-01-01 00:00:00|<none>");
  modals_.steps.push_back(jvr::test::ModalScript::Answer(comunits::mrOk));
  EXPECT_TRUE(DeleteDescribeAsked(nullptr, *admin_, *describes));
  EXPECT_EQ(Stored(), "");
  EXPECT_TRUE(describes->IsEmpty());
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"Удалить выбранную подписку?", "Удалить выбранную подписку?"}));
}

}  // namespace
}  // namespace jvr::webadmin::test
