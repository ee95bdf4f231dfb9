#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "exchange/common/package/AbstractMapper.h"
#include "exchange/common/package/Errors.h"
#include "exchange/ydout/export/MapperTable.h"
#include "platform/db/RowSet.h"

namespace jvr::db {
class Session;
}

namespace jvr::ydout {

using package::MapperError;
using package::RecordSink;

// What a list is asked for with: the package id (lists by package) or the client type filter.
struct ListRequest {
  std::string packageId;
  int clientType = 0;
};

// The mapper of one record type: calls its list routine of JVR_EXPORT_OUT_PACK and turns every
// row into one record. Rows are handed on one at a time as they arrive, so no list is ever held
// whole. Lists by package id and by client type run in the caller's unit of work when one is open
// (the export reads a package as one snapshot), else in one of their own.
class TWebOutMapper : public package::TAbstractMapper {
 public:
  TWebOutMapper(const MapperDef& def, db::Session& session, log::LogCallback log = {})
      : TAbstractMapper(session, std::move(log)), def_(def) {}

  [[nodiscard]] const MapperDef& Def() const noexcept { return def_; }

  // False when the client type filter leaves this guarded list out (not an error).
  [[nodiscard]] bool Answers(int clientTypeFilter) const noexcept;

  std::optional<package::RecordList> GetListByPackage(const std::string& packageId) override;
  std::optional<package::RecordList> GetListByClientType(int clientType) override;
  bool EachByPackage(const std::string& packageId, const RecordSink& sink) override;
  bool EachByClientType(int clientType, const RecordSink& sink) override;

  // The list as the export asks for it (by package id or by client type, as the mapper lists);
  // the number of records, or nothing when the mapper has no list for the request. Throws
  // MapperError naming the mapper.
  std::optional<std::int64_t> ExportList(const ListRequest& request, const RecordSink& sink);

 protected:
  [[nodiscard]] std::string FailureText(const std::exception& failure) const override;

 private:
  const MapperDef& def_;

  [[nodiscard]] package::MapperQuery Query() const;
};

using package::DateText;

class TMapperFactory {
 public:
  // The mapper of a record type working on `session`; nullptr for a type above 39.
  [[nodiscard]] static std::unique_ptr<TWebOutMapper> CreateMapper(int type, db::Session& session,
                                                                   log::LogCallback log = {});
};

}  // namespace jvr::ydout
