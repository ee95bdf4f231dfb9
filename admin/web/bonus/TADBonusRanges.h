#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "admin/web/bonus/BonusRules.h"

class QWidget;

namespace jvr::db {
class Session;
}

namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// One table of bonus ranges: its rows (AD_RANGES_ID as text, LEFT_RANGE_BORDER,
// RIGHT_RANGE_BORDER, PERCENT and BONUS_RANGE, the range as text) read through get_ad_ranges,
// and the range dialogs. Every change goes through the database's routine, and the rows are read
// again after it whatever it answered, also when it failed.
class TADBonusRanges {
 public:
  virtual ~TADBonusRanges();
  TADBonusRanges(const TADBonusRanges&) = delete;
  TADBonusRanges& operator=(const TADBonusRanges&) = delete;

  [[nodiscard]] data::DataSet& Ranges() const noexcept { return *ranges_; }
  [[nodiscard]] BonusRangeKind Kind() const noexcept { return kind_; }

  // Adds a range of this table's kind; the database's answer code (RangeResult).
  virtual std::int64_t InsertRange(std::int64_t left, std::int64_t right, double percent) = 0;
  // Changes the range `id`; the answer code.
  std::int64_t UpdateRange(const std::string& id, std::int64_t left, double percent, std::int64_t right);
  // Deletes the current range; nothing in an empty table. No question is asked.
  void DeleteRange();

  // The range dialog for a new range (its caption "Добавить диапазон"), then the insert, its
  // answer shown over `parent`.
  void AddRange(QWidget* parent);
  // The same for the current range (none in an empty table) with its values.
  void EditRange(QWidget* parent);

 protected:
  // Reads the ranges of `kind` on `session` from the routines of `schema`.
  TADBonusRanges(db::Session& session, const std::string& schema, BonusRangeKind kind);
  std::int64_t InsertOfKind(std::int64_t left, std::int64_t right, double percent);

 private:
  db::Session& session_;
  BonusRangeKind kind_;
  std::unique_ptr<data::DataSet> ranges_;

  // Runs a call of a routine, then reads the rows again in every case.
  template <class Call>
  auto ThenRefresh(Call&& call) -> decltype(call());
  void ShowAnswer(QWidget* parent, std::int64_t code);
};

// The ranges of the first kind ("ПРМЕС", bonus type 0).
class TPrMesBonusRanges : public TADBonusRanges {
 public:
  TPrMesBonusRanges(db::Session& session, const std::string& schema);
  std::int64_t InsertRange(std::int64_t left, std::int64_t right, double percent) override;
};

// The ranges of the second kind ("Поправка", bonus type 1).
class TPopravkaBonusRanges : public TADBonusRanges {
 public:
  TPopravkaBonusRanges(db::Session& session, const std::string& schema);
  std::int64_t InsertRange(std::int64_t left, std::int64_t right, double percent) override;
};

// The table of a kind.
[[nodiscard]] std::unique_ptr<TADBonusRanges> MakeBonusRanges(BonusRangeKind kind, db::Session& session,
                                                              const std::string& schema);

}  // namespace jvr::webadmin
