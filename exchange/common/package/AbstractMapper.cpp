/*
 * Base of the package mappers: turns database rows into TPersistentObject records through MapRow.
 * Each query either calls a routine or runs SQL, with one named parameter or none. Stream passes
 * each mapped record to a sink as rows arrive and then calls the stream's Finish, while Collect
 * gathers the records into a list. Run does the work for both, opening a unit of work when asked
 * and none is open, and turns any failure into a logged MapperError.
 */
#include "exchange/common/package/AbstractMapper.h"

#include "exchange/common/package/Errors.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

#include <optional>

namespace jvr::package {
namespace {

// Params holding the single value under the given name.
db::Params One(std::string_view name, db::Value value) {
  db::Params p;
  p.Set(name, std::move(value));
  return p;
}

}  // namespace

TAbstractMapper::TAbstractMapper(db::Session& session, log::LogCallback log)
    : log::LogSource(std::move(log)), session_(session) {}

// Default answers: no list and false for every lookup kind.
std::optional<RecordList> TAbstractMapper::GetListByPackage(const std::string&) { return std::nullopt; }
std::optional<RecordList> TAbstractMapper::GetListByEmitent(int) { return std::nullopt; }
std::optional<RecordList> TAbstractMapper::GetListByClientType(int) { return std::nullopt; }
bool TAbstractMapper::EachByPackage(const std::string&, const RecordSink&) { return false; }
bool TAbstractMapper::EachByEmitent(int, const RecordSink&) { return false; }
bool TAbstractMapper::EachByClientType(int, const RecordSink&) { return false; }

namespace {

class NewRecordStream final : public TAbstractMapper::RowStream {
 public:
  NewRecordStream(const TAbstractMapper& mapper, const RecordSink& sink) : mapper_(mapper), sink_(sink) {}
  // Rows for which MapRow gives null are skipped; the record lives only for the sink call.
  void Take(const db::Row& row) override {
    if (const std::unique_ptr<TPersistentObject> record = mapper_.MapRow(row)) sink_(*record);
  }

 private:
  const TAbstractMapper& mapper_;
  // Kept by reference; Stream keeps the stream within its own call, so both outlive it.
  const RecordSink& sink_;
};

}  // namespace

std::unique_ptr<TAbstractMapper::RowStream> TAbstractMapper::OpenStream(const RecordSink& sink) {
  return std::make_unique<NewRecordStream>(*this, sink);
}

std::string TAbstractMapper::FailureText(const std::exception& failure) const { return failure.what(); }

void TAbstractMapper::Run(const MapperQuery& query, const db::Params& params, bool ownTransaction,
                          const std::function<void(const db::Row&)>& rows, const std::function<void()>& finish) {
  try {
    BeginList();
    // The message below says why the list failed; the unit of work is rolled back on the way.
    std::optional<db::UnitOfWork> work;
    // With a transaction already open on the session, the query joins it and nothing is committed
    // here.
    if (ownTransaction && !session_.InTransaction()) work.emplace(session_);
    // A non-empty routine name wins over the SQL text.
    if (!query.routine.empty()) {
      session_.CallEach(query.routine, params, rows);
    } else {
      session_.QueryEach(query.sql, params, rows);
    }
    // Commit follows finish, so what Finish does is in the same transaction.
    if (finish) finish();
    if (work) work->Commit();
  } catch (const std::exception& e) {
    const std::string message = FailureText(e);
    LogError(message);
    throw MapperError(message);
  }
}

void TAbstractMapper::Stream(const MapperQuery& query, const db::Params& params, bool ownTransaction,
                             const RecordSink& sink) {
  const std::unique_ptr<RowStream> stream = OpenStream(sink);
  // Finish runs once after the last row, and not when the query fails.
  Run(
      query, params, ownTransaction, [&](const db::Row& row) { stream->Take(row); }, [&] { stream->Finish(); });
}

RecordList TAbstractMapper::Collect(const MapperQuery& query, const db::Params& params, bool ownTransaction) {
  RecordList list;
  Run(query, params, ownTransaction, [&](const db::Row& row) {
    if (std::unique_ptr<TPersistentObject> record = MapRow(row)) list.push_back(std::move(record));
  });
  return list;
}

void TAbstractMapper::EachByEmitentId(int emitentId, const MapperQuery& query, const RecordSink& sink) {
  // The int id is bound as a 64-bit integer; EachByEmitentText binds the same name as text.
  Stream(query, One("p_jvr_emitent_id", std::int64_t{emitentId}), true, sink);
}
void TAbstractMapper::EachByEmitentText(const std::string& emitentId, const MapperQuery& query,
                                        const RecordSink& sink) {
  Stream(query, One("p_jvr_emitent_id", emitentId), true, sink);
}
void TAbstractMapper::EachByClientTypeQuery(int clientType, const MapperQuery& query, const RecordSink& sink) {
  Stream(query, One("p_client_type", std::int64_t{clientType}), true, sink);
}
// Runs without parameters and without its own transaction; QueryAll does the same.
void TAbstractMapper::EachAll(const MapperQuery& query, const RecordSink& sink) { Stream(query, {}, false, sink); }
void TAbstractMapper::EachByPackageId(const std::string& packageId, const MapperQuery& query, const RecordSink& sink) {
  Stream(query, One("p_package_id", packageId), true, sink);
}

RecordList TAbstractMapper::QueryByEmitentId(int emitentId, const MapperQuery& query) {
  return Collect(query, One("p_jvr_emitent_id", std::int64_t{emitentId}), true);
}
RecordList TAbstractMapper::QueryByEmitentText(const std::string& emitentId, const MapperQuery& query) {
  return Collect(query, One("p_jvr_emitent_id", emitentId), true);
}
RecordList TAbstractMapper::QueryByClientType(int clientType, const MapperQuery& query) {
  return Collect(query, One("p_client_type", std::int64_t{clientType}), true);
}
RecordList TAbstractMapper::QueryAll(const MapperQuery& query) { return Collect(query, {}, false); }
RecordList TAbstractMapper::QueryByPackageId(const std::string& packageId, const MapperQuery& query) {
  return Collect(query, One("p_package_id", packageId), true);
}

}  // namespace jvr::package
