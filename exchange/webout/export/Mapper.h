#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/common/package/AbstractMapper.h"
#include "exchange/common/package/Errors.h"
#include "exchange/common/package/RecordRowMapper.h"
#include "exchange/webout/export/MapperTable.h"

namespace jvr::db {
class Session;
}

namespace jvr::webout {

using package::MapperError;
using package::RecordSink;

// The mapper of one record type of the portal's requests: calls its list routine of JVR_UTILS
// and turns every row into one record, handed on row by row. Lists by package id run in the
// caller's unit of work when one is open, lists by emitent in one of their own. A failed list
// raises MapperError naming the mapper: the package is not made.
class TWebOutMapper : public package::TAbstractMapper {
 public:
  TWebOutMapper(const MapperDef& def, db::Session& session, log::LogCallback log = {})
      : TAbstractMapper(session, std::move(log)), def_(def) {}

  [[nodiscard]] const MapperDef& Def() const noexcept { return def_; }

  std::optional<package::RecordList> GetListByPackage(const std::string& packageId) override;
  std::optional<package::RecordList> GetListByEmitent(int emitentId) override;
  bool EachByPackage(const std::string& packageId, const RecordSink& sink) override;
  bool EachByEmitent(int emitentId, const RecordSink& sink) override;

 protected:
  [[nodiscard]] std::string FailureText(const std::exception& failure) const override;

 private:
  const MapperDef& def_;
  [[nodiscard]] package::MapperQuery Query() const { return {def_.routine, {}}; }
};

// A mapper whose columns fill the fields of record R by their XML names (package::ColumnBinding).
template <class R>
using WebOutTableMapper = package::TableRowMapper<R, TWebOutMapper>;

// The mappers of the record types, by the names the journal uses.
class TMapperFactory {
 public:
  // The mapper of a record type working on `session`; nullptr outside 0-13.
  [[nodiscard]] static std::unique_ptr<TWebOutMapper> CreateMapper(int type, db::Session& session,
                                                                   log::LogCallback log = {});
};

}  // namespace jvr::webout
