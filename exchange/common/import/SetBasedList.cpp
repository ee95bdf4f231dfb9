#include "exchange/common/import/SetBasedList.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>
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

// The staging of one list inside the savepoint `jvr_set_list`. The savepoint is opened with the
// list's first rows, in the same round trip, unless the records must look something up first
// (Open); the store empties the staging table again, so no list starts with a round trip of its own.
class Staging {
 public:
  Staging(db::Session& session, const SetUpsert& upsert)
      : session_(session), type_(upsert.rowType), table_(std::string(upsert.rowType) + "_stage") {}

  // Opens the savepoint now, before records that look things up are built.
  void Open() {
    opened_ = true;
    session_.ExecuteScript(Opening());
  }

  // Sends the rows gathered in `rows` by COPY.
  void Send(SetRows& rows) {
    if (rows.rows().empty()) return;
    if (opened_) {
      (void)session_.CopyIn(Copy(rows), rows.TakeRows());
      return;
    }
    opened_ = true;
    session_.SendScriptWithCopy(Opening() + "; " + Copy(rows), rows.TakeRows());
    session_.AwaitScript();
  }

  // Sends the last rows, stores every staged row in one statement, read from the table as it is,
  // empties the table and releases the savepoint, all in one round trip; `meanwhile` runs while the
  // server works (what it throws is kept in `failed`). Throws unless it stored them all.
  void Store(SetRows& rows, const Meanwhile& meanwhile, std::exception_ptr& failed) {
    std::string script = opened_ ? std::string() : Opening() + "; ";
    opened_ = true;
    const std::string store =
        fmt::format("SELECT {}('pg_temp.{}'::regclass, {}); TRUNCATE pg_temp.{}; RELEASE SAVEPOINT jvr_set_list",
                    rows.upsert().setRoutine, table_, rows.count(), table_);
    if (rows.rows().empty()) {
      session_.SendScript(script + store);
    } else {
      script += Copy(rows) + "; " + store;
      session_.SendScriptWithCopy(script, rows.TakeRows());
    }
    if (meanwhile) {
      try {
        meanwhile();
      } catch (...) {
        failed = std::current_exception();
      }
    }
    session_.AwaitScript();
  }

  // True once the savepoint was asked for: a failure then rolls back to it.
  [[nodiscard]] bool opened() const noexcept { return opened_; }

 private:
  [[nodiscard]] std::string Opening() const {
    return fmt::format("SAVEPOINT jvr_set_list; SELECT jvr_exp_utils__open_stage('{}')", type_);
  }
  [[nodiscard]] std::string Copy(const SetRows& rows) const {
    return fmt::format("COPY pg_temp.{} ({}) FROM STDIN", table_, rows.columns());
  }

  db::Session& session_;
  std::string type_;
  std::string table_;
  bool opened_ = false;
};

}  // namespace

void SetRows::Add(const char* routine, const db::Params& params) {
  if (!routine || std::string_view(routine) != upsert_->routine) throw NotASet();
  const auto& items = params.Items();
  if (names_.empty()) {
    for (const auto& item : items) {
      const std::string column = ColumnName(item.first);
      if (column.empty()) throw NotASet();
      if (!columns_.empty()) columns_ += ", ";
      columns_ += column;
      names_.push_back(item.first);
    }
  }
  if (items.size() != names_.size()) throw NotASet();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].first != names_[i]) throw NotASet();
    if (i) rows_ += '\t';
    db::AppendCopyField(rows_, items[i].second);
  }
  rows_ += '\n';
  ++count_;
}

const SetUpsert* FindSetUpsert(std::span<const SetUpsert> upserts, std::string_view routine) noexcept {
  for (const SetUpsert& upsert : upserts) {
    if (routine == upsert.routine) return &upsert;
  }
  return nullptr;
}

std::optional<SetRows> BuildSetRows(const SetUpsert& upsert, package::TPersistentObject& record,
                                    const std::function<bool()>& next) {
  try {
    SetRows rows(upsert);
    while (next()) {
      db::Params params;
      const char* routine = record.BuildCall(params);
      rows.Add(routine, params);
      if (rows.rows().size() >= kCopyPiece) return std::nullopt;
    }
    return rows;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                    package::TPersistentObject& record, const NextRecord& next, const Meanwhile& meanwhile,
                    SetRows* ahead) {
  bool stored = false;
  std::exception_ptr failed;  // what `meanwhile` threw, raised once the list is settled
  batch.Outside([&] {
    Staging staging(session, upsert);
    try {
      if (ahead) {
        staging.Store(*ahead, meanwhile, failed);
      } else {
        staging.Open();
        SetRows rows(upsert);
        package::DbTarget db(session);
        while (next(db)) {
          db::Params params;
          const char* routine = record.BuildCall(params);
          rows.Add(routine, params);
          if (rows.rows().size() >= kCopyPiece) staging.Send(rows);
        }
        staging.Store(rows, meanwhile, failed);
      }
      stored = true;
    } catch (const db::DbError& e) {
      if (e.connectionLost()) throw;
    } catch (const std::exception&) {
      // The record by record store names what failed.
    }
    if (!stored && staging.opened())
      session.ExecuteScript("ROLLBACK TO SAVEPOINT jvr_set_list; RELEASE SAVEPOINT jvr_set_list");
  });
  if (failed) std::rethrow_exception(failed);
  return stored;
}

}  // namespace jvr::importer
