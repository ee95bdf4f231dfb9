#pragma once

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QToolButton>
#include <QWidget>

namespace jvr::comunits {

// The period selector of the report and journal windows: a unit (day, month, year, quarter), a
// button back and one forward by a unit, and the begin and end of the period as two date-time
// edits that may also be set freely.
class TScrollDateTime : public QWidget {
  Q_OBJECT
 public:
  enum class Unit { Day, Month, Year, Quarter };

  explicit TScrollDateTime(QWidget* parent = nullptr);

  // The unit texts by their numbers: 139 day, 140 month, 141 year, 145 quarter.
  void SetSource(int id, const QString& text);
  void SetUnit(Unit unit);
  [[nodiscard]] Unit GetUnit() const;

  void SetPeriod(const QDateTime& begin, const QDateTime& end);
  [[nodiscard]] QDateTime Begin() const { return begin_->dateTime(); }
  [[nodiscard]] QDateTime End() const { return end_->dateTime(); }

  // The whole unit that holds the begin; then one unit back or forward.
  void Align();
  void Prior() { Shift(-1); }
  void Next() { Shift(1); }

  QComboBox* unit;
  QToolButton* prior;
  QToolButton* next;

 signals:
  void periodChanged();

 private:
  QDateTimeEdit* begin_;
  QDateTimeEdit* end_;
  void Shift(int steps);
};

}  // namespace jvr::comunits
