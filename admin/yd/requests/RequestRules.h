#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/db/Value.h"

namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// The request kinds of the requests window (its column TYPE_CHANGE).
enum class RequestKind : int { Recharge = 0, Debit = 1, LimitChange = 2, OnlineCardLimit = 3 };

// One checked row of the requests window.
struct RequestRow {
  RequestKind kind = RequestKind::Recharge;
  int requestId = 0;
  int stateId = 0;                         // 0 received, 1 accepted, 2 refused
  std::optional<db::Timestamp> dateBegin;  // of a limit change: where its validity starts
};

// Period and price of accepted recharges and debits, and the validity of accepted limit changes.
struct AcceptTerms {
  db::Timestamp begin;
  db::Timestamp end;
  double price = 0;
  int oilPeriodDays = 0;
};

// What one run did with the checked rows.
struct DecisionReport {
  int changed = 0;      // accepted or refused now
  int notReceived = 0;  // decided before (the window's state, or meanwhile by someone else)
  int notHandled = 0;   // online card limits: no decision routine exists for them
  int noBegin = 0;      // limit changes without a start date: not accepted
};

// Accepts (or refuses) the rows in list order, in one unit of work: only received requests change;
// a failure rolls every change of the run back and is thrown again.
DecisionReport AcceptRequests(db::Session& session, const std::vector<RequestRow>& rows, const AcceptTerms& terms);
DecisionReport RefuseRequests(db::Session& session, const std::vector<RequestRow>& rows);

// The line the window shows after a run, in the program's words: the accepted (or refused) count,
// then each kind of skipped row that occurred, e.g. "Принято: 2. Пропущено (уже решены): 1.".
[[nodiscard]] std::string DecisionSummary(const DecisionReport& report, bool accept);

}  // namespace jvr::ydadmin
