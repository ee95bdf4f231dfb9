#pragma once

#include <memory>

#include "exchange/common/package/AbstractMapper.h"
#include "exchange/common/package/ColumnBinding.h"
#include "exchange/common/package/RecordHandoff.h"
#include "platform/db/RowSet.h"

namespace jvr::package {

// A mapper of record type R on the service's mapper class Base: a new R per row for the list
// form; for the streaming form the rows are mapped into records the sink takes on a thread of its
// own (see RecordHandoff), so reading a list and writing it out go side by side. Derived classes
// fill a record from a row.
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
  std::unique_ptr<TAbstractMapper::RowStream> OpenStream(const RecordSink& sink) override {
    return std::make_unique<Stream>(*this, sink);
  }
  virtual void Fill(R& record, const db::Row& row) const = 0;

 private:
  class Stream final : public TAbstractMapper::RowStream {
   public:
    Stream(const RecordRowMapper& mapper, const RecordSink& sink) : mapper_(mapper), handoff_(sink) {}
    void Take(const db::Row& row) override { mapper_.Fill(handoff_.Next(), row); }
    void Finish() override { handoff_.Finish(); }

   private:
    const RecordRowMapper& mapper_;
    RecordHandoff<R> handoff_;
  };
};

// A mapper whose columns fill the fields of record R through one ColumnBinding: the table mapper of
// every exporting service. `Def` is the service's mapper definition (its `mapper` name and its
// `columns`); Base is constructed from it, the session and the log.
template <class R, class Base>
class TableRowMapper : public RecordRowMapper<R, Base> {
 public:
  template <class Def>
  TableRowMapper(const Def& def, db::Session& session, log::LogCallback log)
      : RecordRowMapper<R, Base>(def, session, std::move(log)), binding_(def.columns, def.mapper) {}

 protected:
  void BeginList() override { binding_.Reset(); }
  void Fill(R& record, const db::Row& row) const override { binding_.Fill(record, row); }
  [[nodiscard]] const ColumnBinding<R>& binding() const noexcept { return binding_; }

 private:
  ColumnBinding<R> binding_;
};

}  // namespace jvr::package
