#pragma once

#include <functional>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace jvr::db {
class Pipeline;
class Session;
}  // namespace jvr::db

namespace jvr::package {
class DbTarget;
class TPersistentObject;
}  // namespace jvr::package

namespace jvr::webin {

// A store routine that the web database can also run on a whole list at once: `rowType` is the
// composite of the routine's parameters, `setRoutine` stores an array of them in one statement.
struct SetUpsert {
  const char* routine;     // as the records call it
  const char* rowType;     // composite type of the routine's parameters
  const char* setRoutine;  // takes rowType[], or a table of rowType and its row count
};

// The set twin of a record's store routine; nullptr when the routine has none.
[[nodiscard]] const SetUpsert* FindSetUpsert(std::string_view routine) noexcept;

// Fills `record` from an item as the per-record path does (the client's web id found through `db`).
using PrepareRecord = std::function<void(const pugi::xml_node& item, package::DbTarget& db)>;

// Stores a list whose records call `upsert.routine` as a set: the records go by COPY into a
// temporary table and are stored by one call, all inside a savepoint of the import's unit of work.
// True when the list is stored. False when anything failed (a record that cannot be read, a
// client that cannot be found, a refused row, two rows with one key): the savepoint is rolled
// back, nothing of the list is stored, and the caller stores the list record by record, which
// names the failing record with its own message. A lost connection is thrown.
[[nodiscard]] bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                                  const pugi::xml_node& list, package::TPersistentObject& record,
                                  const PrepareRecord& prepare);

}  // namespace jvr::webin
