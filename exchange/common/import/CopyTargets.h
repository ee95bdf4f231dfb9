#pragma once

#include <string>
#include <vector>

namespace jvr::db {
class Session;
}

namespace jvr::importer {

struct SetUpsert;
class SetRows;

// The tables into which the lists of set twins may be copied straight: a list whose rows are all
// new goes by one COPY into its table rather than through the staging table and the upsert. The
// database names each twin's table and columns (none for a twin that always stages); they are
// asked for at the twin's first list and kept for the import. Once a list was refused there (a
// row of it exists already), the twin's later lists of the import go through the stage.
class CopyTargets {
 public:
  // The "COPY ... FROM STDIN" of `rows` straight into their table, after the statement that gives
  // the columns the rows leave out their values when the table names one; empty when they have
  // none, or when the rows leave out a column that would then take a default rather than NULL (as
  // the upsert would store it).
  [[nodiscard]] std::string CopyOf(db::Session& session, const SetRows& rows);

  void Copied() noexcept { ++copied_; }
  void Refused(const SetUpsert& upsert);
  // Lists copied straight so far.
  [[nodiscard]] int copied() const noexcept { return copied_; }

 private:
  struct Target {
    const SetUpsert* upsert = nullptr;
    std::string table;
    std::string prelude;  // run before the COPY, when not empty
    struct Column {
      std::string field, name;
      bool ownDefault = false;  // left out, it takes a value of its own rather than NULL
    };
    std::vector<Column> columns;
    bool refused = false;
  };
  Target& Of(db::Session& session, const SetUpsert& upsert);

  std::vector<Target> known_;
  int copied_ = 0;
};

}  // namespace jvr::importer
