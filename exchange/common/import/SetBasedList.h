#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Value.h"

namespace jvr::db {
class Pipeline;
class Session;
}  // namespace jvr::db

namespace jvr::package {
class DbTarget;
class TPersistentObject;
}  // namespace jvr::package

namespace jvr::importer {

class CopyTargets;

// A store routine that the database can also run on a whole list at once: `rowType` is the
// composite of the routine's parameters, `setRoutine` stores a staging table of them in one statement.
// Each importer keeps the table of its own side's routines that have such a twin.
struct SetUpsert {
  const char* routine;     // as the records call it
  const char* rowType;     // composite type of the routine's parameters
  const char* setRoutine;  // takes a table of rowType and its row count; fails unless it stored them all
};

// The set twin of a record's store routine in `upserts`; nullptr when the routine has none.
[[nodiscard]] const SetUpsert* FindSetUpsert(std::span<const SetUpsert> upserts, std::string_view routine) noexcept;

// Loads the list's next record into the record being stored (through `db` when it needs to look
// something up); false after the last.
using NextRecord = std::function<bool(package::DbTarget& db)>;

// The COPY rows of a list for a set twin, made on the client alone: a list built ahead while the
// server still stores the list before it.
class SetRows {
 public:
  explicit SetRows(const SetUpsert& upsert) noexcept : upsert_(&upsert) {}

  // Adds one record's call; throws when it does not fit the first one (another routine or other
  // parameters).
  void Add(const char* routine, const db::Params& params);

  [[nodiscard]] const SetUpsert& upsert() const noexcept { return *upsert_; }
  [[nodiscard]] std::int64_t count() const noexcept { return count_; }
  [[nodiscard]] const std::string& rows() const noexcept { return rows_; }
  [[nodiscard]] const std::string& columns() const noexcept { return columns_; }
  // The columns one by one: the fields of the twin's row type, as the records fill them.
  [[nodiscard]] const std::vector<std::string>& fields() const noexcept { return fields_; }
  // Hands the rows gathered so far to the caller and starts afresh (the columns stay).
  std::string TakeRows() noexcept { return std::exchange(rows_, {}); }

 private:
  const SetUpsert* upsert_;
  std::vector<std::string> names_;
  std::vector<std::string> fields_;
  std::string columns_;
  std::string rows_;
  std::int64_t count_ = 0;
};

// The rows of a whole list built before the session is free: `next` loads the next record without
// asking the database (it throws when it would have to) and answers false after the last. Nothing
// when any record does not fit or `next` throws (the list is then stored as usual), or when the
// rows grow beyond a few megabytes.
[[nodiscard]] std::optional<SetRows> BuildSetRows(const SetUpsert& upsert, package::TPersistentObject& record,
                                                  const std::function<bool()>& next);

// Work done on the client while the server stores a list (reading the next one ahead); it must not
// use the session. What it throws is thrown once the list is settled (stored, or rolled back).
using Meanwhile = std::function<void()>;

// Stores a list whose records call `upsert.routine` as a set: the records go by COPY into a
// temporary table and are stored by one call, all inside a savepoint of the import's unit of work.
// With `targets`, a list whose rows were all built before any was sent is first copied straight
// into its table (CopyTargets); when the table refuses them, it is staged as above.
// While the server works, `meanwhile` runs here. True when the list is stored. False when anything
// failed (a record that cannot be read or looked up, a refused row, two rows with one key): the
// savepoint is rolled back, nothing of the list is stored, and the caller stores the list record
// by record, which names the failing record with its own message. A lost connection is thrown.
// `ahead`: the list's rows built already (BuildSetRows); `next` is then not called.
[[nodiscard]] bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                                  package::TPersistentObject& record, const NextRecord& next,
                                  const Meanwhile& meanwhile = {}, SetRows* ahead = nullptr,
                                  CopyTargets* targets = nullptr);

// Starts the list again: the next record `next` loads is its first.
using Rewind = std::function<void()>;

// The size of the pieces in which a list's rows are sent: memory stays flat however long it is.
inline constexpr std::size_t kCopyPiece = 4 << 20;
// The same for a list read piece by piece while the piece before is stored: a small piece starts
// the server early and keeps both sides busy.
inline constexpr std::size_t kStreamPiece = 1 << 20;

// StoreListAsSet of a list of any length that is read a piece (of `pieceBytes`) at a time, each
// piece sent while the next is read: `next` loads records without the database, and `rewind`
// starts the list again. With `targets`, a list whose rows are all new is copied straight into its
// table piece by piece; when the table refuses a row, that is undone and the list is read again
// and staged. The answer is StoreListAsSet's.
[[nodiscard]] bool StoreStreamedListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                                          package::TPersistentObject& record, const NextRecord& next,
                                          const Rewind& rewind, CopyTargets* targets = nullptr,
                                          std::size_t pieceBytes = kStreamPiece);

}  // namespace jvr::importer
