/*
 * Marks transactions of a period for sending again, one stored procedure call per chosen client of
 * the list. Reads the list's rows but never moves or edits it. Also works out the default period,
 * which is the previous calendar month.
 */
#include "admin/yd/main/ReloadTransactions.h"

#include <cstdint>
#include <vector>

#include "ComUnits/data/DataSet.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

// Sub-second precision is dropped; only date and time to the second are passed.
db::Timestamp Stamp(const QDateTime& t) {
  return db::Timestamp{t.date().year(), t.date().month(),  t.date().day(),
                       t.time().hour(), t.time().minute(), t.time().second()};
}

struct Client {
  std::int64_t id, who, tqn;
};

Client ClientOf(const data::DataSet& list, int row) {
  return Client{list.Value(row, list.FieldIndex("CLIENT_ID")).toLongLong(),
                list.Value(row, list.FieldIndex("CLIENT_WHO")).toLongLong(),
                list.Value(row, list.FieldIndex("CLIENT_TQN")).toLongLong()};
}

}  // namespace

ReloadPeriod PreviousMonth(const QDate& today) {
  // Stepping back from day 1 keeps the month step valid; e.g. a day in January gives 1 December of
  // the year before, ending 31 December 23:59:59.
  const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
  const QDate last = first.addDays(first.daysInMonth() - 1);
  return ReloadPeriod{QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

// Clients are collected before the unit of work is opened, so no database call happens while the
// rows are read.
int ReloadTransactions(db::Session& session, const data::DataSet& list, const QDateTime& begin, const QDateTime& end) {
  std::vector<Client> clients;
  const int check = list.FieldIndex("RCHECK");
  for (int row = 0; row < list.RecordCount(); ++row) {
    if (list.Value(row, check).toInt() == 1) clients.push_back(ClientOf(list, row));
  }
  // With no checked row and no current row, the list is empty, nothing is called, and 0 is
  // returned.
  if (clients.empty() && list.CurrentRow() >= 0) clients.push_back(ClientOf(list, list.CurrentRow()));
  int total = 0;
  db::UnitOfWork work(session);
  for (const Client& c : clients) {
    total += static_cast<int>(session
                                  .Call("JVR_EXPORT_OUT_PACK.RELOAD_TRANSACTIONS", {{"P_CLIENT_ID", c.id},
                                                                                    {"P_CLIENT_WHO", c.who},
                                                                                    {"P_CLIENT_TQN", c.tqn},
                                                                                    {"P_DATE_BEGIN", Stamp(begin)},
                                                                                    {"P_DATE_END", Stamp(end)}})
                                  .Out("TRN_COUNT")
                                  .AsInt());
  }
  // Reached only when every call returned; a throw from any call skips the commit.
  work.Commit();
  return total;
}

}  // namespace jvr::ydadmin
