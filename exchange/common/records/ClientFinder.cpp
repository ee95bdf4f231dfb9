/*
 * Looks up client web ids for one emitent: the first lookup loads the emitent's whole client map,
 * a miss asks GET_CLIENT_ID_WEB and stores the answer, and the latest answer is kept for a
 * repeated lookup of the same client.
 */
#include "exchange/common/records/ClientFinder.h"

namespace jvr::records {

void TClientFinder::LoadMap(package::DbTarget& db) {
  // Set before the call, so a failing map query is not repeated; later misses then go to the
  // single query.
  mapLoaded_ = true;
  const db::CallResult answer =
      db.CallNow("JVR_EXP_UTILS.GET_CLIENT_MAP", db::Params{{"P_EMITENT_ID_WEB", emitentWebId_}});
  for (const db::Row row : answer.Dataset()) {
    map_[Key(static_cast<int>(row["CLIENT_PETROL_ID"].AsInt()), static_cast<int>(row["CLIENT_PETROL_TYPE"].AsInt()),
             static_cast<int>(row["IS_TQN"].AsInt()))] = static_cast<int>(row["CLIENT_WEB_ID"].AsInt());
  }
}

bool TClientFinder::FindKnownClient(int clientId, int clientType, int& webId) const {
  const int loyalty = clientType == 3 || clientType == 4 ? 1 : 0;
  // Example: client 5 of type 3 is looked up as type 1 with loyalty 1, key (5 << 8) | 3 = 1283.
  // The map is not loaded here, so this returns false until FindClientWebId has run.
  const auto it = map_.find(Key(clientId, clientType - 2 * loyalty, loyalty));
  if (it == map_.end()) return false;
  webId = it->second;
  return true;
}

int TClientFinder::FindClientWebId(int clientId, int clientType, package::DbTarget& db) {
  // The cache compares the type as given, before 3 and 4 are folded to 1 and 2.
  if (cached_ && clientId == lastId_ && clientType == lastType_) return lastWebId_;
  int type = clientType;
  int loyalty = 0;
  if (type == 3 || type == 4) {
    type -= 2;
    loyalty = 1;
  }
  if (!mapLoaded_) LoadMap(db);
  if (const auto it = map_.find(Key(clientId, type, loyalty)); it != map_.end()) {
    cached_ = true;
    lastId_ = clientId;
    lastType_ = clientType;
    lastWebId_ = it->second;
    return it->second;
  }
  db::Params params;
  params.Set("P_CLIENT_PETROL_ID", clientId);
  params.Set("P_CLIENT_PETROL_TYPE", type);
  params.Set("P_EMITENT_ID_WEB", emitentWebId_);
  params.Set("P_IS_TQN", loyalty);
  const int webId = static_cast<int>(db.CallNow("JVR_EXP_UTILS.GET_CLIENT_ID_WEB", params).Result().AsInt());
  map_[Key(clientId, type, loyalty)] = webId;
  cached_ = true;
  lastId_ = clientId;
  lastType_ = clientType;
  lastWebId_ = webId;
  return webId;
}

}  // namespace jvr::records
