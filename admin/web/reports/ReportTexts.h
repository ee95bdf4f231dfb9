#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// What the reports write and decide without widgets: the texts of their dictionaries, the state
// filter of the logins, the no-data lines, the clock.
namespace jvr::webadmin {

// `format` with each "%s" replaced, in order, by the next of `args` (a translated text is never
// used as a printf format; an argument holding "%s" stays as it is).
[[nodiscard]] QString ReplacePercentS(const QString& format, const QStringList& args);

// "dd.MM.yyyy HH:mm:ss"; empty for a moment never set.
[[nodiscard]] QString ReportDateTimeText(const QDateTime& moment);

// The period entry: rstrFormatPeriod with both ends; empty when neither end is set (the logins).
[[nodiscard]] QString ReportPeriodText(const QDateTime& begin, const QDateTime& end);

// The previous calendar month of `today`: its first day 00:00 to the last second of its last day.
[[nodiscard]] std::pair<QDateTime, QDateTime> PreviousMonth(const QDate& today);

// The client state the logins report filters on, by the item of its state choice: 0 all (-1),
// 1 with subscription (4), 2 invited (2).
[[nodiscard]] int LoginStateFilter(int item) noexcept;

// The no-data window's line of a report: rstrNoDataFound + ":" + line break + tab + its caption.
[[nodiscard]] QString NoDataLine(const QString& reportCaption);

// The clock of the reports (the date-time entry, the workbook's name); the system's by default.
using ReportClock = std::function<QDateTime()>;
// Empty: the system clock again. Answers the clock it replaced.
ReportClock SetReportClock(ReportClock clock);
[[nodiscard]] QDateTime ReportNow();

}  // namespace jvr::webadmin
