#pragma once

#include <string>

#include "exchange/common/requests/RequestRecord.h"

namespace jvr::requests {

// A client asks for another state. "Id" and "BeforeState" travel but are not stored.
class TChangeClientState : public TableRecord<TChangeClientState, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "CHANGE_CLIENT_STATE";
  TChangeClientState() = default;
  static const RecordDef<TChangeClientState>& Def();
  int Id = 0, ClientId = 0, ClientType = 0, BeforeState = 0, NewState = 0;
};

// A client subscribes to a kind of notice, or unsubscribes.
class TNotificationSubscribeRequest : public TableRecord<TNotificationSubscribeRequest, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "NOTIFICATION_REQUEST";
  TNotificationSubscribeRequest() = default;
  static const RecordDef<TNotificationSubscribeRequest>& Def();
  int ClientId = 0, NotificationId = 0, IsSubscribed = 0;
};

// A fleet manager of a client: OperationId 1 adds or changes, 2 deletes, any other does nothing.
// With ExportDQV on, the partner option's routines keep them.
class TFleetManager : public TableRecord<TFleetManager, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "FLEET_MANAGER";
  TFleetManager() = default;
  static const RecordDef<TFleetManager>& Def();     // ExportDQV off
  static const RecordDef<TFleetManager>& DqvDef();  // ExportDQV on
  [[nodiscard]] int RoutineIndex() const { return OperationId == 1 ? 0 : OperationId == 2 ? 1 : -1; }
  [[nodiscard]] const char* BuildCall(db::Params& params) const override;

  int ClientId = 0;
  int ManagerId = 0;        // "ManaagerId"
  std::string ManagerName;  // "ManaagerName"
  std::string Phone;
  int OperationId = 0;
};

}  // namespace jvr::requests
