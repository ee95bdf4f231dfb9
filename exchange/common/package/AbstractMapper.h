#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "exchange/common/log/Log.h"
#include "exchange/common/package/PersistentObject.h"
#include "platform/db/RowSet.h"
#include "platform/db/Value.h"

namespace jvr::db {
class Session;
}  // namespace jvr::db

namespace jvr::package {

// What a mapper reads: a routine that hands back P_DATASET ("JVR_EXPORT_OUT_PACK.GET_X"), or a
// query text with ":name" parameters.
struct MapperQuery {
  std::string routine;
  std::string sql;
};

// Takes one record at a time while the rows arrive; the record is only lent (a mapper may fill the
// same object for the next row), so a sink writes it out or copies what it needs.
using RecordSink = std::function<void(const TPersistentObject& record)>;

// Turns the rows of one query into records of one type; the base of every exporting service's
// mappers. A getter answers nothing (nullopt, or false for the streaming form) when the mapper has
// no list for that filter. A query or a row that fails raises MapperError after rolling back the
// unit of work the mapper opened and writing "Error: " + message, so that an export stops instead
// of taking a failed list for an empty one.
class TAbstractMapper : public log::LogSource {
 public:
  explicit TAbstractMapper(db::Session& session, log::LogCallback log = {});
  virtual ~TAbstractMapper() = default;
  TAbstractMapper(const TAbstractMapper&) = delete;
  TAbstractMapper& operator=(const TAbstractMapper&) = delete;

  // One row to a new record.
  [[nodiscard]] virtual std::unique_ptr<TPersistentObject> MapRow(const db::Row& row) const = 0;

  // The getters: the list form, and the row-at-a-time form (false: no list for this filter).
  virtual std::optional<RecordList> GetListByPackage(const std::string& packageId);
  virtual std::optional<RecordList> GetListByEmitent(int emitentId);
  virtual std::optional<RecordList> GetListByClientType(int clientType);
  virtual bool EachByPackage(const std::string& packageId, const RecordSink& sink);
  virtual bool EachByEmitent(int emitentId, const RecordSink& sink);
  virtual bool EachByClientType(int clientType, const RecordSink& sink);

  [[nodiscard]] db::Session& session() const noexcept { return session_; }

  // How the rows of one streamed list reach the sink as records.
  class RowStream {
   public:
    virtual ~RowStream() = default;
    virtual void Take(const db::Row& row) = 0;
    // After the last row, before the list's unit of work ends: every record has reached the sink.
    virtual void Finish() {}
  };

 protected:
  // The query slots: in a unit of work of their own unless the caller opened one (a package read
  // as one snapshot), with the parameter named after them; QueryAll without parameter and without
  // a unit of work.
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

  // By default each row becomes a new record from MapRow, lent to the sink at once.
  virtual std::unique_ptr<RowStream> OpenStream(const RecordSink& sink);
  // Called before the rows of each list are read (a mapper may keep what it found in the first
  // row of a list, such as where its columns stand).
  virtual void BeginList() {}
  // The message of a failed list (a mapper may name itself in it).
  [[nodiscard]] virtual std::string FailureText(const std::exception& failure) const;

 private:
  // The common walk: every row to `rows`, then `finish`.
  void Run(const MapperQuery& query, const db::Params& params, bool ownTransaction,
           const std::function<void(const db::Row&)>& rows, const std::function<void()>& finish = {});
  void Stream(const MapperQuery& query, const db::Params& params, bool ownTransaction, const RecordSink& sink);
  RecordList Collect(const MapperQuery& query, const db::Params& params, bool ownTransaction);

  db::Session& session_;
};

}  // namespace jvr::package
