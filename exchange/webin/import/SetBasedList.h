#pragma once

#include <functional>
#include <string_view>

#include "exchange/common/import/SetBasedList.h"

namespace pugi {
class xml_node;
}

namespace jvr::webin {

using importer::SetUpsert;

// The set twin of a web-side record's store routine; nullptr when the routine has none.
[[nodiscard]] const SetUpsert* FindSetUpsert(std::string_view routine) noexcept;

// Fills `record` from an item as the per-record path does (the client's web id found through `db`).
using PrepareRecord = std::function<void(const pugi::xml_node& item, package::DbTarget& db)>;

// Stores the items of `list` as one set (importer::StoreListAsSet); `meanwhile` runs while the
// server stores it, `ahead` holds the list's rows when they were built already, and `targets`
// the tables into which lists may be copied straight.
[[nodiscard]] bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert,
                                  const pugi::xml_node& list, package::TPersistentObject& record,
                                  const PrepareRecord& prepare, const importer::Meanwhile& meanwhile = {},
                                  importer::SetRows* ahead = nullptr, importer::CopyTargets* targets = nullptr);

// The rows of `list` built while the session is busy (importer::BuildSetRows): `prepare` fills the
// record from an item without the database and throws when it cannot.
[[nodiscard]] std::optional<importer::SetRows> BuildSetRows(const SetUpsert& upsert, const pugi::xml_node& list,
                                                            package::TPersistentObject& record,
                                                            const std::function<void(const pugi::xml_node&)>& prepare);

}  // namespace jvr::webin
