#include <chrono>
#include <set>
#include <thread>

#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/coupons/CouponsCalls.h"
#include "admin/web/coupons/CouponsWindows.h"
#include "admin/web/coupons/TfrmCouponsArchive.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/testutils/ButtonRowCheck.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

constexpr const char* kAdminProgram = "JVRAdmin";
const std::string kContinue = "Последний сеанс переноса талонов в архив не был завершен. Продолжить предыдущий сеанс?";
const std::string kComplete = "Перенос талонов в архив завершен";

std::unique_ptr<db::Session> Open(db::ConnectParams params, const std::string& program) {
  params.applicationName = program;
  auto session = std::make_unique<db::Session>(params);
  session->Connect();
  return session;
}

db::ConnectParams DbaParams() { return jvr::test::TestSuperuserParams(jvr::test::Side::Web); }

std::string Value(db::Session& session, const std::string& sql, const db::Params& params = {}) {
  const db::RowSet rows = session.Query(sql, params);
  return rows.Empty() ? std::string() : rows[0][0].AsString();
}

// The window over the test database as the administrator (this test's program, whose session is
// the caller of the session check). The fixture's coupons (TESTVC-0001 to TESTVC-1500) were created
// on 1 January 2020; its own other sessions are the cluster's superuser's, which archiving never
// waits for, so that only the sessions a test opens count; the archive sessions a test starts are
// removed after it, and the database's other coupons that a run archived go back where they were.
class CouponsArchiveWindow : public ConnectedAdmin {
 protected:
  void SetUp() override {
    ConnectedAdmin::SetUp();
    dba_ = Open(DbaParams(), "psql");
    dba_->ExecuteScript(R"(
DELETE FROM jvr_web_coupon WHERE vc_guid LIKE 'TESTVC-%';
DELETE FROM jvr_web_coupon_archive WHERE vc_guid LIKE 'TESTVC-%';
UPDATE jvr_web_coupon_archive_session SET state = 3 WHERE state <> 3;
INSERT INTO jvr_web_coupon (vc_guid, group_coupons_id, vc_state_id, vc_number, date_create, price)
SELECT 'TESTVC-' || lpad(n::text, 4, '0'), 'TESTORDER-' || (n / 100), 1, n::text, '2020-01-01 10:00:00', 10
  FROM generate_series(1, 1500) n;
CREATE TEMP TABLE other_coupons AS SELECT * FROM jvr_web_coupon WHERE vc_guid NOT LIKE 'TESTVC-%';)");
    firstSession_ = Value(*dba_, "select coalesce(max(id), 0) + 1 from jvr_web_coupon_archive_session");
    WaitUntilAlone();
  }
  void TearDown() override {
    dba_->ExecuteScript(
        "DELETE FROM jvr_web_coupon WHERE vc_guid LIKE 'TESTVC-%'; "
        "DELETE FROM jvr_web_coupon_archive WHERE vc_guid LIKE 'TESTVC-%'; "
        "DELETE FROM jvr_web_coupon_archive a USING other_coupons o WHERE a.vc_guid = o.vc_guid "
        "  AND NOT EXISTS (SELECT 1 FROM jvr_web_coupon c WHERE c.vc_guid = o.vc_guid); "
        "INSERT INTO jvr_web_coupon SELECT * FROM other_coupons ON CONFLICT DO NOTHING; "
        "DELETE FROM jvr_web_coupon_archive_session WHERE id >= " +
        firstSession_);
  }

  // Sessions closed a moment ago may still be listed by the server until their backend has gone.
  void WaitUntilAlone() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !HasActiveSessions(dm_->Session()); }, 30000))
        << "other sessions stay connected";
  }

  std::unique_ptr<TfrmCouponsArchive> Window() {
    auto form = comunits::MakeForm<TfrmCouponsArchive>(nullptr, QString::fromStdString(TestSchema()), &dm_->Session());
    form->FormShow();
    form->dtpArchiveDate->setDate(QDate(2020, 1, 2));
    return form;
  }
  static void WaitForRun(TfrmCouponsArchive& form) {
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.Running(); }, 120000)) << "the run never ended";
  }

  [[nodiscard]] std::string Counts() {
    return Value(*dba_,
                 "select (select count(*) from jvr_web_coupon where vc_guid like 'TESTVC-%') || '/' || "
                 "(select count(*) from jvr_web_coupon_archive where vc_guid like 'TESTVC-%')");
  }
  [[nodiscard]] std::string Sessions() {
    return Value(*dba_,
                 "select string_agg(state || ':' || moved_count, ';' order by id) from jvr_web_coupon_archive_session "
                 "where id >= " +
                     firstSession_);
  }

  std::unique_ptr<db::Session> dba_;
  std::string firstSession_;
};

// The check counts the other sessions of the services, the portal and the schema's owner on this
// database; this program's own session, another administration program's and one on another
// database do not count. A check that fails counts as sessions found.
TEST_F(CouponsArchiveWindow, TheSessionCheckCountsOtherProgramsOnThisDatabaseAndFailsClosed) {
  db::Session& caller = dm_->Session();
  auto otherAdmin = Open(LoginParams(WebLogin::Admin), kAdminProgram);
  auto ydAdmin = Open(LoginParams(WebLogin::Operator), "JVRYDAdmin");
  // The YD database's own administration login: no login of the web database connects there.
  auto otherDatabase = Open(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin), "report");
  EXPECT_FALSE(HasActiveSessions(caller));
  {
    auto ownerTool = Open(OwnerParams(), "psql");
    EXPECT_TRUE(HasActiveSessions(caller));
  }
  WaitUntilAlone();
  {
    auto service = Open(LoginParams(WebLogin::Exchange), "JVRWebInSrvc");
    EXPECT_TRUE(HasActiveSessions(caller));
  }
  WaitUntilAlone();

  // Refused the check (a regional administrator) or without a connection: sessions found.
  auto refused = Open(LoginParams(WebLogin::Manager), kAdminProgram);
  EXPECT_TRUE(HasActiveSessions(*refused));
  db::Session unconnected(LoginParams(WebLogin::Admin));
  EXPECT_TRUE(HasActiveSessions(unconnected));
}

TEST_F(CouponsArchiveWindow, AnotherProgramConnectedStopsArchivingWithTheWarning) {
  auto form = Window();
  auto service = Open(LoginParams(WebLogin::Exchange), "JVRWebInSrvc");
  ModalScript script;
  script.otherwise = ModalScript::Answer(comunits::mrOk);
  form->btnArchiveCoupons->click();
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(script.Read(), std::vector<std::string>{"Обнаружены активные соединения с БД Системы (" + TestSchema() +
                                                    ").\nЗакройте все соединения с БД Системы и повторите."});
  EXPECT_EQ(Counts(), "1500/0");
  EXPECT_EQ(Sessions(), "");
}

TEST_F(CouponsArchiveWindow, ADateAfterTodayIsRefusedAndTodayIsTaken) {
  auto form = Window();
  ModalScript script;
  script.otherwise = ModalScript::Answer(comunits::mrOk);
  form->dtpArchiveDate->setDate(QDate::currentDate().addDays(1));
  form->btnArchiveCoupons->click();
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(script.Read(), std::vector<std::string>{"Выбранная дата для архивации не может быть больше текущей."});
  EXPECT_EQ(Sessions(), "");

  script.Forget();
  form->dtpArchiveDate->setDate(QDate::currentDate());
  form->btnArchiveCoupons->click();
  WaitForRun(*form);
  EXPECT_EQ(script.Read(), std::vector<std::string>{kComplete});
  EXPECT_EQ(Counts(), "0/1500");
  // Other coupons of the database created before today went too (the fixture puts them back).
  EXPECT_EQ(Value(*dba_, "select count(*) from jvr_web_coupon where date_create < current_date"), "0");
  EXPECT_EQ(Value(*dba_,
                  "select string_agg(state || '/' || archive_date::date, ';') "
                  "from jvr_web_coupon_archive_session where id >= " +
                      firstSession_),
            "3/" + QDate::currentDate().toString("yyyy-MM-dd").toStdString());
}

// While the run goes on the window takes no other command; it shows the bar and lets nothing else
// use the session. A run failing in its second batch leaves its session unfinished with the first
// batch archived. The next click finds that session by asking the database, not by the list's last
// row (here a later finished session), and continues it by its id once the user agrees.
TEST_F(CouponsArchiveWindow, ARunFailingHalfwayIsContinuedByItsIdOnceTheUserAgrees) {
  auto form = Window();
  auto observer = Open(LoginParams(WebLogin::Admin), kAdminProgram);
  auto locker = Open(DbaParams(), "psql");
  const std::int64_t runner = std::stoll(Value(dm_->Session(), "select pg_backend_pid()"));

  // The second batch waits for a coupon another session holds; the run is then cancelled.
  locker->StartTransaction();
  (void)locker->Query("select vc_guid from jvr_web_coupon where vc_guid = 'TESTVC-1200' for update");
  ModalScript script;
  script.otherwise = ModalScript::Answer(comunits::mrOk);
  EXPECT_EQ(jvr::test::DialogButtonFaults(*form->btnClose, comunits::ButtonRow::kCloseGlyph), "");
  form->btnArchiveCoupons->click();
  ASSERT_TRUE(form->Running());
  EXPECT_TRUE(form->pbArchive->isVisibleTo(form.get()));
  for (QWidget* part : std::initializer_list<QWidget*>{form->btnArchiveCoupons, form->btnClose, form->dbgArchiveData})
    EXPECT_FALSE(part->isEnabled()) << part->objectName().toStdString();
  form->reject();  // closing waits for the run
  EXPECT_TRUE(script.seen.empty());
  bool waiting = false;
  for (int i = 0; i < 3000 && !waiting; ++i) {
    waiting = Value(*observer, "select count(*) from pg_stat_activity where pid = :p and wait_event_type = 'Lock'",
                    {{"p", runner}}) == "1";
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(waiting) << "the run never reached its second batch";
  // Cancelled as the database's administrator would: no login signals another session.
  EXPECT_EQ(Value(*dba_, "select pg_cancel_backend(:p)", {{"p", runner}}), "t");
  WaitForRun(*form);
  locker->Rollback();
  EXPECT_EQ(script.Read(), std::vector<std::string>{"ORA-01013: canceling statement due to user request"});
  EXPECT_FALSE(form->pbArchive->isVisibleTo(form.get()));
  EXPECT_TRUE(form->btnArchiveCoupons->isEnabled());
  EXPECT_EQ(Counts(), "500/1000");
  const std::optional<std::int64_t> unfinished = UnfinishedArchiveId(*dba_, TestSchema());
  ASSERT_TRUE(unfinished);
  EXPECT_EQ(Sessions(), "1:1000");
  // The list shows the unfinished session.
  ASSERT_TRUE(form->oqArchiveData->Locate("ID", {QVariant::fromValue(*unfinished)}));
  EXPECT_EQ(form->oqArchiveData->FieldValue("STATE_TEXT").toString().toStdString(), "Ошибка при архивировании");

  // A finished session run later is the list's last row; the unfinished one is still found.
  dba_->Execute(
      "insert into jvr_web_coupon_archive_session (date_of, archive_date, state) "
      "values (localtimestamp(0) + interval '1 hour', '2019-01-01', 3)");
  form->oqArchiveData->Refresh();
  form->oqArchiveData->Last();
  EXPECT_EQ(form->oqArchiveData->FieldValue("STATE").toInt(), 3);

  script.Forget();
  script.steps.push_back(ModalScript::Answer(comunits::mrCancel));
  form->btnArchiveCoupons->click();
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(script.Read(), std::vector<std::string>{kContinue});
  EXPECT_EQ(Counts(), "500/1000");

  script.Forget();
  script.steps.push_back(ModalScript::Answer(comunits::mrOk));
  form->btnArchiveCoupons->click();
  WaitForRun(*form);
  EXPECT_EQ(script.Read(), (std::vector<std::string>{kContinue, kComplete}));
  EXPECT_EQ(Counts(), "0/1500");
  EXPECT_EQ(Sessions(), "3:1500;3:0");
  EXPECT_EQ(UnfinishedArchiveId(*dba_, TestSchema()), std::nullopt);
  ASSERT_TRUE(form->oqArchiveData->Locate("ID", {QVariant::fromValue(*unfinished)}));
  EXPECT_EQ(form->oqArchiveData->FieldValue("STATE_TEXT").toString().toStdString(), "Завершено");
}

// Closing asks only while a session is unfinished: OK closes the window, Cancel keeps it.
TEST_F(CouponsArchiveWindow, ClosingAsksWhileASessionIsUnfinished) {
  auto form = Window();
  std::vector<int> results;
  QObject::connect(form.get(), &QDialog::finished, [&results](int result) { results.push_back(result); });
  ModalScript script;
  form->btnClose->click();
  EXPECT_TRUE(script.seen.empty());
  EXPECT_EQ(results, std::vector<int>{QDialog::Rejected});

  dba_->Execute("insert into jvr_web_coupon_archive_session (archive_date, state) values ('2020-01-02', 1)");
  results.clear();
  const std::string question =
      "Последний сеанс переноса талонов в архив не был завершен. БД может содержать некорректные данные. Вы уверены, "
      "что хотите закрыть окно?";
  script.steps.push_back(ModalScript::Answer(comunits::mrCancel));
  form->btnClose->click();
  EXPECT_TRUE(results.empty());
  script.steps.push_back(ModalScript::Answer(comunits::mrCancel));
  form->reject();  // Escape and the window's frame ask the same
  EXPECT_TRUE(results.empty());
  script.steps.push_back(ModalScript::Answer(comunits::mrOk));
  form->btnClose->click();
  EXPECT_EQ(results, std::vector<int>{QDialog::Accepted});
  EXPECT_EQ(script.Read(), (std::vector<std::string>{question, question, question}));
}

// The database refuses a regional administrator the archive: the refusal reaches the caller (the
// main window shows it) and no window opens.
TEST_F(CouponsArchiveWindow, ARegionalAdministratorIsRefusedTheArchive) {
  dm_->Connect(LoginParams(WebLogin::Manager));
  ModalScript script;
  try {
    ShowCouponsArchive(nullptr, *dm_);
    ADD_FAILURE() << "the archive opened for a regional administrator";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "42501");
  }
  EXPECT_TRUE(script.seen.empty());
}

}  // namespace
}  // namespace jvr::webadmin::test
