#include "exchange/common/records/ClientFinder.h"

namespace jvr::records {

int TClientFinder::FindClientWebId(int clientId, int clientType, package::DbTarget& db) {
  if (cached_ && clientId == lastId_ && clientType == lastType_) return lastWebId_;
  int type = clientType;
  int loyalty = 0;
  if (type == 3 || type == 4) {
    type -= 2;
    loyalty = 1;
  }
  db::Params params;
  params.Set("P_CLIENT_PETROL_ID", clientId);
  params.Set("P_CLIENT_PETROL_TYPE", type);
  params.Set("P_EMITENT_ID_WEB", emitentWebId_);
  params.Set("P_IS_TQN", loyalty);
  const int webId = static_cast<int>(db.CallNow("JVR_EXP_UTILS.GET_CLIENT_ID_WEB", params).Result().AsInt());
  cached_ = true;
  lastId_ = clientId;
  lastType_ = clientType;
  lastWebId_ = webId;
  return webId;
}

}  // namespace jvr::records
