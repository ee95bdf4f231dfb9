#pragma once

#include "exchange/common/package/FieldTable.h"
#include "exchange/common/package/RecordRowMapper.h"
#include "exchange/ydout/export/Mapper.h"

namespace jvr::ydout {

// A mapper whose columns fill the fields of record R by their XML names, as R's field table
// names them (package::ColumnBinding), and that sets the client type itself when its table says so.
template <class R>
class TableMapper final : public package::TableRowMapper<R, TWebOutMapper> {
  using Base = package::TableRowMapper<R, TWebOutMapper>;

 public:
  TableMapper(const MapperDef& def, db::Session& session, log::LogCallback log) : Base(def, session, std::move(log)) {
    if (def.fixedType != 0) fixedType_ = &this->binding().Find("Type");
  }

 private:
  const package::FieldDef<R>* fixedType_ = nullptr;

  void Fill(R& record, const db::Row& row) const override {
    Base::Fill(record, row);
    if (fixedType_) package::SetFieldNumber(record, *fixedType_, this->Def().fixedType);
  }
};

}  // namespace jvr::ydout
