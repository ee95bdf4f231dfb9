#include "exchange/common/import/SetBasedList.h"

#include <fmt/format.h>

#include <exception>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/common/import/CopyTargets.h"
#include "exchange/common/package/DbTarget.h"
#include "exchange/common/package/PersistentObject.h"
#include "platform/db/Pipeline.h"
#include "platform/db/Session.h"
#include "platform/text/Utf8.h"

namespace jvr::importer {
namespace {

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

// The client's own work while the server stores a list, run once whichever store runs it; what
// it throws is kept until the list is settled.
class Meantime {
 public:
  explicit Meantime(const Meanwhile& work) : work_(work) {}
  void Run() noexcept {
    if (!work_ || done_) return;
    done_ = true;
    try {
      work_();
    } catch (...) {
      failed_ = std::current_exception();
    }
  }
  [[nodiscard]] std::exception_ptr failed() const noexcept { return failed_; }

 private:
  const Meanwhile& work_;
  bool done_ = false;
  std::exception_ptr failed_;
};

// The store of one list inside the savepoint `jvr_set_list`: straight into its table, or staged.
// The savepoint (and the staging table) are asked for in the same round trip as the list's first
// rows, unless the records must look something up first (Open); the staged store empties the
// staging table again, so no list starts with a round trip of its own.
class Staging {
 public:
  Staging(db::Session& session, const SetUpsert& upsert)
      : session_(session), type_(upsert.rowType), table_(std::string(upsert.rowType) + "_stage") {}

  // Opens the savepoint now, before records that look things up are built.
  void Open() {
    savepoint_ = true;
    session_.ExecuteScript("SAVEPOINT jvr_set_list");
  }

  // Sends the rows gathered in `rows` to the staging table by COPY.
  void Send(SetRows& rows) {
    if (rows.rows().empty()) return;
    sent_ = true;
    if (staged_) {
      (void)session_.CopyIn(Copy(rows), rows.TakeRows());
      return;
    }
    session_.SendScriptWithCopy(Opening() + Copy(rows), rows.TakeRows());
    session_.AwaitScript();
  }

  // Copies the whole list (`rows`, none of them sent yet) into its table by `copy` and releases
  // the savepoint; `meantime` runs while the server works. False when the table refused a row:
  // the savepoint is then rolled back, nothing of the list stored, and the rows are still there
  // for Store.
  bool CopyStraight(const SetRows& rows, const std::string& copy, Meantime& meantime) {
    const std::string script = (savepoint_ ? std::string() : std::string("SAVEPOINT jvr_set_list; ")) + copy +
                               "; RELEASE SAVEPOINT jvr_set_list";
    savepoint_ = true;
    try {
      session_.SendScriptWithCopy(script, rows.rows());
      meantime.Run();
      session_.AwaitScript();
      return true;
    } catch (const db::DbError& e) {
      if (e.connectionLost()) throw;
    }
    session_.ExecuteScript("ROLLBACK TO SAVEPOINT jvr_set_list");
    staged_ = false;  // a staging table made inside the savepoint is gone with it
    return false;
  }

  // Sends the last rows, stores every staged row in one statement, read from the table as it is,
  // empties the table and releases the savepoint, all in one round trip; `meantime` runs while the
  // server works. Throws unless it stored them all.
  void Store(SetRows& rows, Meantime& meantime) {
    const std::string opening = Opening();
    const std::string store =
        fmt::format("SELECT {}('pg_temp.{}'::regclass, {}); TRUNCATE pg_temp.{}; RELEASE SAVEPOINT jvr_set_list",
                    rows.upsert().setRoutine, table_, rows.count(), table_);
    if (rows.rows().empty()) {
      session_.SendScript(opening + store);
    } else {
      session_.SendScriptWithCopy(opening + Copy(rows) + "; " + store, rows.TakeRows());
    }
    meantime.Run();
    session_.AwaitScript();
  }

  // Sends `piece` by `script` (whose COPY takes it) and waits for the server, while `readNext`
  // reads the next piece on a thread of its own; what either throws is thrown once both are done.
  void SendWhileReading(const std::string& script, const std::string& piece, const std::function<void()>& readNext) {
    auto reading = std::async(std::launch::async, readNext);
    try {
      session_.SendScriptWithCopy(script, piece);
      session_.AwaitScript();
    } catch (...) {
      reading.wait();
      throw;
    }
    reading.get();
  }

  // Copies a list that is read piece by piece straight into its table by `copy`: each piece (the
  // first in `rows`) goes while `readNext` reads the next one into `rows`; the savepoint is
  // released at the end. False when the table refused a row: the savepoint is then rolled back and
  // nothing of the list stored.
  bool StreamStraight(SetRows& rows, const std::string& copy, const std::function<void()>& readNext) {
    std::string script = (savepoint_ ? std::string() : std::string("SAVEPOINT jvr_set_list; ")) + copy;
    savepoint_ = true;
    try {
      while (!rows.rows().empty()) {
        SendWhileReading(script, rows.TakeRows(), readNext);
        script = copy;
      }
      session_.ExecuteScript("RELEASE SAVEPOINT jvr_set_list");
      return true;
    } catch (const db::DbError& e) {
      if (e.connectionLost()) throw;
    }
    session_.ExecuteScript("ROLLBACK TO SAVEPOINT jvr_set_list");
    staged_ = false;
    return false;
  }

  // Stages a list that is read piece by piece, each piece sent while `readNext` reads the next one
  // into `rows`, until `ended` says the list has been read; Store stores it then.
  void StreamStaged(SetRows& rows, const std::function<void()>& readNext, const std::function<bool()>& ended) {
    while (!ended()) {
      sent_ = true;
      const std::string script = Opening() + Copy(rows);
      SendWhileReading(script, rows.TakeRows(), readNext);
    }
  }

  // True once the savepoint was asked for: a failure then rolls back to it.
  [[nodiscard]] bool opened() const noexcept { return savepoint_; }
  // True once rows went to the staging table: the list can no longer be copied straight.
  [[nodiscard]] bool sent() const noexcept { return sent_; }

 private:
  // What the next script must open first (the savepoint, the staging table), as asked for by it.
  [[nodiscard]] std::string Opening() {
    std::string opening;
    if (!savepoint_) opening += "SAVEPOINT jvr_set_list; ";
    if (!staged_) opening += fmt::format("SELECT jvr_exp_utils__open_stage('{}'); ", type_);
    savepoint_ = staged_ = true;
    return opening;
  }
  [[nodiscard]] std::string Copy(const SetRows& rows) const {
    return fmt::format("COPY pg_temp.{} ({}) FROM STDIN", table_, rows.columns());
  }

  db::Session& session_;
  std::string type_;
  std::string table_;
  bool savepoint_ = false;  // the list's savepoint was asked for
  bool staged_ = false;     // so was the staging table, inside it
  bool sent_ = false;       // rows of the list went to the staging table already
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
      fields_.push_back(column);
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
    db::Params params;  // one for every record: a record sets the names of the one before again
    while (next()) {
      params.Clear();
      const char* routine = record.BuildCall(params);
      rows.Add(routine, params);
      if (rows.rows().size() >= kCopyPiece) return std::nullopt;
    }
    return rows;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {

// Copies the list's rows straight into their table when the twin has one (CopyTargets) and none
// of them went to the staging table yet; true when they are stored.
bool CopyStraight(Staging& staging, const SetRows& rows, db::Session& session, CopyTargets* targets,
                  Meantime& meantime) {
  if (!targets || staging.sent() || rows.count() == 0) return false;
  const std::string copy = targets->CopyOf(session, rows);
  if (copy.empty()) return false;
  if (!staging.CopyStraight(rows, copy, meantime)) {
    targets->Refused(rows.upsert());
    return false;
  }
  targets->Copied();
  return true;
}

}  // namespace

bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                    package::TPersistentObject& record, const NextRecord& next, const Meanwhile& meanwhile,
                    SetRows* ahead, CopyTargets* targets) {
  bool stored = false;
  Meantime meantime(meanwhile);
  batch.Outside([&] {
    Staging staging(session, upsert);
    std::optional<SetRows> built;
    try {
      SetRows* rows = ahead;
      if (!rows) {
        staging.Open();
        rows = &built.emplace(upsert);
        package::DbTarget db(session);
        db::Params params;
        while (next(db)) {
          params.Clear();
          const char* routine = record.BuildCall(params);
          rows->Add(routine, params);
          if (rows->rows().size() >= kCopyPiece) staging.Send(*rows);
        }
      }
      if (!CopyStraight(staging, *rows, session, targets, meantime)) staging.Store(*rows, meantime);
      stored = true;
    } catch (const db::DbError& e) {
      if (e.connectionLost()) throw;
    } catch (const std::exception&) {
      // The record by record store names what failed.
    }
    if (!stored && staging.opened())
      session.ExecuteScript("ROLLBACK TO SAVEPOINT jvr_set_list; RELEASE SAVEPOINT jvr_set_list");
  });
  if (meantime.failed()) std::rethrow_exception(meantime.failed());
  return stored;
}

namespace {

// Reads a list into `rows` a piece at a time: records until the rows reach a piece, or the end.
class Pieces {
 public:
  Pieces(SetRows& rows, package::TPersistentObject& record, const NextRecord& next, db::Session& session,
         std::size_t bytes)
      : rows_(rows), record_(record), next_(next), db_(session), bytes_(bytes) {}

  void Fill() {
    while (!ended_ && rows_.rows().size() < bytes_) {
      if (!next_(db_)) {
        ended_ = true;
        break;
      }
      params_.Clear();
      const char* routine = record_.BuildCall(params_);
      rows_.Add(routine, params_);
    }
  }
  [[nodiscard]] bool ended() const noexcept { return ended_; }

 private:
  SetRows& rows_;
  package::TPersistentObject& record_;
  const NextRecord& next_;
  package::DbTarget db_;  // never used: the records of a streamed list look nothing up
  db::Params params_;     // one for every record: a record sets the names of the one before again
  std::size_t bytes_;
  bool ended_ = false;
};

}  // namespace

bool StoreStreamedListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                            package::TPersistentObject& record, const NextRecord& next, const Rewind& rewind,
                            CopyTargets* targets, std::size_t pieceBytes) {
  bool stored = false;
  const Meanwhile nothing;
  Meantime meantime(nothing);
  batch.Outside([&] {
    Staging staging(session, upsert);
    try {
      std::optional<SetRows> rows(std::in_place, upsert);
      std::optional<Pieces> pieces(std::in_place, *rows, record, next, session, pieceBytes);
      pieces->Fill();
      if (pieces->ended()) {
        // The whole list in one piece: as a list built ahead.
        if (!CopyStraight(staging, *rows, session, targets, meantime)) staging.Store(*rows, meantime);
        stored = true;
        return;
      }
      const std::string copy = targets && rows->count() > 0 ? targets->CopyOf(session, *rows) : std::string();
      if (!copy.empty()) {
        if (staging.StreamStraight(*rows, copy, [&] { pieces->Fill(); })) {
          targets->Copied();
          stored = true;
          return;
        }
        // A row of it exists already: the list is read again and staged.
        targets->Refused(upsert);
        rewind();
        pieces.reset();
        rows.emplace(upsert);
        pieces.emplace(*rows, record, next, session, pieceBytes);
        pieces->Fill();
      }
      staging.StreamStaged(
          *rows, [&] { pieces->Fill(); }, [&] { return pieces->ended(); });
      staging.Store(*rows, meantime);
      stored = true;
    } catch (const db::DbError& e) {
      if (e.connectionLost()) throw;
    } catch (const std::exception&) {
      // The record by record store names what failed.
    }
    if (!stored && staging.opened())
      session.ExecuteScript("ROLLBACK TO SAVEPOINT jvr_set_list; RELEASE SAVEPOINT jvr_set_list");
  });
  return stored;
}

}  // namespace jvr::importer
