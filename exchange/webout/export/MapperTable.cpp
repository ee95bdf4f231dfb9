/*
 * Holds the fixed table of the fourteen record types and looks a row up by type. Each row gives
 * its mapper name, its JVR_UTILS routine, how its list is asked for and the columns mapped to
 * record fields. The table is const with static storage, so the pointers FindMapperDef returns
 * stay valid for the whole run.
 */
#include "exchange/webout/export/MapperTable.h"

#include <array>

namespace jvr::webout {

namespace {

// Short aliases keep the rows compact: P asks by package id, E by the emitent's web id.
constexpr ListKind P = ListKind::ByPackage;
constexpr ListKind E = ListKind::ByEmitent;

// Columns shared by the recharge and debit lists (types 0 and 1); the change-limit list of type 2
// repeats them and adds the five current-limit columns.
const std::vector<ColumnMap> kPayment{
    {"data_id", "Id"},         {"client_petrol_id", "ClientId"}, {"client_type_petrol_id", "ClientType"},
    {"card_number", "CardNumber"}, {"amount", "Amount"},     {"service_id", "ServiceId"},
    {"date_of", "DateCreate"}};

// Indexed by record type, since FindMapperDef returns kMappers[type], so each row's first field
// must equal its position. Only types 6 and 7 are asked for by emitent; the rest are asked for by
// package id. A third field of true marks an Escaped column, as for the lost-card comment and the
// new holder name. The size kMaxRecordType + 1 makes a fifteenth row fail to compile.
const std::array<MapperDef, kMaxRecordType + 1> kMappers{{
    {0, "TRechargeRequestMapper", "JVR_UTILS.GET_DR_REQUEST", P, kPayment},
    {1, "TDebitRequestMapper", "JVR_UTILS.GET_DD_REQUEST", P, kPayment},
    {2, "TChangeLimitRequestMapper", "JVR_UTILS.GET_OIL_REQUEST", P,
     {{"data_id", "Id"}, {"client_petrol_id", "ClientId"}, {"client_type_petrol_id", "ClientType"},
      {"card_number", "CardNumber"}, {"amount", "Amount"}, {"service_id", "ServiceId"}, {"date_of", "DateCreate"},
      {"date_begin", "DateBegin"}, {"current_limit_type", "CurrentLimitType"},
      {"current_limit_kind", "CurrentLimitKind"}, {"current_limit", "CurrentLimitAmount"},
      {"current_limit_service", "CurrentLimitService"}}},
    {3, "TBlockCardRequestMapper", "JVR_UTILS.GET_LOST_CARD_REQUEST", P,
     {{"data_id", "Id"}, {"client_petrol_id", "ClientId"}, {"client_type_petrol_id", "ClientType"},
      {"card_number", "CardNumber"}, {"date_create", "DateCreate"}, {"lost_comment", "Comment", true}}},
    {4, "TChangeHolderRequestMapper", "JVR_UTILS.GET_CH_CARD_HOLDER_REQUEST", P,
     {{"data_id", "Id"}, {"client_petrol_id", "ClientId"}, {"client_type_petrol_id", "ClientType"},
      {"card_number", "CardNumber"}, {"date_create", "DateCreate"}, {"card_holder_name", "NewHolderName", true}}},
    {5, "TChangeClientStateMapper", "JVR_UTILS.GET_CLIENT_LIST", P,
     {{"data_id", "Id"}, {"client_petrol_id", "ClientId"}, {"client_type_petrol_id", "ClientType"},
      {"before_state", "BeforeState"}, {"new_state", "NewState"}}},
    {6, "TStatusRequestMapper", "JVR_UTILS.GET_UNCONFIRMED_PACKAGES", E, {{"package_id", "Id"}}},
    {7, "TPackageConfirmMapper", "JVR_UTILS.GET_PACKAGE_CONFIRM_LIST", E,
     {{"package_id", "ID"}, {"datetime_last_receipt", "PackagesReceipt"}, {"count_receipt", "PackagesCount"},
      {"state_id", "PackagesState"}}},
    {8, "TOnlineLimitCardRequestMapper", "JVR_UTILS.GET_ONLINE_LIMIT_CARD_REQUEST", P,
     {{"data_id", "Id"}, {"client_petrol_id", "ClientId"}, {"client_type_petrol_id", "ClientType"},
      {"card_num", "CardNumber"}, {"daily_limit", "DailyLimit"}, {"weekly_limit", "WeeklyLimit"},
      {"monthly_limit", "MonthlyLimit"}, {"limit_type_id", "LimitType"}, {"service_id", "ServiceId"},
      {"date_of", "DateCreate"}, {"is_ind_limit", "IsIndLimit"}}},
    {9, "TCreateCouponRequestMapper", "JVR_UTILS.GET_VC_CREATE_REQUEST", P,
     {{"data_id", "Id"}, {"type_vc_request_id", "TypeVCRequestId"}, {"group_coupons_id", "GroupId"},
      {"order_coupons_id", "OrderId"}, {"client_petrol_id", "ClientId"}, {"client_type_petrol_id", "ClientType"},
      {"type_vc_limit_id", "TypeVCLimitID"}, {"service_id", "ServiceId"}, {"price", "Price"},
      {"nominal", "Nominal"}, {"declared_amount", "DeclaredAmount"}, {"date_expiration", "DateExpiration"},
      {"name_holder", "HolderName"}, {"phone_number", "PhoneNumber"}, {"email", "Email"},
      {"num_security_code", "NumSecurityCode"}, {"security_code", "SecurityCode"},
      {"date_create_request", "DateCreate"}}},
    {10, "TCouponRequestMapper", "JVR_UTILS.GET_VC_REQUEST", P,
     {{"data_id", "Id"}, {"type_vc_request_id", "TypeVCRequestId"}, {"group_coupons_id", "GroupId"},
      {"vc_guid", "VCGuid"}, {"num_security_code", "NumSecurityCode"}, {"security_code", "SecurityCode"},
      {"client_petrol_id", "ClientPetrolId"}, {"client_type_petrol_id", "ClientTypePetrolId"},
      {"date_create_request", "DateCreate"}}},
    {11, "TNotificationSubscribeRequestMapper", "JVR_UTILS.GET_NOTICE_SUBSCRIBE_REQUEST", P,
     {{"client_petrol_id", "ClientId"}, {"id_type_notice", "NotificationId"}, {"is_subscribed", "IsSubscribed"}}},
    {12, "TFleetManagerMapper", "JVR_UTILS.GET_FLEET_MANAGER_LIST", P,
     {{"client_petrol_id", "ClientId"}, {"id_manager", "ManaagerId"}, {"name_manager", "ManaagerName"},
      {"phone", "Phone"}, {"operation_id", "OperationId"}}},
    {13, "TCardDetailMapper", "JVR_UTILS.GET_CARD_DETAIL_LIST", P,
     {{"client_petrol_id", "ClientId"}, {"client_type_petrol_id", "ClientType"}, {"card_number", "CardNumber"},
      {"phone", "Phone"}, {"operation_id", "OperationId"}}},
}};

}  // namespace

// Types outside 0-13 give nullptr. The check comes before the cast because a negative type cast to
// size_t would become a huge index. E.g. 13 gives the card-detail row, while 14 gives nullptr.
const MapperDef* FindMapperDef(int type) noexcept {
  if (type < 0 || type > kMaxRecordType) return nullptr;
  return &kMappers[static_cast<std::size_t>(type)];
}

}  // namespace jvr::webout
