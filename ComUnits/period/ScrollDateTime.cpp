/*
 * A period selector widget with a unit combo, back and forward buttons and begin and end date-time
 * edits. Each edit's dateTimeChanged is forwarded as periodChanged, so one SetPeriod can emit it
 * up to twice. Picking a unit snaps the period to the whole unit that holds the begin date. The
 * buttons step that whole unit back or forward.
 */
#include "ComUnits/period/ScrollDateTime.h"

#include <QHBoxLayout>

#include "ComUnits/data/DateForms.h"
#include "ComUnits/texts/ComResources.h"

namespace jvr::comunits {
namespace {

// Returns the first day of the unit that holds d. For Day, d itself is returned unchanged.
QDate UnitStart(const QDate& d, TScrollDateTime::Unit unit) {
  switch (unit) {
    case TScrollDateTime::Unit::Day:
      return d;
    case TScrollDateTime::Unit::Month:
      return QDate(d.year(), d.month(), 1);
    case TScrollDateTime::Unit::Year:
      return QDate(d.year(), 1, 1);
    case TScrollDateTime::Unit::Quarter:
      // Rounds the month down to the first month of its quarter: month 8 gives (7 / 3) * 3 + 1 =
      // 7, so July 1.
      return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
  }
  return d;
}

QDate AddUnits(const QDate& d, TScrollDateTime::Unit unit, int n) {
  switch (unit) {
    case TScrollDateTime::Unit::Day:
      return d.addDays(n);
    case TScrollDateTime::Unit::Month:
      return d.addMonths(n);
    case TScrollDateTime::Unit::Year:
      return d.addYears(n);
    case TScrollDateTime::Unit::Quarter:
      // A quarter is three calendar months, so n quarters add 3 * n months.
      return d.addMonths(3 * n);
  }
  return d;
}

}  // namespace

TScrollDateTime::TScrollDateTime(QWidget* parent) : QWidget(parent) {
  unit = new QComboBox(this);
  // The items are added in the order of the Unit enum, because SetUnit and GetUnit convert between
  // the combo index and the enum directly.
  unit->addItem(QString::fromUtf8(comres::kDay));
  unit->addItem(QString::fromUtf8(comres::kMonth));
  unit->addItem(QString::fromUtf8(comres::kYear));
  unit->addItem(QString::fromUtf8(comres::kQuarter));
  prior = new QToolButton(this);
  prior->setArrowType(Qt::LeftArrow);
  next = new QToolButton(this);
  next->setArrowType(Qt::RightArrow);
  begin_ = new QDateTimeEdit(this);
  end_ = new QDateTimeEdit(this);
  for (QDateTimeEdit* e : {begin_, end_}) {
    e->setDisplayFormat(data::kDateTimeForm);
    e->setCalendarPopup(true);
    connect(e, &QDateTimeEdit::dateTimeChanged, this, &TScrollDateTime::periodChanged);
  }
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{unit, prior, begin_, end_, next}) layout->addWidget(w);
  connect(unit, &QComboBox::currentIndexChanged, this, [this] { Align(); });
  connect(prior, &QToolButton::clicked, this, &TScrollDateTime::Prior);
  connect(next, &QToolButton::clicked, this, &TScrollDateTime::Next);
  const QDate today = QDate::currentDate();
  // The widget starts on today, from 00:00 to 23:59:59.
  SetPeriod(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59)));
}

void TScrollDateTime::SetSource(int id, const QString& text) {
  // Maps the resource number to the combo index given by the item order above; any other number is
  // ignored.
  const int index = id == 139 ? 0 : id == 140 ? 1 : id == 141 ? 2 : id == 145 ? 3 : -1;
  if (index >= 0) unit->setItemText(index, text);
}

void TScrollDateTime::SetUnit(Unit u) { unit->setCurrentIndex(static_cast<int>(u)); }

// currentIndex is -1 when nothing is selected, and that is clamped to 0 (Day).
TScrollDateTime::Unit TScrollDateTime::GetUnit() const { return static_cast<Unit>(std::max(0, unit->currentIndex())); }

void TScrollDateTime::SetPeriod(const QDateTime& begin, const QDateTime& end) {
  begin_->setDateTime(begin);
  end_->setDateTime(end);
}

void TScrollDateTime::Align() {
  const QDate start = UnitStart(Begin().date(), GetUnit());
  // The end is the day before the next unit starts, at 23:59:59. For Month, a begin on 14 August
  // gives 1 August 00:00 to 31 August 23:59:59.
  SetPeriod(QDateTime(start, QTime(0, 0)), QDateTime(AddUnits(start, GetUnit(), 1).addDays(-1), QTime(23, 59, 59)));
}

void TScrollDateTime::Shift(int steps) {
  // Steps from the unit start, not from the begin, so a freely edited begin is snapped too. For
  // Quarter, a begin on 20 May with Next gives 1 July to 30 September.
  const QDate start = AddUnits(UnitStart(Begin().date(), GetUnit()), GetUnit(), steps);
  SetPeriod(QDateTime(start, QTime(0, 0)), QDateTime(AddUnits(start, GetUnit(), 1).addDays(-1), QTime(23, 59, 59)));
}

}  // namespace jvr::comunits
