/*
 * Holds the reports' helpers that need no widgets: "%s" substitution, date and period texts, the
 * previous-month default period, the login state mapping, the no-data line and a replaceable
 * clock. The clock is a function-local static, so SetReportClock and ReportNow always share one
 * instance, and while it is empty ReportNow falls back to the system time.
 */
#include "admin/web/reports/ReportTexts.h"

#include "ComUnits/data/DateForms.h"
#include "ComUnits/dialogs/QtText.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {
namespace {

ReportClock& Clock() {
  static ReportClock clock;
  return clock;
}

}  // namespace

// Copies the text between placeholders and then each argument in turn. Arguments left over once no
// "%s" remains are dropped, and placeholders left over stay as they are. Example: "%s - %s" with
// {"a", "b"} gives "a - b".
QString ReplacePercentS(const QString& format, const QStringList& args) {
  QString result;
  int at = 0;
  for (const QString& arg : args) {
    const int found = format.indexOf("%s", at);
    if (found < 0) break;
    result += format.mid(at, found - at) + arg;
    at = found + 2;
  }
  return result + format.mid(at);
}

QString ReportDateTimeText(const QDateTime& moment) {
  return moment.isValid() ? moment.toString(data::kDateTimeForm) : QString();
}

QString ReportPeriodText(const QDateTime& begin, const QDateTime& end) {
  if (!begin.isValid() && !end.isValid()) return {};
  return ReplacePercentS(comunits::Q(rstrFormatPeriod), {ReportDateTimeText(begin), ReportDateTimeText(end)});
}

// Steps back one month from the first of today's month, so 31 March gives 1 February 00:00:00 to
// the last day of February 23:59:59, and any January day gives December of the year before.
std::pair<QDateTime, QDateTime> PreviousMonth(const QDate& today) {
  const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
  const QDate last = first.addDays(first.daysInMonth() - 1);
  return {QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

int LoginStateFilter(int item) noexcept {
  switch (item) {
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return -1;
  }
}

QString NoDataLine(const QString& reportCaption) { return comunits::Q(rstrNoDataFound) + ":\n\t" + reportCaption; }

// Moves the old clock out before storing the new one, so the caller can put it back later.
ReportClock SetReportClock(ReportClock clock) {
  ReportClock before = std::move(Clock());
  Clock() = std::move(clock);
  return before;
}

QDateTime ReportNow() { return Clock() ? Clock()() : QDateTime::currentDateTime(); }

}  // namespace jvr::webadmin
