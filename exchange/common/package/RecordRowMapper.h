#pragma once

#include <memory>

#include "exchange/common/package/AbstractMapper.h"
#include "platform/db/RowSet.h"

namespace jvr::package {

// A mapper of record type R on the service's mapper class Base: a new R per row for the list
// form, one kept R refilled per row for the streaming form. Derived classes fill a record from a
// row.
template <class R, class Base>
class RecordRowMapper : public Base {
 public:
  using Base::Base;

  [[nodiscard]] std::unique_ptr<TPersistentObject> MapRow(const db::Row& row) const override {
    auto record = std::make_unique<R>();
    Fill(*record, row);
    return record;
  }

 protected:
  void StreamRow(const db::Row& row, const RecordSink& sink) override {
    current_ = R();
    Fill(current_, row);
    sink(current_);
  }
  virtual void Fill(R& record, const db::Row& row) const = 0;

 private:
  R current_;
};

}  // namespace jvr::package
