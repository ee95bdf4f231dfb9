#pragma once

#include <QDate>
#include <QDateTime>

namespace jvr::db {
class Session;
}
namespace jvr::data {
class DataSet;
}

namespace jvr::ydadmin {

// The period the reload proposes: the calendar month before `today`, from the start of its first
// day to the last second of its last day.
struct ReloadPeriod {
  QDateTime Begin;
  QDateTime End;
};
[[nodiscard]] ReloadPeriod PreviousMonth(const QDate& today);

// Sends the transactions of the period again with the next package, for every checked row
// (RCHECK = 1) of the list's view, or for its current row when none is checked; answers the
// number of transactions marked. The rows go in one unit of work: a failure leaves every client as
// it was and is thrown. The list itself (filter, cursor) is left as it was.
int ReloadTransactions(db::Session& session, const data::DataSet& list, const QDateTime& begin, const QDateTime& end);

}  // namespace jvr::ydadmin
