#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"
#include "exchange/common/package/PersistentObject.h"
#include "platform/db/Value.h"

namespace jvr::db {
class Session;
class Row;
}  // namespace jvr::db

namespace jvr::package {

// What a mapper reads: a routine that hands back P_DATASET ("JVR_EXPORT_OUT_PACK.GET_X"), or a
// query text with ":name" parameters.
struct MapperQuery {
  std::string routine;
  std::string sql;
};

// Takes one record at a time (an exporter writes it and lets it go).
using RecordSink = std::function<void(std::unique_ptr<TPersistentObject> record)>;

// Turns the rows of one query into records of one type. A getter answers nothing (nullopt) when
// the mapper has no list for that filter; a query that fails raises MapperError after rolling back
// and writing "Error: " + message, so that the export stops instead of taking a failed list for an
// empty one.
class TAbstractMapper : public LogSource {
 public:
  TAbstractMapper(db::Session& session, LogCallback log = {});
  virtual ~TAbstractMapper() = default;
  TAbstractMapper(const TAbstractMapper&) = delete;
  TAbstractMapper& operator=(const TAbstractMapper&) = delete;

  virtual std::unique_ptr<TPersistentObject> MapRow(const db::Row& row) = 0;

  // The getters: the list form, and the row-at-a-time form (false: no list for this filter).
  virtual std::optional<RecordList> GetListByPackage(const std::string& packageId);
  virtual std::optional<RecordList> GetListByEmitent(int emitentId);
  virtual std::optional<RecordList> GetListByClientType(int clientType);
  virtual bool EachByPackage(const std::string& packageId, const RecordSink& sink);
  virtual bool EachByEmitent(int emitentId, const RecordSink& sink);
  virtual bool EachByClientType(int clientType, const RecordSink& sink);

  [[nodiscard]] db::Session& session() noexcept { return session_; }

 protected:
  // The query slots: in a unit of work of their own, with the parameter named after them
  // (QueryAll without parameter and without a unit of work).
  RecordList QueryByEmitentId(int emitentId, const MapperQuery& query);
  RecordList QueryByEmitentText(const std::string& emitentId, const MapperQuery& query);
  RecordList QueryByClientType(int clientType, const MapperQuery& query);
  RecordList QueryAll(const MapperQuery& query);
  RecordList QueryByPackageId(const std::string& packageId, const MapperQuery& query);

  void EachByEmitentId(int emitentId, const MapperQuery& query, const RecordSink& sink);
  void EachByEmitentText(const std::string& emitentId, const MapperQuery& query, const RecordSink& sink);
  void EachByClientTypeQuery(int clientType, const MapperQuery& query, const RecordSink& sink);
  void EachAll(const MapperQuery& query, const RecordSink& sink);
  void EachByPackageId(const std::string& packageId, const MapperQuery& query, const RecordSink& sink);

  // The common walk: every row through MapRow to the sink.
  void Run(const MapperQuery& query, const db::Params& params, bool ownTransaction, const RecordSink& sink);

 private:
  db::Session& session_;
};

}  // namespace jvr::package
