/*
 * Decides for each set twin whether a list can load by one COPY. Of asks the database once for the
 * twin's table and columns and caches them by the upsert's address. CopyOf builds the statement
 * from them, and Refused sends the twin back to staging for the rest of the import.
 */
#include "exchange/common/import/CopyTargets.h"

#include <algorithm>

#include "exchange/common/import/SetBasedList.h"
#include "platform/db/Session.h"

namespace jvr::importer {

CopyTargets::Target& CopyTargets::Of(db::Session& session, const SetUpsert& upsert) {
  for (Target& known : known_) {
    if (known.upsert == &upsert) return known;
  }
  Target target;
  target.upsert = &upsert;
  const db::RowSet rows =
      session.Query("SELECT copy_table, field_name, column_name, own_default FROM jvr_exp_utils__set_target(:row_type)",
                    db::Params{{"row_type", std::string(upsert.rowType)}});
  // The query gives one row per column, each repeating the table. No rows leave the columns empty,
  // and that answer is cached as well, so the database is not asked again.
  for (const db::Row row : rows) {
    target.table = row[0].AsString();
    target.columns.push_back({row[1].AsString(), row[2].AsString(), row[3].AsBool()});
  }
  return known_.emplace_back(std::move(target));
}

std::string CopyTargets::CopyOf(db::Session& session, const SetRows& rows) {
  const Target& target = Of(session, rows.upsert());
  if (target.refused || target.columns.empty()) return {};
  std::string columns;
  std::size_t defaultsGiven = 0;
  for (const std::string& field : rows.fields()) {
    const auto column = std::find_if(target.columns.begin(), target.columns.end(),
                                     [&](const Target::Column& c) { return c.field == field; });
    if (column == target.columns.end()) return {};
    if (column->ownDefault) ++defaultsGiven;
    if (!columns.empty()) columns += ", ";
    columns += column->name;
  }
  const auto defaults =
      std::count_if(target.columns.begin(), target.columns.end(), [](const Target::Column& c) { return c.ownDefault; });
  // Every column with a default of its own must be among the fields. For example, columns a (own
  // default), b and c with fields b and c give 0 against 1, so there is no COPY.
  if (defaultsGiven != static_cast<std::size_t>(defaults)) return {};
  return "COPY " + target.table + " (" + columns + ") FROM STDIN";
}

void CopyTargets::Refused(const SetUpsert& upsert) {
  for (Target& known : known_) {
    if (known.upsert == &upsert) known.refused = true;
  }
}

}  // namespace jvr::importer
