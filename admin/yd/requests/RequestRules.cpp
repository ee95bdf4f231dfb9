/*
 * Runs the window's accept and refuse decisions against the database. Each public function hands
 * Run a per-row lambda that picks the package routine for the row's kind and tallies the outcome
 * in a DecisionReport. Run opens one unit of work for the whole list, skips rows not in state
 * received, and commits only after the last row. DecisionSummary then turns the tally into the
 * message line.
 */
#include "admin/yd/requests/RequestRules.h"

#include "ComUnits/LangUtils.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/requests/DRParams.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

template <typename Decide>
DecisionReport Run(db::Session& session, const std::vector<RequestRow>& rows, Decide decide) {
  DecisionReport report;
  db::UnitOfWork work(session);
  for (const auto& row : rows) {
    // Only state 0 (received) reaches the routine. A row whose state text was empty arrives here
    // as -1 and is counted with the decided ones.
    if (row.stateId != 0) {
      ++report.notReceived;
      continue;
    }
    decide(row, report);
  }
  // Reached only when no call threw; an exception from any row leaves the loop before Commit.
  work.Commit();
  return report;
}

// A false answer from a routine is counted as notReceived, together with the rows that were
// already decided.
void Count(bool changed, DecisionReport& report) { ++(changed ? report.changed : report.notReceived); }

}  // namespace

DecisionReport AcceptRequests(db::Session& session, const std::vector<RequestRow>& rows, const AcceptTerms& terms) {
  return Run(session, rows, [&](const RequestRow& row, DecisionReport& report) {
    switch (row.kind) {
      case RequestKind::Recharge:
      case RequestKind::Debit: {
        // Recharges and debits share the terms' period and price; only the package routine
        // differs.
        const char* routine = row.kind == RequestKind::Recharge ? "JVR_EXPORT_OUT_PACK.DR_REQUEST_CONFIRM"
                                                                : "JVR_EXPORT_OUT_PACK.DD_REQUEST_CONFIRM";
        Count(session
                  .Call(routine, {{"P_REQUEST_ID", std::int64_t{row.requestId}},
                                  {"P_DATE_BEGIN", terms.begin},
                                  {"P_DATE_END", terms.end},
                                  {"P_PRICE", terms.price}})
                  .Result()
                  .AsBool(),
              report);
        break;
      }
      case RequestKind::LimitChange: {
        // Without a start date no validity can be computed, so no routine is called and the row
        // counts as noBegin.
        if (!row.dateBegin) {
          ++report.noBegin;
          break;
        }
        // The validity starts at the row's own start date, not at terms.begin, and ends at DayPlus
        // of it by oilPeriodDays.
        const db::Timestamp begin = DayPlus(*row.dateBegin, 0);
        Count(
            session
                .Call("JVR_EXPORT_OUT_PACK.OIL_REQUEST_CONFIRM", {{"P_REQUEST_ID", std::int64_t{row.requestId}},
                                                                  {"P_DATE_BEGIN", begin},
                                                                  {"P_DATE_END", DayPlus(begin, terms.oilPeriodDays)}})
                .Result()
                .AsBool(),
            report);
        break;
      }
      // No routine is called for online card limits here or in RefuseRequests; they are only
      // counted.
      case RequestKind::OnlineCardLimit:
        ++report.notHandled;
        break;
    }
  });
}

DecisionReport RefuseRequests(db::Session& session, const std::vector<RequestRow>& rows) {
  return Run(session, rows, [&](const RequestRow& row, DecisionReport& report) {
    const char* routine = nullptr;
    switch (row.kind) {
      case RequestKind::Recharge:
        routine = "JVR_EXPORT_OUT_PACK.DR_REQUEST_DENY";
        break;
      case RequestKind::Debit:
        routine = "JVR_EXPORT_OUT_PACK.DD_REQUEST_DENY";
        break;
      case RequestKind::LimitChange:
        routine = "JVR_EXPORT_OUT_PACK.OIL_REQUEST_DENY";
        break;
      case RequestKind::OnlineCardLimit:
        ++report.notHandled;
        // Returns from the lambda only, before Count, so the row is not also counted as changed or
        // notReceived.
        return;
    }
    Count(session.Call(routine, {{"P_REQUEST_ID", std::int64_t{row.requestId}}}).Result().AsBool(), report);
  });
}

std::string DecisionSummary(const DecisionReport& report, bool accept) {
  // The accepted or refused count always leads. Each skip count is appended after a space only
  // when it is above zero, in the order decided, card limits, no start. For example, changed 2 and
  // notReceived 1 give the count text followed by one skipped-decided text.
  std::string text =
      comunits::FillText(accept ? vrstrAcceptedCount : vrstrRefusedCount, {std::to_string(report.changed)});
  const auto add = [&](int count, const std::string& word) {
    if (count > 0) text += " " + comunits::FillText(word, {std::to_string(count)});
  };
  add(report.notReceived, vrstrSkippedDecided);
  add(report.notHandled, vrstrNotHandledCardLimits);
  add(report.noBegin, vrstrSkippedNoBegin);
  return text;
}

}  // namespace jvr::ydadmin
