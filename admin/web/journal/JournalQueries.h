#pragma once

#include <QDateTime>
#include <QString>

#include "platform/db/Value.h"

namespace jvr::webadmin {

// The date range of a viewer.
struct JournalPeriod {
  QDateTime begin;
  QDateTime end;
};
// The events journal opens on the 30 days before `now`, up to `now`.
[[nodiscard]] JournalPeriod EventsJournalPeriod(const QDateTime& now);
// The feedback messages open on the 30 days up to the end of the day of `now` (23:59:59.999).
[[nodiscard]] JournalPeriod FeedbackPeriod(const QDateTime& now);
// A moment as a parameter (to the second).
[[nodiscard]] db::Timestamp Stamp(const QDateTime& moment);

// The events journal between :PDATEBEGIN and :PDATEEND (both included): event types, parameter
// names and client kinds in the language :PLANGID; values and owners as they were written.
[[nodiscard]] QString EventsJournalSql();

// The feedback messages between :PDATESTART and :PDATEEND (both included) of the type :PTYPEID
// (-1 every type); the type named by its phrase in the language :PLANGID when it has one.
[[nodiscard]] QString FeedbackMessagesSql();
// The message types for the type choice: first "all" (id -1, the bound text :RESALL), then each
// type, named as the messages name it.
[[nodiscard]] QString MessageTypesSql();

}  // namespace jvr::webadmin
