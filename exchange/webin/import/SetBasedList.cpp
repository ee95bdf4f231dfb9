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
  return importer::FindSetUpsert(kSetUpserts, routine);
}

bool StoreListAsSet(db::Pipeline& batch, db::Session& session, const SetUpsert& upsert, const pugi::xml_node& list,
                    package::TPersistentObject& record, const PrepareRecord& prepare) {
  pugi::xml_node item = list.first_child();
  return importer::StoreListAsSet(batch, session, upsert, record, [&](package::DbTarget& db) {
    while (item && item.type() != pugi::node_element) item = item.next_sibling();
    if (!item) return false;
    prepare(item, db);
    item = item.next_sibling();
    return true;
  });
}

}  // namespace jvr::webin
