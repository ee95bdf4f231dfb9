/*
 * Field tables for three client-level requests: a state change, a notice subscription and a fleet
 * manager. The first two have a single routine each. The fleet manager keeps two tables, each with
 * an update and a delete routine. Its BuildCall reads the exportDqv option on every call to pick
 * the table, then binds only the routine that OperationId selects.
 */
#include "exchange/common/requests/ClientRequests.h"

namespace jvr::requests {

using package::F;
using package::Kind;

const RecordDef<TChangeClientState>& TChangeClientState::Def() {
  using R = TChangeClientState;
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.P_SET_CLIENT_STATE", nullptr},
                                {
                                    F<R>("Id", Kind::Integer, &R::Id),
                                    F<R>("ClientId", Kind::Integer, &R::ClientId).Bind("P_CLIENT_ID"),
                                    F<R>("ClientType", Kind::Integer, &R::ClientType).Bind("P_CLIENT_TYPE"),
                                    F<R>("BeforeState", Kind::Integer, &R::BeforeState),
                                    F<R>("NewState", Kind::Integer, &R::NewState).Bind("P_NEW_STATE"),
                                }};
  return def;
}

const RecordDef<TNotificationSubscribeRequest>& TNotificationSubscribeRequest::Def() {
  using R = TNotificationSubscribeRequest;
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.UPD_CLIENT_NOTICE_SUBSCRIBE", nullptr},
                                {
                                    F<R>("ClientId", Kind::Integer, &R::ClientId).Bind("P_CLIENT_ID"),
                                    F<R>("NotificationId", Kind::Integer, &R::NotificationId).Bind("P_TYPE_NOTICE_ID"),
                                    F<R>("IsSubscribed", Kind::Integer, &R::IsSubscribed).Bind("P_IS_SUBSCRIBED"),
                                }};
  return def;
}

// The two tables differ only in their routines and in the client id that the plain delete
// does not take.
const RecordDef<TFleetManager>& TFleetManager::Def() {
  using R = TFleetManager;
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.UPD_FLEET_MANAGER", "JVR_EXPORT_OUT_PACK.DEL_FLEET_MANAGER"},
                                {
                                    F<R>("ClientId", Kind::Integer, &R::ClientId).Bind("P_CLIENT_ID"),
                                    F<R>("ManaagerId", Kind::Integer, &R::ManagerId).BindBoth("P_MANAGER_ID"),
                                    F<R>("ManaagerName", Kind::Text, &R::ManagerName).Bind("P_MANAGER_NAME"),
                                    F<R>("Phone", Kind::Text, &R::Phone).Bind("P_PHONE"),
                                    F<R>("OperationId", Kind::Integer, &R::OperationId),
                                }};
  return def;
}

const RecordDef<TFleetManager>& TFleetManager::DqvDef() {
  using R = TFleetManager;
  // Here ClientId is bound to both routines, so the delete is keyed by client and manager
  // together.
  static const RecordDef<R> def{
      {"JVR_EXPORT_OUT_PACK.UPD_FLEET_MANAGER_DQV", "JVR_EXPORT_OUT_PACK.DEL_FLEET_MANAGER_DQV"},
      {
          F<R>("ClientId", Kind::Integer, &R::ClientId).BindBoth("P_CLIENT_ID"),
          F<R>("ManaagerId", Kind::Integer, &R::ManagerId).BindBoth("P_MANAGER_ID"),
          F<R>("ManaagerName", Kind::Text, &R::ManagerName).Bind("P_MANAGER_NAME"),
          F<R>("Phone", Kind::Text, &R::Phone).Bind("P_PHONE"),
          F<R>("OperationId", Kind::Integer, &R::OperationId),
      }};
  return def;
}

const char* TFleetManager::BuildCall(db::Params& params) const {
  const int which = RoutineIndex();
  // An OperationId other than 1 or 2 gives -1, and null is returned before anything is bound,
  // leaving params untouched.
  if (which < 0) return nullptr;
  // Example: OperationId 2 with exportDqv on calls DEL_FLEET_MANAGER_DQV with P_CLIENT_ID and
  // P_MANAGER_ID; with it off, it calls DEL_FLEET_MANAGER with only P_MANAGER_ID. OperationId 1
  // also sends the manager's name and phone.
  return package::BindFields(*this, Options().exportDqv ? DqvDef() : Def(), which, params);
}

}  // namespace jvr::requests
