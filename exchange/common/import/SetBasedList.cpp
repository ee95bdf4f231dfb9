#include "exchange/common/import/SetBasedList.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "exchange/common/package/DbTarget.h"
#include "exchange/common/package/PersistentObject.h"
#include "platform/db/Pipeline.h"
#include "platform/db/Session.h"
#include "platform/text/Utf8.h"

namespace jvr::importer {
namespace {

// Rows are sent in pieces of about this size, so memory stays flat however long the list is.
constexpr std::size_t kCopyPiece = 4 << 20;

// A parameter name as a column of the staging table; empty when it is not a plain identifier.
std::string ColumnName(std::string_view param) {
  std::string name = text::AsciiLower(param);
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return {};
  }
  return name;
}

// A record of the list does not fit the set (another routine or other parameters).
struct NotASet : std::runtime_error {
  NotASet() : std::runtime_error("the list is no set of one routine") {}
};

class Staging {
 public:
  // Opens the list's savepoint and empties the staging table (made at the unit of work's first
  // list), in one round trip.
  Staging(db::Session& session, const SetUpsert& upsert)
      : session_(session), upsert_(upsert), table_(std::string(upsert.rowType) + "_stage") {
    session_.ExecuteScript(
        fmt::format("SAVEPOINT jvr_set_list; SELECT jvr_exp_utils__empty_stage('{}')", upsert.rowType));
  }

  // Adds one record's call; throws NotASet when it does not fit the first one.
  void Add(const char* routine, const db::Params& params) {
    if (!routine || std::string_view(routine) != upsert_.routine) throw NotASet();
    const auto& items = params.Items();
    if (names_.empty()) Begin(items);
    if (items.size() != names_.size()) throw NotASet();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].first != names_[i]) throw NotASet();
      if (i) rows_ += '\t';
      db::AppendCopyField(rows_, items[i].second);
    }
    rows_ += '\n';
    ++staged_;
    if (rows_.size() >= kCopyPiece) Send();
  }

  // Stores every staged row in one statement, read from the table as it is, and releases the
  // savepoint; throws unless it stored them all.
  void Store() {
    Send();
    session_.ExecuteScript(fmt::format("SELECT {}('pg_temp.{}'::regclass, {}); RELEASE SAVEPOINT jvr_set_list",
                                       upsert_.setRoutine, table_, staged_));
  }

 private:
  db::Session& session_;
  const SetUpsert& upsert_;
  std::string table_;
  std::vector<std::string> names_;
  std::string copySql_;
  std::string rows_;
  std::int64_t staged_ = 0;

  void Begin(const std::vector<std::pair<std::string, db::Value>>& items) {
    std::string columns;
    for (const auto& item : items) {
      const std::string column = ColumnName(item.first);
      if (column.empty()) throw NotASet();
      if (!columns.empty()) columns += ", ";
      columns += column;
      names_.push_back(item.first);
    }
    copySql_ = fmt::format("COPY pg_temp.{} ({}) FROM STDIN", table_, columns);
  }

  void Send() {
    if (rows_.empty()) return;
    (void)session_.CopyIn(copySql_, rows_);
    rows_.clear();
  }
};

}  // namespace

const SetUpsert* FindSetUpsert(std::span<const SetUpsert> upserts, std::string_view routine) noexcept {
  for (const SetUpsert& upsert : upserts) {
    if (routine == upsert.routine) return &upsert;
  }
  return nullptr;
}

bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                    package::TPersistentObject& record, const NextRecord& next) {
  bool stored = false;
  batch.Outside([&] {
    try {
      Staging staging(session, upsert);
      package::DbTarget db(session);
      while (next(db)) {
        db::Params params;
        const char* routine = record.BuildCall(params);
        staging.Add(routine, params);
      }
      staging.Store();
      stored = true;
    } catch (const db::DbError& e) {
      if (e.connectionLost()) throw;
    } catch (const std::exception&) {
      // The record by record store names what failed.
    }
    if (!stored) session.ExecuteScript("ROLLBACK TO SAVEPOINT jvr_set_list; RELEASE SAVEPOINT jvr_set_list");
  });
  return stored;
}

}  // namespace jvr::importer
