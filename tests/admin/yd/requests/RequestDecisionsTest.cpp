/*
 * Checks how the request-decision routines treat requests of each kind and state, using ids from
 * 993001 upward that the fixture deletes before and after each test. Each test adds requests
 * through the owner, passes `RequestRow` values to `AcceptRequests` or `RefuseRequests` and
 * compares the returned `DecisionReport` with what the tables now hold. The tests also cover
 * repeated decisions, a failure partway through a batch, two sessions deciding the same request at
 * once, and saving and reading the `jvr_yd_dr_params` settings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "admin/yd/requests/DRParams.h"
#include "admin/yd/requests/RequestRules.h"
#include "tests/admin/yd/RequestRows.h"
#include "tests/admin/yd/YDAdminTestDb.h"

namespace jvr::ydadmin::test {
namespace {

// Requests 993001... of every kind, made by the owner and removed with their answers afterwards.
class RequestDecisionsTest : public ConnectedAdmin {
 protected:
  // Clears leftovers from an earlier run before the base class connects, so the fixed ids are free
  // when each test starts.
  void SetUp() override {
    CleanupRequests();
    ConnectedAdmin::SetUp();
  }
  void TearDown() override { CleanupRequests(); }

  // Accept terms: begin 2026-12-13, end 2027-01-12, price 52.5 and 30. The limit-change case below
  // shows the 30 as a period: a start of 2026-12-20 plus 30 days gives 2027-01-19.
  AcceptTerms terms_{{2026, 12, 13}, {2027, 1, 12}, 52.5, 30};
};

TEST_F(RequestDecisionsTest, OnlyReceivedRequestsOfKindsWithARoutineAreDecided) {
  struct Case {
    RequestKind kind;
    int state;
    bool accept;
    const char* outcome;
    DecisionReport report;
  };
  // Received requests (state 0) of Recharge, Debit and LimitChange are counted as changed whether
  // accepted or refused. Requests already in state 1 or 2 are counted as notReceived.
  // OnlineCardLimit is counted as notHandled for either decision.
  const Case cases[] = {
      {RequestKind::Recharge, 0, true, "1/ 1/", {1, 0, 0, 0}},
      {RequestKind::Recharge, 0, false, "2/5 2/5", {1, 0, 0, 0}},
      {RequestKind::Recharge, 1, false, "1/ -", {0, 1, 0, 0}},
      {RequestKind::Recharge, 2, true, "2/ -", {0, 1, 0, 0}},
      {RequestKind::Debit, 0, true, "1/ 1/", {1, 0, 0, 0}},
      {RequestKind::Debit, 0, false, "2/5 2/5", {1, 0, 0, 0}},
      {RequestKind::Debit, 2, true, "2/ -", {0, 1, 0, 0}},
      {RequestKind::LimitChange, 0, true, "1/ 1/", {1, 0, 0, 0}},
      {RequestKind::LimitChange, 0, false, "2/5 2/5", {1, 0, 0, 0}},
      {RequestKind::LimitChange, 1, false, "1/ -", {0, 1, 0, 0}},
      {RequestKind::OnlineCardLimit, 0, true, "0/ -", {0, 0, 1, 0}},
      {RequestKind::OnlineCardLimit, 0, false, "0/ -", {0, 0, 1, 0}},
  };
  int id = 993001;
  for (const auto& c : cases) {
    // Each case gets its own id, so no case sees a request that an earlier case decided.
    AddRequest(c.kind, id, c.state);
    // The row as the window saw it: received, so the routine decides whether it may change it.
    const std::vector<RequestRow> rows{{c.kind, id, 0, db::Timestamp{2026, 12, 20, 15, 30, 0}}};
    const DecisionReport report =
        c.accept ? AcceptRequests(dm_->Session(), rows, terms_) : RefuseRequests(dm_->Session(), rows);
    // Labels each failure with the numeric kind, the state and the decision, for example "0/1
    // refuse".
    const std::string name =
        std::to_string(static_cast<int>(c.kind)) + "/" + std::to_string(c.state) + (c.accept ? " accept" : " refuse");
    EXPECT_EQ(Outcome(c.kind, id), c.outcome) << name;
    EXPECT_EQ(report.changed, c.report.changed) << name;
    EXPECT_EQ(report.notReceived, c.report.notReceived) << name;
    EXPECT_EQ(report.notHandled, c.report.notHandled) << name;
    ++id;
  }
}

TEST_F(RequestDecisionsTest, AnAcceptedRechargeCarriesThePeriodAndPriceAndALimitChangeItsOwnStartDay) {
  AddRequest(RequestKind::Recharge, 993001, 0);
  AddRequest(RequestKind::LimitChange, 993002, 0);
  // The row for 993003 is passed with no start time. It is skipped, counted in `noBegin` and left
  // undecided, while the Recharge row with no time is still accepted.
  AddRequest(RequestKind::LimitChange, 993003, 0, false);
  const DecisionReport report =
      AcceptRequests(dm_->Session(),
                     {{RequestKind::Recharge, 993001, 0, std::nullopt},
                      {RequestKind::LimitChange, 993002, 0, db::Timestamp{2026, 12, 20, 15, 30, 0}},
                      {RequestKind::LimitChange, 993003, 0, std::nullopt}},
                     terms_);
  EXPECT_EQ(report.changed, 2);
  EXPECT_EQ(report.noBegin, 1);
  EXPECT_EQ(OwnerValue("select date_begin || ' ' || date_end || ' ' || price from yd_request_result "
                       "where kind = 'DR' and request_id = 993001"),
            "2026-12-13 00:00:00 2027-01-12 00:00:00 52.5");
  // The limit change keeps its own start day from the row's timestamp, not the terms' begin, and
  // ends 30 days later.
  EXPECT_EQ(OwnerValue("select date_begin || ' ' || date_end from jvr_yd_oil_request where oil_request_id = 993002"),
            "2026-12-20 00:00:00 2027-01-19 00:00:00");
  EXPECT_EQ(Outcome(RequestKind::LimitChange, 993003), "0/ -");
  // With the flag set to true, the summary lists the accepted count and then the skipped count.
  EXPECT_EQ(DecisionSummary(report, true), "Принято: 2. Пропущено (ОИЛ без даты начала): 1.");
}

TEST_F(RequestDecisionsTest, ASecondAcceptChangesNothing) {
  AddRequest(RequestKind::Debit, 993001, 0);
  const std::vector<RequestRow> rows{{RequestKind::Debit, 993001, 0, std::nullopt}};
  EXPECT_EQ(AcceptRequests(dm_->Session(), rows, terms_).changed, 1);
  // Snapshots the whole answer row, including `change_seq`, so the check below can show the second
  // accept rewrote nothing.
  const std::string answer = OwnerValue(
      "select date_begin || ' ' || date_end || ' ' || price || ' ' || change_seq from yd_request_result "
      "where kind = 'DD' and request_id = 993001");
  AcceptTerms other = terms_;
  // A different price makes any overwrite visible; the second call still reports the request as
  // notReceived.
  other.price = 99;
  const DecisionReport second = AcceptRequests(dm_->Session(), rows, other);
  EXPECT_EQ(second.changed, 0);
  EXPECT_EQ(second.notReceived, 1);
  EXPECT_EQ(OwnerValue("select date_begin || ' ' || date_end || ' ' || price || ' ' || change_seq from "
                       "yd_request_result where kind = 'DD' and request_id = 993001"),
            answer);
  // Refusing it afterwards does not turn it either.
  EXPECT_EQ(RefuseRequests(dm_->Session(), rows).changed, 0);
  EXPECT_EQ(Outcome(RequestKind::Debit, 993001), "1/ 1/");
}

TEST_F(RequestDecisionsTest, AFailureAtTheThirdRowLeavesEveryRequestAsItWas) {
  AddRequest(RequestKind::Recharge, 993001, 0);
  AddRequest(RequestKind::Debit, 993002, 0);
  // The third id has no request, so the batch fails after the first two rows have already been
  // decided inside it.
  const std::vector<RequestRow> rows{{RequestKind::Recharge, 993001, 0, std::nullopt},
                                     {RequestKind::Debit, 993002, 0, std::nullopt},
                                     {RequestKind::Recharge, 993099, 0, std::nullopt}};  // no such request
  try {
    (void)AcceptRequests(dm_->Session(), rows, terms_);
    FAIL() << "accepted";
  } catch (const db::DbError& e) {
    // The missing row surfaces as a `DbError` with code 1403, and the two earlier decisions are
    // rolled back with it.
    EXPECT_EQ(e.oraCode(), 1403);
  }
  EXPECT_EQ(Outcome(RequestKind::Recharge, 993001), "0/ -");
  EXPECT_EQ(Outcome(RequestKind::Debit, 993002), "0/ -");
  // The session must also be out of the transaction, so a later call does not run inside a failed
  // one.
  EXPECT_FALSE(dm_->Session().InTransaction());
}

// Two administrators decide the same request at once: the second waits for the first one's row
// lock and then finds the request decided.
TEST_F(RequestDecisionsTest, AConcurrentRefusalWaitsForTheAcceptAndThenChangesNothing) {
  AddRequest(RequestKind::Recharge, 993001, 0);
  db::Session& first = dm_->Session();
  // The first session confirms inside an open transaction and does not commit yet, so it keeps its
  // lock on the request.
  first.StartTransaction();
  ASSERT_TRUE(first
                  .Call("JVR_EXPORT_OUT_PACK.DR_REQUEST_CONFIRM", {{"P_REQUEST_ID", std::int64_t{993001}},
                                                                   {"P_DATE_BEGIN", terms_.begin},
                                                                   {"P_DATE_END", terms_.end},
                                                                   {"P_PRICE", terms_.price}})
                  .Result()
                  .AsBool());

  db::Session second(AdminParams());
  second.Connect();
  // The backend pid of the second session lets the watcher find that session in
  // `pg_stat_activity`.
  const std::string secondPid = second.Query("select pg_backend_pid()")[0][0].AsString();
  DecisionReport refused;
  // `refused` is captured by reference and is read only after `join`.
  std::thread other([&] { refused = RefuseRequests(second, {{RequestKind::Recharge, 993001, 0, std::nullopt}}); });
  // Wait until the refusal is blocked on the lock (the server says so), then let the accept commit.
  // The watcher is the same login: only it (or a superuser) sees what the other session waits for.
  auto watcher = std::make_unique<db::Session>(AdminParams());
  watcher->Connect();
  bool waiting = false;
  // Polls up to 600 times at 50 ms, about 30 seconds, for the refusing session to report a "Lock"
  // wait.
  for (int i = 0; i < 600 && !waiting; ++i) {
    waiting = watcher->Query("select wait_event_type from pg_stat_activity where pid = :pid", {{"pid", secondPid}})
                  .First("WAIT_EVENT_TYPE")
                  .AsString() == "Lock";
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The commit comes before the `waiting` check, so the thread is always released and joined even
  // if the wait was never seen.
  first.Commit();
  other.join();
  EXPECT_TRUE(waiting);
  EXPECT_EQ(refused.changed, 0);
  EXPECT_EQ(refused.notReceived, 1);
  // After the wait, the refusal finds the request decided and leaves the accepted outcome in
  // place.
  EXPECT_EQ(Outcome(RequestKind::Recharge, 993001), "1/ 1/");
}

TEST_F(RequestDecisionsTest, TheRequestParametersAreStoredTogetherOrNotAtAll) {
  auto owner = OwnerSession();
  const db::RowSet saved = owner->Query("select dr_param_name, dr_param_value from jvr_yd_dr_params");
  // Restores the saved settings when the test leaves, even after a failed expectation. It refers
  // to `saved`, which is declared earlier and so is destroyed after `restore`.
  struct Restore {
    const db::RowSet& rows;
    ~Restore() {
      auto s = OwnerSession();
      (void)s->Execute("delete from jvr_yd_dr_params");
      for (int i = 0; i < rows.RowCount(); ++i)
        (void)s->Execute("insert into jvr_yd_dr_params values (:n, :v::float8)",
                         {{"n", rows[i][0].AsString()}, {"v", rows[i][1].AsString()}});
    }
  } restore{saved};
  (void)owner->Execute("delete from jvr_yd_dr_params");
  // With the table empty, a missing parameter reads as 0.
  EXPECT_EQ(GetDRParam(dm_->Session(), "DR_PERIOD_DAYS"), 0.0) << "missing reads 0";

  SaveDRParams(dm_->Session(), {30.7, 12.5, 1, 0, 14, 1});
  const DRParams read = ReadDRParams(dm_->Session());
  EXPECT_EQ(read.DR_PERIOD_DAYS, 30.7);
  EXPECT_EQ(read.DR_PRICE, 12.5);
  EXPECT_TRUE(DRFlagOn(read.DR_SHOW_SETTINGS));
  EXPECT_FALSE(DRFlagOn(read.DR_AUTO_CONFIRM));
  EXPECT_TRUE(DRFlagOn(read.OIL_AUTO_CONFIRM));
  // The time of day is dropped from the start. A period of 30.7 gives 30 days, not 31: 2026-12-13
  // plus 30 is 2027-01-12.
  const ProposedTerms proposed = ProposeTerms(read, {2026, 12, 13, 17, 45, 0});
  EXPECT_EQ(proposed.begin, (db::Timestamp{2026, 12, 13}));
  EXPECT_EQ(proposed.end, (db::Timestamp{2027, 1, 12}));

  // A negative price is refused at the second parameter: the first keeps its old value.
  EXPECT_THROW(SaveDRParams(dm_->Session(), {5, -1, 0, 0, 5, 0}), db::DbError);
  // The period stays 30.7 rather than 5, so a failed save changes none of the parameters.
  EXPECT_EQ(GetDRParam(dm_->Session(), "DR_PERIOD_DAYS"), 30.7);
}

}  // namespace
}  // namespace jvr::ydadmin::test
