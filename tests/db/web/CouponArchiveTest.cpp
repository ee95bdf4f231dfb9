#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

using jvr::test::Side;

constexpr const char* kAdminProgram = "JVRAdmin";

// Sessions named by their program, as the archive's session check sees them (which judges them by
// their login only). The fixture's own session is the cluster's superuser's, which archiving never
// waits for, so that only the sessions a case opens count. The fixture's coupons (TESTVC-0001 to
// TESTVC-1500) were created on 1 January 2020; the sessions it starts are removed after it.
class CouponArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    dba_ = OpenDba();
    dba_->ExecuteScript(R"(
DELETE FROM jvr_web_coupon WHERE vc_guid LIKE 'TESTVC-%';
DELETE FROM jvr_web_coupon_archive WHERE vc_guid LIKE 'TESTVC-%';
INSERT INTO jvr_web_coupon (vc_guid, group_coupons_id, vc_state_id, vc_number, date_create, price)
SELECT 'TESTVC-' || lpad(n::text, 4, '0'), 'TESTORDER-' || (n / 100), 1, n::text, '2020-01-01 10:00:00', 10
  FROM generate_series(1, 1500) n;)");
    firstSession_ = FirstValue(*dba_, "select coalesce(max(id), 0) + 1 from jvr_web_coupon_archive_session");
    WaitUntilAlone();
  }
  void TearDown() override {
    dba_->ExecuteScript(
        "DELETE FROM jvr_web_coupon WHERE vc_guid LIKE 'TESTVC-%'; "
        "DELETE FROM jvr_web_coupon_archive WHERE vc_guid LIKE 'TESTVC-%'; "
        "DELETE FROM jvr_web_coupon_archive_session WHERE id >= " +
        firstSession_);
  }

  static std::unique_ptr<db::Session> Connect(db::ConnectParams params, const std::string& program) {
    params.applicationName = program;
    auto session = std::make_unique<db::Session>(params);
    session->Connect();
    return session;
  }
  static std::unique_ptr<db::Session> OpenAs(WebLogin login, const std::string& program) {
    return Connect(jvr::test::TestConnectParams(login), program);
  }
  static std::unique_ptr<db::Session> OpenOwner(const std::string& program) {
    return Connect(jvr::test::TestConnectParams(Side::Web), program);
  }
  static std::unique_ptr<db::Session> OpenDba() { return Connect(jvr::test::TestSuperuserParams(Side::Web), "psql"); }
  static int Pid(db::Session& session) { return std::stoi(FirstValue(session, "select pg_backend_pid()")); }

  // Sessions of an earlier case, closed a moment ago, may still be listed by the server until their
  // backend has gone.
  void WaitUntilAlone() {
    for (int i = 0; i < 3000; ++i) {
      if (FirstValue(*dba_, "select jvr_utils__has_active_sessions()") == "0") return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "other sessions stay connected";
  }

  // Waits until the backend of a closed or killed session has gone.
  void WaitUntilGone(int pid) {
    for (int i = 0; i < 3000; ++i) {
      if (FirstValue(*dba_, "select count(*) from pg_stat_activity where pid = :p", {{"p", std::int64_t{pid}}}) == "0")
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the backend " << pid << " stays";
  }

  // Waits until the session's backend waits for a lock (a coupon another session holds).
  static bool WaitsForLock(db::Session& observer, int pid) {
    for (int i = 0; i < 3000; ++i) {
      if (FirstValue(observer, "select count(*) from pg_stat_activity where pid = :p and wait_event_type = 'Lock'",
                     {{"p", std::int64_t{pid}}}) == "1")
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Starts a run on `archiver` whose second batch waits for a coupon another session (the
  // superuser's) holds, seen waiting by `observer`, stops it there as the database's administrator
  // with `stop` (pg_terminate_backend or pg_cancel_backend: no login signals another session), and
  // returns the run's error.
  static std::string StopARunInItsSecondBatch(db::Session& archiver, db::Session& observer, const std::string& stop) {
    auto locker = OpenDba();
    const int archiverPid = Pid(archiver);
    locker->StartTransaction();
    (void)locker->Query("select vc_guid from jvr_web_coupon where vc_guid = 'TESTVC-1200' for update");
    std::string runError;
    std::thread run([&archiver, &runError] {
      try {
        (void)archiver.CallProcedure("JVR_UTILS.ARCHIVE_COUPONS", db::Params{{"P_DATE", "2020-01-02 00:00:00"},
                                                                             {"P_CUR_ARCHIVE_ID", std::int64_t{0}}});
      } catch (const db::DbError& e) {
        runError = e.what();
      }
    });
    const bool waiting = WaitsForLock(observer, archiverPid);
    if (waiting)
      EXPECT_EQ(FirstValue(*OpenDba(), "select " + stop + "(:p)", {{"p", std::int64_t{archiverPid}}}), "t");
    else
      ADD_FAILURE() << "the run never reached its second batch";
    locker->Rollback();
    run.join();
    return runError;
  }

  [[nodiscard]] std::string Counts() {
    return FirstValue(*dba_,
                      "select (select count(*) from jvr_web_coupon where vc_guid like 'TESTVC-%') || '/' || "
                      "(select count(*) from jvr_web_coupon_archive where vc_guid like 'TESTVC-%')");
  }

  // The process id of the archive's lock's holder, "" when nobody holds it.
  [[nodiscard]] std::string LeaseHolder() {
    return FirstValue(*dba_, "select string_agg(backend_pid::text, ',') from jvr_locks.jvr_web_coupon_archive_lease");
  }

  // Gives `session` the archive's lock as a run's first step takes it (from a holder whose session is
  // gone, if any), so that the later steps can be tried on their own.
  void HoldLease(db::Session& session) {
    (void)dba_->Execute(
        "insert into jvr_locks.jvr_web_coupon_archive_lease (backend_pid, backend_start) "
        "select pid, backend_start from pg_stat_activity where pid = :p "
        "on conflict (only_one) do update set backend_pid = excluded.backend_pid, backend_start = "
        "excluded.backend_start",
        {{"p", std::int64_t{Pid(session)}}});
  }

  std::unique_ptr<db::Session> dba_;
  std::string firstSession_;
};

// The check counts the other sessions on this database of the services, the portal and the
// schema's owner; the caller's own, the administration programs' and those on another database do
// not count.
TEST_F(CouponArchive, TheSessionCheckCountsOtherProgramsOfTheWebLoginsOnThisDatabaseOnly) {
  auto caller = OpenAs(WebLogin::Admin, "JVRAdmin");
  auto otherAdmin = OpenAs(WebLogin::Admin, "JVRAdmin");
  auto ydAdmin = OpenAs(WebLogin::Operator, "JVRYDAdmin");
  auto services = OpenAs(WebLogin::Exchange, "JVRWebInSrvc");
  auto portal = OpenAs(WebLogin::Portal, "portal");
  auto ownerTool = OpenOwner("psql");
  // The YD database's own administration login: no login of the web database connects there.
  auto otherDatabase = Connect(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin), "report");

  std::set<int> counted;
  for (const auto& row : caller->Query("select pid from jvr_utils__archive_blocking_sessions()"))
    counted.insert(static_cast<int>(row[0].AsInt()));
  struct Expectation {
    const char* name;
    db::Session* session;
    bool counts;
  };
  const Expectation expectations[] = {
      {"the caller", caller.get(), false},
      {"another JVRAdmin", otherAdmin.get(), false},
      {"a JVRYDAdmin", ydAdmin.get(), false},
      {"a service", services.get(), true},
      {"the portal", portal.get(), true},
      {"the owner's tool", ownerTool.get(), true},
      {"another database", otherDatabase.get(), false},
  };
  for (const auto& e : expectations) EXPECT_EQ(counted.count(Pid(*e.session)) == 1, e.counts) << e.name;
  EXPECT_GE(std::stoi(FirstValue(*caller, "select jvr_utils__has_active_sessions()")), 3);

  std::string message;
  EXPECT_EQ(FailureState(*caller, "call jvr_utils__archive_coupons('2020-01-02', 0)", &message), "55006");
  EXPECT_EQ(message, "SQLSTATE 55006: Coupons are not archived while 3 other session(s) are connected to the database");
  EXPECT_EQ(Counts(), "1500/0");
}

struct JudgedSession {
  const char* name;
  db::ConnectParams params;
  const char* program;
  bool counts;
};

// The check judges a session by its login, never by the program name its client gives: a service,
// the portal or the owner naming itself an administration program still holds archiving off; an
// administration login naming itself anything else does not.
TEST_F(CouponArchive, TheSessionCheckJudgesTheLoginNotTheProgramNameItGives) {
  const JudgedSession sessions[] = {
      {"services named JVRAdmin", jvr::test::TestConnectParams(WebLogin::Exchange), "JVRAdmin", true},
      {"portal named JVRYDAdmin", jvr::test::TestConnectParams(WebLogin::Portal), "JVRYDAdmin", true},
      {"owner named JVRAdmin", jvr::test::TestConnectParams(Side::Web), "JVRAdmin", true},
      {"administrator named JVRWebInSrvc", jvr::test::TestConnectParams(WebLogin::Admin), "JVRWebInSrvc", false},
      {"operator named portal", jvr::test::TestConnectParams(WebLogin::Operator), "portal", false},
      {"regional administrators named psql", jvr::test::TestConnectParams(WebLogin::Manager), "psql", false},
  };
  auto caller = OpenAs(WebLogin::Admin, kAdminProgram);
  for (const auto& judged : sessions) {
    int pid = 0;
    {
      auto session = Connect(judged.params, judged.program);
      pid = Pid(*session);
      EXPECT_EQ(FirstValue(*caller, "select count(*) from jvr_utils__archive_blocking_sessions() where pid = :p",
                           {{"p", std::int64_t{pid}}}),
                judged.counts ? "1" : "0")
          << judged.name;
      EXPECT_EQ(FirstValue(*caller, "select jvr_utils__has_active_sessions()"), judged.counts ? "1" : "0")
          << judged.name;
      if (judged.counts) {
        std::string message;
        EXPECT_EQ(FailureState(*caller, "call jvr_utils__archive_coupons('2020-01-02', 0)", &message), "55006")
            << judged.name;
        EXPECT_EQ(message,
                  "SQLSTATE 55006: Coupons are not archived while 1 other session(s) are connected to the database")
            << judged.name;
      }
    }
    WaitUntilGone(pid);
  }
  EXPECT_EQ(Counts(), "1500/0");
}

// A run records its session before the first batch and commits each batch: killed in its second
// batch it leaves its session unfinished with the first batch archived; a new session is refused
// until that one, found by a query, is continued by its id, which archives the rest.
TEST_F(CouponArchive, ARunKilledHalfwayIsResumedByItsId) {
  auto archiver = OpenAs(WebLogin::Admin, kAdminProgram);
  auto observer = OpenAs(WebLogin::Admin, kAdminProgram);
  auto locker = OpenAs(WebLogin::Admin, kAdminProgram);
  const int archiverPid = Pid(*archiver);
  EXPECT_FALSE(StopARunInItsSecondBatch(*archiver, *observer, "pg_terminate_backend").empty());
  WaitUntilGone(archiverPid);

  EXPECT_EQ(Counts(), "500/1000");
  const std::string unfinished =
      "select id from v_archive_data where state <> 3 order by date_of desc, id desc limit 1";
  const std::string id = FirstValue(*observer, unfinished);
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(FirstValue(*observer,
                       "select state || '/' || moved_count || '/' || archive_date from v_archive_data "
                       "where id = " +
                           id),
            "1/1000/2020-01-02 00:00:00");

  struct Refusal {
    const char* name;
    std::string call;
    const char* state;
    std::string message;
  };
  const Refusal refusals[] = {
      {"a new session", "call jvr_utils__archive_coupons('2020-01-02', 0)", "55000",
       "SQLSTATE 55000: The archive session " + id + " is unfinished: continue it first"},
      {"a date after today", "call jvr_utils__archive_coupons(localtimestamp(0) + interval '1 day', 0)", "22023",
       "SQLSTATE 22023: The archive date " + FirstValue(*observer, "select current_date + 1") + " lies after today"},
      {"an unknown session", "call jvr_utils__archive_coupons('2020-01-02', 999999999)", "P0002",
       "ORA-01403: The archive session 999999999 does not exist or is complete"},
  };
  for (const auto& r : refusals) {
    std::string message;
    EXPECT_EQ(FailureState(*observer, r.call, &message), r.state) << r.name;
    EXPECT_EQ(message, r.message) << r.name;
  }

  // While another session holds the archive's lock, the continued run stops before moving anything.
  HoldLease(*locker);
  try {
    (void)observer->CallProcedure("JVR_UTILS.ARCHIVE_COUPONS",
                                  db::Params{{"P_DATE", "2020-01-02 00:00:00"}, {"P_CUR_ARCHIVE_ID", std::stoll(id)}});
    ADD_FAILURE() << "a run went on beside another";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string(e.what()), "ORA-00054: Coupons are being archived by another session");
  }
  (void)locker->Query("select jvr_utils__archive_release_lock()");
  EXPECT_EQ(Counts(), "500/1000");
  EXPECT_EQ(FirstValue(*observer, unfinished), id);

  (void)observer->CallProcedure("JVR_UTILS.ARCHIVE_COUPONS",
                                db::Params{{"P_DATE", "2020-01-02 00:00:00"}, {"P_CUR_ARCHIVE_ID", std::stoll(id)}});
  EXPECT_EQ(Counts(), "0/1500");
  EXPECT_EQ(FirstValue(*observer, "select state || '/' || moved_count from v_archive_data where id = " + id), "3/1500");
  EXPECT_EQ(FirstValue(*observer, unfinished), "");
}

// A run that fails in its second batch leaves its session unfinished but gives the archive's lock
// back: another administrator continues it at once, not told that a run goes on.
TEST_F(CouponArchive, ARunThatFailsGivesTheLockBackForAnotherSessionToContinueIt) {
  auto archiver = OpenAs(WebLogin::Admin, kAdminProgram);
  auto other = OpenAs(WebLogin::Admin, kAdminProgram);
  EXPECT_EQ(StopARunInItsSecondBatch(*archiver, *other, "pg_cancel_backend"),
            "ORA-01013: canceling statement due to user request");
  EXPECT_EQ(FirstValue(*archiver, "select jvr_utils__archive_lock_held()"), "f");
  EXPECT_EQ(Counts(), "500/1000");

  const std::string id = FirstValue(*other, "select id from v_archive_data where state <> 3");
  ASSERT_FALSE(id.empty());
  (void)other->CallProcedure("JVR_UTILS.ARCHIVE_COUPONS",
                             db::Params{{"P_DATE", "2020-01-02 00:00:00"}, {"P_CUR_ARCHIVE_ID", std::stoll(id)}});
  EXPECT_EQ(Counts(), "0/1500");
  EXPECT_EQ(FirstValue(*other, "select state || '/' || moved_count from v_archive_data where id = " + id), "3/1500");
}

// The steps of a run, called on their own, would skip the session check and the lock or finish a
// run whose coupons were never moved: the first takes the lock itself and is refused while another
// session holds it; each later one refuses unless its caller holds the lock and is the run's own
// session; the end refuses while coupons are left.
TEST_F(CouponArchive, TheStepsOfARunRefuseEveryoneButTheRunItself) {
  auto caller = OpenAs(WebLogin::Admin, kAdminProgram);
  auto runner = OpenAs(WebLogin::Admin, kAdminProgram);
  const std::string id = FirstValue(*runner, "select jvr_utils__archive_begin('2020-01-02', 0)");
  ASSERT_FALSE(id.empty());
  (void)runner->Query("select jvr_utils__archive_release_lock()");

  const std::string noLock = "SQLSTATE 42501: Coupons are archived only by a run that holds the archive's lock";
  const std::string notOwn = "SQLSTATE 42501: The archive session " + id + " is not this run's own";
  struct Refusal {
    const char* name;
    bool holdsLock;
    std::string call;
    const char* state;
    std::string message;
  };
  const Refusal refusals[] = {
      {"a batch without the lock", false, "select jvr_utils__archive_batch(" + id + ")", "42501", noLock},
      {"an end without the lock", false, "select jvr_utils__archive_end(" + id + ")", "42501", noLock},
      {"another run's batch", true, "select jvr_utils__archive_batch(" + id + ")", "42501", notOwn},
      {"another run's end", true, "select jvr_utils__archive_end(" + id + ")", "42501", notOwn},
  };
  for (const auto& r : refusals) {
    if (r.holdsLock) HoldLease(*caller);
    std::string message;
    EXPECT_EQ(FailureState(*caller, r.call, &message), r.state) << r.name;
    EXPECT_EQ(message, r.message) << r.name;
    if (r.holdsLock) (void)caller->Query("select jvr_utils__archive_release_lock()");
  }
  // The first step takes the lock itself, and is refused while another session holds it.
  HoldLease(*runner);
  std::string refused;
  EXPECT_EQ(FailureState(*caller, "select jvr_utils__archive_begin('2020-01-02', 0)", &refused), "55P03");
  EXPECT_EQ(refused, "ORA-00054: Coupons are being archived by another session");
  (void)runner->Query("select jvr_utils__archive_release_lock()");
  EXPECT_EQ(Counts(), "1500/0");
  EXPECT_EQ(FirstValue(*caller, "select state || '/' || moved_count from v_archive_data where id = " + id), "1/0");

  // The run's own session, under the lock, may not call its run complete while coupons are left.
  HoldLease(*runner);
  std::string message;
  EXPECT_EQ(FailureState(*runner, "select jvr_utils__archive_end(" + id + ")", &message), "55000");
  EXPECT_EQ(message, "SQLSTATE 55000: The archive session " + id + " still has coupons to move");
  (void)runner->Query("select jvr_utils__archive_release_lock()");
  EXPECT_EQ(FirstValue(*caller, "select state from v_archive_data where id = " + id), "1");
}

// A run whose session died leaves the archive's lock with a holder that is gone: the next run takes
// it, continues the unfinished session and gives the lock back when it ends.
TEST_F(CouponArchive, ALockLeftByARunWhoseSessionDiedIsTakenByTheNextRun) {
  auto archiver = OpenAs(WebLogin::Admin, kAdminProgram);
  auto next = OpenAs(WebLogin::Admin, kAdminProgram);
  const int archiverPid = Pid(*archiver);
  EXPECT_FALSE(StopARunInItsSecondBatch(*archiver, *next, "pg_terminate_backend").empty());
  WaitUntilGone(archiverPid);
  EXPECT_EQ(LeaseHolder(), std::to_string(archiverPid));
  EXPECT_EQ(Counts(), "500/1000");

  const std::string id = FirstValue(*next, "select id from v_archive_data where state <> 3");
  ASSERT_FALSE(id.empty());
  (void)next->CallProcedure("JVR_UTILS.ARCHIVE_COUPONS",
                            db::Params{{"P_DATE", "2020-01-02 00:00:00"}, {"P_CUR_ARCHIVE_ID", std::stoll(id)}});
  EXPECT_EQ(Counts(), "0/1500");
  EXPECT_EQ(LeaseHolder(), "");
}

struct FailedRun {
  const char* name;
  // Runs the archive on the first session (the second observes) and returns its error.
  std::function<std::string(db::Session&, db::Session&)> run;
  std::string error;
};

// A run that fails, in its first step or in a later one, leaves no lock behind.
TEST_F(CouponArchive, ARunThatFailsLeavesNoLock) {
  auto call = [](db::Session& archiver, const db::Params& params) {
    try {
      (void)archiver.CallProcedure("JVR_UTILS.ARCHIVE_COUPONS", params);
    } catch (const db::DbError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  const FailedRun runs[] = {
      {"a date after today",
       [&call](db::Session& archiver, db::Session&) {
         return call(archiver, {{"P_DATE", "2999-01-01 00:00:00"}, {"P_CUR_ARCHIVE_ID", std::int64_t{0}}});
       },
       "SQLSTATE 22023: The archive date 2999-01-01 lies after today"},
      {"a service connected",
       [&call, this](db::Session& archiver, db::Session&) {
         auto services = OpenAs(WebLogin::Exchange, "JVRWebInSrvc");
         const int pid = Pid(*services);
         std::string error = call(archiver, {{"P_DATE", "2020-01-02 00:00:00"}, {"P_CUR_ARCHIVE_ID", std::int64_t{0}}});
         services.reset();
         WaitUntilGone(pid);
         return error;
       },
       "SQLSTATE 55006: Coupons are not archived while 1 other session(s) are connected to the database"},
      {"cancelled in its second batch",
       [](db::Session& archiver, db::Session& observer) {
         return StopARunInItsSecondBatch(archiver, observer, "pg_cancel_backend");
       },
       "ORA-01013: canceling statement due to user request"},
  };
  auto archiver = OpenAs(WebLogin::Admin, kAdminProgram);
  auto observer = OpenAs(WebLogin::Admin, kAdminProgram);
  for (const auto& r : runs) {
    EXPECT_EQ(r.run(*archiver, *observer), r.error) << r.name;
    EXPECT_EQ(LeaseHolder(), "") << r.name;
    EXPECT_EQ(FirstValue(*archiver, "select jvr_utils__archive_lock_held()"), "f") << r.name;
  }
  EXPECT_EQ(Counts(), "500/1000");
}

}  // namespace
}  // namespace jvr::webdb::test
