#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace jvr::db {
class Pipeline;
class Session;
}  // namespace jvr::db

namespace jvr::package {
class DbTarget;
class TPersistentObject;
}  // namespace jvr::package

namespace jvr::importer {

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

// Stores a list whose records call `upsert.routine` as a set: the records go by COPY into a
// temporary table and are stored by one call, all inside a savepoint of the import's unit of work.
// True when the list is stored. False when anything failed (a record that cannot be read or
// looked up, a refused row, two rows with one key): the savepoint is rolled back, nothing of the
// list is stored, and the caller stores the list record by record, which names the failing record
// with its own message. A lost connection is thrown.
[[nodiscard]] bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                                  package::TPersistentObject& record, const NextRecord& next);

}  // namespace jvr::importer
