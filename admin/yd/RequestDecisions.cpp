/*
 * Accepts or refuses a batch of client requests inside one unit of work. Each request kind calls
 * its own JVR_EXPORT_OUT_PACK routine, and the outcome is counted in a TDecisionReport. Commit
 * runs only after every row, so a throw from any call ends the batch uncommitted. DecisionSummary
 * turns the counts into one line of text for the user.
 */
#include "admin/yd/RequestDecisions.h"

#include <fmt/format.h>

#include "admin/yd/DRParams.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

template <typename Decide>
TDecisionReport Run(db::Session& session, const std::vector<TRequestRow>& rows, Decide decide) {
  TDecisionReport report;
  db::UnitOfWork work(session);
  for (const auto& row : rows) {
    // A row whose stateId is not 0 is not sent to the server and counts as notReceived.
    if (row.stateId != 0) {
      ++report.notReceived;
      continue;
    }
    decide(row, report);
  }
  work.Commit();
  return report;
}

// A true answer from the routine counts as changed. A false one joins the skipped rows in
// notReceived.
void Count(bool changed, TDecisionReport& report) { ++(changed ? report.changed : report.notReceived); }

}  // namespace

TDecisionReport AcceptRequests(db::Session& session, const std::vector<TRequestRow>& rows, const TAcceptTerms& terms) {
  return Run(session, rows, [&](const TRequestRow& row, TDecisionReport& report) {
    switch (row.kind) {
      case TRequestKind::Recharge:
      case TRequestKind::Debit: {
        // Recharge and debit requests take the same terms and differ only in the routine called.
        const char* routine = row.kind == TRequestKind::Recharge ? "JVR_EXPORT_OUT_PACK.DR_REQUEST_CONFIRM"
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
      case TRequestKind::LimitChange: {
        // A limit change without a begin date makes no call and counts under noBegin.
        if (!row.dateBegin) {
          ++report.noBegin;
          break;
        }
        // The end is the begin moved by terms.oilPeriodDays through DayPlus.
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
      // Online card limits are never sent to the server, when accepting or when refusing; they
      // only count as notHandled.
      case TRequestKind::OnlineCardLimit:
        ++report.notHandled;
        break;
    }
  });
}

TDecisionReport RefuseRequests(db::Session& session, const std::vector<TRequestRow>& rows) {
  return Run(session, rows, [&](const TRequestRow& row, TDecisionReport& report) {
    const char* routine = nullptr;
    switch (row.kind) {
      case TRequestKind::Recharge:
        routine = "JVR_EXPORT_OUT_PACK.DR_REQUEST_DENY";
        break;
      case TRequestKind::Debit:
        routine = "JVR_EXPORT_OUT_PACK.DD_REQUEST_DENY";
        break;
      case TRequestKind::LimitChange:
        routine = "JVR_EXPORT_OUT_PACK.OIL_REQUEST_DENY";
        break;
      case TRequestKind::OnlineCardLimit:
        ++report.notHandled;
        return;
    }
    // Only the request id is sent when refusing; no dates or price.
    Count(session.Call(routine, {{"P_REQUEST_ID", std::int64_t{row.requestId}}}).Result().AsBool(), report);
  });
}

std::string DecisionSummary(const TDecisionReport& report, bool accept) {
  // Counts of zero leave their sentence out. For example, changed 3 and notReceived 1 when
  // accepting give "Принято: 3. Пропущено (уже решены): 1.".
  std::string text = fmt::format("{}: {}.", accept ? "Принято" : "Отклонено", report.changed);
  if (report.notReceived > 0) text += fmt::format(" Пропущено (уже решены): {}.", report.notReceived);
  if (report.notHandled > 0) text += fmt::format(" Не обработано (ИЛО карты): {}.", report.notHandled);
  if (report.noBegin > 0) text += fmt::format(" Пропущено (ОИЛ без даты начала): {}.", report.noBegin);
  return text;
}

}  // namespace jvr::ydadmin
