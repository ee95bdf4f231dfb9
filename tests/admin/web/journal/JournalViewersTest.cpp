// The events journal and the feedback messages over events and messages of their own: inside and
// outside the date range, of two message types (one with an English phrase), with "\u" escapes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <set>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/grid/DBGridInterface.h"
#include "ComUnits/period/ScrollDateTime.h"
#include "admin/web/journal/JournalQueries.h"
#include "admin/web/journal/TfmEventsJournal.h"
#include "admin/web/journal/TfrmFeedbackMessages.h"
#include "tests/admin/web/WebAdminFixture.h"

namespace jvr::webadmin::test {
namespace {

void RemoveJournals() {
  // The ranges cover exactly what SetUp inserts, so leftovers of an interrupted run are removed
  // rather than duplicated; phrase type 4 holds the feedback type names.
  OwnerSession()->ExecuteScript(R"(
DELETE FROM jvr_web_events_journal WHERE journal_id BETWEEN 985100 AND 985199;
DELETE FROM jvr_web_feedback_msg WHERE message_num BETWEEN 985100 AND 985199;
DELETE FROM jvr_web_phrase WHERE type_id = 4 AND id IN (9851, 9852);
DELETE FROM jvr_web_feedback_type WHERE type_id IN (9851, 9852);)");
}

class JournalViewersTest : public ConnectedAdmin {
 protected:
  void SetUp() override {
    RemoveJournals();
    // Events at 2 and 29 days back fall inside the thirty-day window and the one at 31 days
    // outside it; messages 985102 and 985103 sit at midnight so they test the day boundary of the
    // feedback range; only type 9851 gets a phrase, in lang_id 9, so 9852 tests the fallback to
    // its stored name.
    OwnerSession()->ExecuteScript(R"(
INSERT INTO jvr_web_events_journal (journal_id, event_type_id, event_type_name, journal_date, user_name, param_name,
                                    param_value_before, param_value_after, object_name, emitent_id, filial_id,
                                    cln_type, owner_name) VALUES
  (985101, 1, 'Изменение параметра', localtimestamp(0) - interval '2 days', 'jvr_user', 'Test param',
   'Caf\u00E9 old', 'Caf\u00E9 new', 'TEST', NULL, NULL, 1, 'Owner \u00E9'),
  (985102, 1, 'Изменение параметра', localtimestamp(0) - interval '29 days', 'jvr_user', 'Test param', NULL,
   '1', 'TEST', NULL, NULL, 2, NULL),
  (985103, 1, 'Изменение параметра', localtimestamp(0) - interval '31 days', 'jvr_user', 'Test param', '1', '2',
   'TEST', NULL, NULL, NULL, NULL);
INSERT INTO jvr_web_feedback_type (type_id, type_name) VALUES (9851, 'Test type A'), (9852, 'Test type \u00E9');
INSERT INTO jvr_web_phrase (type_id, id, lang_id, phrase) VALUES (4, 9851, 9, 'Test type A in English');
INSERT INTO jvr_web_feedback_msg (message_num, message_date, type_id, login_name, ip_client, name_client,
                                  email_client, email_admin, text_msg) VALUES
  (985101, localtimestamp(0) - interval '1 day', 9851, 'login-a', '192.0.2.1', 'Client \u00E9', 'a@test.invalid',
   'admin@test.invalid', E'First line\nCaf\\u00E9 second line'),
  (985102, date_trunc('day', localtimestamp(0)) - interval '29 days', 9852, 'login-b', '192.0.2.2', 'Client B',
   'b@test.invalid', 'admin@test.invalid', 'Text B'),
  (985103, date_trunc('day', localtimestamp(0)) - interval '31 days', 9851, 'login-c', '192.0.2.3', 'Client C',
   'c@test.invalid', 'admin@test.invalid', 'Text C');)");
    ConnectedAdmin::SetUp();
  }
  void TearDown() override { RemoveJournals(); }

  template <class Form>
  std::unique_ptr<Form> Open(int languageId = 25) {
    auto form =
        comunits::MakeForm<Form>(nullptr, QString::fromStdString(dm_->ActiveScheme), &dm_->Session(), languageId);
    return form;
  }
  // Our rows of a list (ids 985100 to 985199), as their last three digits; the journal's own rows
  // may reach any number.
  static std::set<std::string> Listed(const data::DataSet& ds, const char* key) {
    std::set<std::string> listed;
    for (int row = 0; row < ds.RecordCount(); ++row) {
      // RawText gives the field as stored, so the id compares as its digits.
      const std::string id = ds.RawText(row, ds.FieldIndex(key));
      // Six digits starting with "9851" means 985100 to 985199; for example "985102" becomes
      // "102", while a five-digit "98510" is skipped.
      if (id.size() == 6 && id.rfind("9851", 0) == 0) listed.insert(id.substr(3));
    }
    return listed;
  }
};

TEST_F(JournalViewersTest, TheViewersOpenOnThirtyDays) {
  // A fixed moment, so the expected bounds do not depend on the day the test runs.
  const QDateTime now(QDate(2026, 3, 1), QTime(10, 15, 30));
  const JournalPeriod events = EventsJournalPeriod(now);
  // The events range is thirty days back at the same clock time: 2026-03-01 minus 30 days, with
  // February having 28, is 2026-01-30 at 10:15:30.
  EXPECT_EQ(events.begin, QDateTime(QDate(2026, 1, 30), QTime(10, 15, 30)));
  EXPECT_EQ(events.end, now);
  const JournalPeriod messages = FeedbackPeriod(now);
  // The feedback range runs from the last millisecond of the day thirty days back to the last
  // millisecond of today, so a message at midnight 29 days back lies after its start.
  EXPECT_EQ(messages.begin, QDateTime(QDate(2026, 1, 30), QTime(23, 59, 59, 999)));
  EXPECT_EQ(messages.end, QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 999)));
}

TEST_F(JournalViewersTest, TheEventsJournalListsTheDateRangeWithTheValuesDecoded) {
  auto form = Open<TfmEventsJournal>();
  const QDateTime now = QDateTime::currentDateTime();
  const JournalPeriod period = EventsJournalPeriod(now);
  // The period is set before show, which reads the list for the first time.
  form->SetPeriod(period.begin, period.end);
  form->show();
  // Event 985103, 31 days back, is outside the range.
  EXPECT_EQ(Listed(*form->OraQuery1, "JOURNAL_ID"), (std::set<std::string>{"101", "102"}));
  // Locate moves the current row, and the value edits follow it, so the checks after it read row
  // 985101.
  ASSERT_TRUE(form->OraQuery1->Locate("JOURNAL_ID", {985101}));
  EXPECT_EQ(form->edValueBefore->text().toStdString(), "Café old");
  EXPECT_EQ(form->edValueAfter->text().toStdString(), "Café new");
  EXPECT_EQ(form->OraQuery1->FieldValue("OWNER_NAME_ANSI").toString().toStdString(), "Owner é");
  EXPECT_EQ(form->OraQuery1->FieldValue("CLN_TYPE_STR").toString().toStdString(), "Фирма");
  ASSERT_TRUE(form->OraQuery1->Locate("JOURNAL_ID", {985102}));
  // A NULL value-before shows as an empty edit.
  EXPECT_EQ(form->edValueBefore->text().toStdString(), "");
  EXPECT_EQ(form->edValueAfter->text().toStdString(), "1");

  // A wider range, read again by "Задать фильтр".
  form->SetPeriod(now.addDays(-40), now);
  // After the period is widened to 40 days, the filter action reads the list again, and event
  // 985103 at 31 days now appears.
  form->acSetFilter->trigger();
  EXPECT_EQ(Listed(*form->OraQuery1, "JOURNAL_ID"), (std::set<std::string>{"101", "102", "103"}));

  // The names in the program's language.
  auto english = Open<TfmEventsJournal>(9);
  english->SetPeriod(period.begin, period.end);
  english->show();
  ASSERT_TRUE(english->OraQuery1->Locate("JOURNAL_ID", {985101}));
  EXPECT_EQ(english->OraQuery1->FieldValue("EVENT_TYPE_NAME_ANSI").toString().toStdString(), "Parameter change");
  EXPECT_EQ(english->OraQuery1->FieldValue("CLN_TYPE_STR").toString().toStdString(), "Firm");
}

TEST_F(JournalViewersTest, FeedbackMessagesFollowTheTypeChoiceAndTheDateRange) {
  auto form = Open<TfrmFeedbackMessages>();
  // No period is set here, so the form's own starting range decides which messages are listed.
  form->show();
  // "All" first, then every type, named as stored when no phrase of the language exists.
  ASSERT_GE(form->cbMessageTypes->count(), 3);
  EXPECT_EQ(form->cbMessageTypes->itemText(0).toStdString(), "Все");
  // Item data -1 stands for all types, and ChosenTypeId reports it for the first item.
  EXPECT_EQ(form->cbMessageTypes->itemData(0).toInt(), -1);
  EXPECT_EQ(form->ChosenTypeId(), -1);
  // Types are found by their id in the item data, so their place in the list does not matter.
  const int typeA = form->cbMessageTypes->findData(9851);
  const int typeB = form->cbMessageTypes->findData(9852);
  ASSERT_GE(typeA, 0);
  ASSERT_GE(typeB, 0);
  EXPECT_EQ(form->cbMessageTypes->itemText(typeA).toStdString(), "Test type A");
  EXPECT_EQ(form->cbMessageTypes->itemText(typeB).toStdString(), "Test type é");

  struct Case {
    int item;
    std::set<std::string> listed;
  };
  // The message of 31 days ago is outside the range; the one of 29 days ago (at midnight) inside.
  const Case cases[] = {{0, {"101", "102"}}, {typeA, {"101"}}, {typeB, {"102"}}, {0, {"101", "102"}}};
  for (const Case& c : cases) {
    form->cbMessageTypes->setCurrentIndex(c.item);
    // Each index change is checked at once, so changing the item must read the list again; the
    // item index labels a failure.
    EXPECT_EQ(Listed(*form->OraQuery1, "MESSAGE_NUM"), c.listed) << c.item;
  }
  ASSERT_TRUE(form->OraQuery1->Locate("MESSAGE_NUM", {985101}));
  EXPECT_EQ(form->OraQuery1->FieldValue("NAME_CLIENT_ANSI").toString().toStdString(), "Client é");
  EXPECT_EQ(form->OraQuery1->FieldValue("TYPE_NAME_ANSI").toString().toStdString(), "Test type A");
  EXPECT_EQ(form->mmTextMsg->toPlainText().toStdString(), "First line\nCafé second line");

  // A phrase of the program's language names the type.
  auto english = Open<TfrmFeedbackMessages>(9);
  english->show();
  EXPECT_EQ(english->cbMessageTypes->itemText(english->cbMessageTypes->findData(9851)).toStdString(),
            "Test type A in English");
  EXPECT_EQ(english->cbMessageTypes->itemText(english->cbMessageTypes->findData(9852)).toStdString(), "Test type é");
  ASSERT_TRUE(english->OraQuery1->Locate("MESSAGE_NUM", {985101}));
  EXPECT_EQ(english->OraQuery1->FieldValue("TYPE_NAME_ANSI").toString().toStdString(), "Test type A in English");
}

TEST_F(JournalViewersTest, CtrlDeleteInTheMessagesIsSwallowed) {
  auto form = Open<TfrmFeedbackMessages>();
  form->show();
  comunits::IDBGrid* grid = nullptr;
  (void)form->GetGridInterface(form->dbgFeedbackMessages, grid);
  ASSERT_NE(grid, nullptr);
  const int before = form->OraQuery1->RecordCount();
  int key = Qt::Key_Delete;
  // The key is passed by reference, and zero after the call means the grid consumed it.
  form->GridKeyDown(*grid, key, Qt::ControlModifier);
  EXPECT_EQ(key, 0);
  // The unchanged record count shows that no message was deleted.
  EXPECT_EQ(form->OraQuery1->RecordCount(), before);
}

}  // namespace
}  // namespace jvr::webadmin::test
