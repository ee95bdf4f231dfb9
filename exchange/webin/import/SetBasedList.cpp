/*
 * Connects the web side's set-based routines to the shared set importer and adapts an XML list to
 * it. Items walks the element children of a list one at a time. StoreListAsSet and BuildSetRows
 * each wrap that walk in a callback that the importer calls once per row, until the callback
 * returns false.
 */
#include "exchange/webin/import/SetBasedList.h"

#include <pugixml.hpp>

namespace jvr::webin {
namespace {

// Plain upserts on a natural key, whose set twins live beside them in the web database.
constexpr SetUpsert kSetUpserts[] = {
    {"JVR_EXP_UTILS.INFOCLIENTDATA_TRN", "jvr_exp_trn_row", "jvr_exp_utils__store_trn_rows"},
    {"JVR_EXP_UTILS.CLIENTLIST_UPDATE", "jvr_exp_new_client_row", "jvr_exp_utils__store_new_client_rows"},
};

}  // namespace

const SetUpsert* FindSetUpsert(std::string_view routine) noexcept {
  // Only the two entries of kSetUpserts are searched, so any other routine name gives nullptr.
  return importer::FindSetUpsert(kSetUpserts, routine);
}

namespace {

// Hands out the items of a list one after the other; false after the last.
class Items {
 public:
  explicit Items(const pugi::xml_node& list) : item_(list.first_child()) {}
  bool Next(pugi::xml_node& item) {
    while (item_ && item_.type() != pugi::node_element) item_ = item_.next_sibling();
    if (!item_) return false;
    item = item_;
    // Advancing before returning lets the next call start after the item just handed out.
    item_ = item_.next_sibling();
    return true;
  }

 private:
  pugi::xml_node item_;
};

}  // namespace

bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert, const pugi::xml_node& list,
                    package::TPersistentObject& record, const PrepareRecord& prepare,
                    const importer::Meanwhile& meanwhile, importer::SetRows* ahead, importer::CopyTargets* targets) {
  Items items(list);
  return importer::StoreListAsSet(
      batch, session, upsert, record,
      [&](package::DbTarget& db) {
        pugi::xml_node item;
        // Each call fills `record` from one item through `db`; returning false tells the importer
        // the list has ended.
        if (!items.Next(item)) return false;
        prepare(item, db);
        return true;
      },
      meanwhile, ahead, targets);
}

std::optional<importer::SetRows> BuildSetRows(const SetUpsert& upsert, const pugi::xml_node& list,
                                              package::TPersistentObject& record,
                                              const std::function<void(const pugi::xml_node&)>& prepare) {
  Items items(list);
  // Works like the callback above but without the database: `prepare` sees only the item.
  return importer::BuildSetRows(upsert, record, [&] {
    pugi::xml_node item;
    if (!items.Next(item)) return false;
    prepare(item);
    return true;
  });
}

}  // namespace jvr::webin
