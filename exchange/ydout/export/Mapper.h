#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "exchange/common/package/PersistentObject.h"
#include "exchange/ydout/export/MapperTable.h"
#include "platform/db/RowSet.h"

namespace jvr::db {
class Session;
}

namespace jvr::ydout {

// A list that could not be read or mapped; the message names the mapper.
class MapperError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a list is asked for with: the package id (lists by package) or the client type filter.
struct ListRequest {
  std::string packageId;
  int clientType = 0;
};

using RecordSink = std::function<void(const package::TPersistentObject&)>;

// The mapper of one record type: calls its list routine of JVR_EXPORT_OUT_PACK and turns every
// row into one record. Rows are handed on one at a time as they arrive, so no list is ever held
// whole.
class TWebOutMapper {
 public:
  explicit TWebOutMapper(const MapperDef& def) : def_(def) {}
  virtual ~TWebOutMapper() = default;
  TWebOutMapper(const TWebOutMapper&) = delete;
  TWebOutMapper& operator=(const TWebOutMapper&) = delete;

  [[nodiscard]] const MapperDef& Def() const noexcept { return def_; }

  // False when the client type filter leaves this guarded list out (not an error).
  [[nodiscard]] bool Answers(int clientTypeFilter) const noexcept;

  // Calls the routine and hands every mapped row to `sink`; the number of records. Lists by
  // package id and by client type run in a unit of work of their own. Throws MapperError.
  std::int64_t ExportList(db::Session& session, const ListRequest& request, const RecordSink& sink);

  // One row to a new record. Throws MapperError.
  [[nodiscard]] virtual std::unique_ptr<package::TPersistentObject> MapRow(const db::Row& row) const = 0;

 protected:
  // Maps the row into a record that the mapper keeps and hands it to the sink.
  virtual void StreamRow(const db::Row& row, const RecordSink& sink) = 0;

 private:
  const MapperDef& def_;
};

// The "dd.mm.yyyy" text of a date.
[[nodiscard]] std::string DateText(const db::Timestamp& ts);

class TMapperFactory {
 public:
  // The mapper of a record type; nullptr for a type above 39.
  [[nodiscard]] static std::unique_ptr<TWebOutMapper> CreateMapper(int type);
};

}  // namespace jvr::ydout
