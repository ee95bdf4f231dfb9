/*
 * Holds the static definition of every record type the export maps. Each entry gives the
 * JVR_EXPORT_OUT_PACK routine that lists the type, how the list is asked for, and how each row
 * column pairs with a name and a Conv. Shared column sets are built once and reused or joined.
 * FindMapperDef indexes the table by type, RequiredColumns lists the row columns a definition
 * reads, and CombineLimitKind folds two limit codes into one.
 */
#include "exchange/ydout/export/MapperTable.h"

#include <array>

namespace jvr::ydout {

namespace {

using C = Conv;
// Short aliases keep the table rows compact. P lists are called with the package id, and CT lists
// with the client type. N lists get no argument, yet TWebOutMapper::Answers still gates both CT
// and N lists by the client-type filter.
constexpr ListKind P = ListKind::ByPackage;
constexpr ListKind CT = ListKind::ByClientType;
constexpr ListKind N = ListKind::NoParam;

// Shared by types 0 and 1, whose routines differ but return the same 13 columns.
const std::vector<ColumnMap> kNewClientColumns{
    {"client_id", "ID", C::Int}, {"client_type", "Type", C::Int}, {"client_name", "Name", C::Text},
    {"name_for_report", "RptName", C::Text}, {"e_mail", "EMail", C::Text},
    {"in_black_list", "InBL", C::Int}, {"max_gr_card_num", "MaxCrdNum", C::Text},
    {"sign_dayli_limit", "SLALFlag", C::Int}, {"sign_dayli_inform", "SLINFlag", C::Int},
    {"sign_monthly_limit", "MLALFlag", C::Int}, {"sign_monthly_inform", "MLINFlag", C::Int},
    {"phone", "Phone", C::Text}, {"trn_count", "TrnCount", C::Int}};

// The three columns shared by the holder types 12 and 13.
const std::vector<ColumnMap> kHolderColumns{
    {"client_id", "ID", C::Int}, {"client_type", "Type", C::Int}, {"holder", "HolderName", C::Text}};

// The 20 columns that the transaction lists of types 22 and 23 begin with; each type joins its own
// five after them.
const std::vector<ColumnMap> kTrnHead{
    {"client_id", "ID", C::Int}, {"client_type", "Type", C::Int}, {"trn_guid", "Trn_GUID", C::Text},
    {"trn_emt_pos", "EmitentID", C::Int}, {"trn_fil_pos", "FilialNum", C::Int},
    {"trn_pos_num", "POSID", C::Int}, {"trn_term_num", "TerminalID", C::Int},
    {"trn_card_num", "Card_Number", C::Text}, {"trn_dateof", "Date_Of", C::DateTime},
    {"trn_srv_id", "ServiceID", C::Int}, {"trn_curr_id", "CurrencyID", C::Int},
    {"trn_amount", "Amount", C::Float}, {"trn_cost_on_pos", "Cost_On_POS", C::Float},
    {"trn_cost_client", "Cost_Client", C::Float}, {"trn_price_on_pos", "Price_On_POS", C::Float},
    {"trn_price_client", "Price_Client", C::Float}, {"trn_delta_cost", "Delta_Cost", C::Float},
    {"trn_delta_price", "Delta_Price", C::Float}, {"pos_delta_cost", "Pos_Delta_Cost", C::Float},
    {"pos_delta_price", "Pos_Delta_Price", C::Float}};

// Takes the head by value and appends a copy of the tail, so the shared vectors stay unchanged.
// For example, kTrnHead's 20 columns plus 5 give the 25 columns of type 22.
std::vector<ColumnMap> Join(std::vector<ColumnMap> head, const std::vector<ColumnMap>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Used unchanged by types 24 and 25; only their routines differ.
const std::vector<ColumnMap> kIbsColumns{
    {"trn_guid", "IBSGUID", C::Text}, {"guid_139", "IBS139GUID", C::Text},
    {"gdscode", "IBSGdsCode", C::Text}, {"gdsname", "IBSGdsName", C::Text},
    {"amount", "IBSAmount", C::Float}, {"price", "IBSPrice", C::Float}};

// The four answer columns shared by types 31 and 39.
const std::vector<ColumnMap> kAnswerColumns{
    {"request_id", "Request_ID", C::Int}, {"request_state_id", "Request_State_ID", C::Int},
    {"cancel_cause_id", "Cancel_Cause_ID", C::Int}, {"date_of_answer", "Date_Of_Answer", C::DateTime}};

// The eight Mifare columns appended after the client columns: type 26 gets 3 + 8 = 11, and type 27
// gets 1 + 8 = 9.
const std::vector<ColumnMap> kMifareTail{
    {"mifare_num", "MifCrdNum", C::Text}, {"mifare_serial_num", "MifCrdSerialNum", C::Text},
    {"days", "MifDays", C::Text}, {"time_from", "MifTimeFrom", C::Int}, {"time_to", "MifTimeTo", C::Int},
    {"petroltank", "MifPetrolTank", C::Int}, {"vehicle_name", "MifVehicleName", C::Text},
    {"vehicle_number", "MifVehicleNumber", C::Text}};

// Builds the nine columns of types 19 and 20. The four arguments name the row columns that differ
// between the two routines, such as dr_request_id against dd_request_id or price against dd_price.
// The names they map to stay the same for both.
std::vector<ColumnMap> DrColumns(const char* id, const char* group, const char* inGroup, const char* price) {
  return {{id, "DR_Request_ID", C::Int}, {"request_state_id", "Request_State_ID", C::Int},
          {"cancel_cause_id", "Cancel_Cause_ID", C::Int}, {"date_begin", "Date_Begin", C::DateTime},
          {"date_end", "Date_End", C::DateTime}, {group, "DR_Group_ID", C::Int},
          {inGroup, "DR_ID_In_Group", C::Int}, {price, "Price", C::Float},
          {"date_of_answer", "Date_Of_Answer", C::DateTime}};
}

// A function-local static is built on its first call, with thread-safe initialisation guaranteed
// by the language, and lives for the whole program. This keeps valid the MapperDef references that
// mappers hold, since TWebOutMapper keeps def_ by reference.
const std::array<MapperDef, kMaxRecordType + 1>& Table() {
  // Entries run in type order from 0 to 39, so each entry's index equals its first field;
  // FindMapperDef depends on that order. Types 14 and 27 give extra values after their columns,
  // and the other entries leave those MapperDef members at their defaults. Type 6 is the only
  // entry that converts a column with Conv::DateText. Types 9 and 30 use LimitKind, type 36 uses
  // CouponLimitKind, and type 36's routine returns the same first seven columns as type 9 but
  // without receive_vc.
  static const std::array<MapperDef, kMaxRecordType + 1> table{{
      {0, "TNewClientYDMapper", "get_new_client_list_yd", CT, kNewClientColumns},
      {1, "TNewClientTqnMapper", "get_new_client_list_tqn", CT, kNewClientColumns},
      {2, "TServiceMapper", "get_service_list", N,
       {{"srv_id", "ID", C::Int}, {"srv_name", "Name", C::Text}, {"srv_mes", "Unit", C::Text},
        {"srv_active", "Active", C::Int}, {"srv_is_currency", "IsCurrency", C::Int}}},
      {3, "TEmitentMapper", "get_emitent_list", N,
       {{"emt_id", "ID", C::Int}, {"fll_id", "FilialNum", C::Int}, {"emt_name", "Name", C::Text},
        {"emt_active", "IsActive", C::Int}, {"emt_firm_id", "EmitentFirmID", C::Int}}},
      {4, "TPosMapper", "get_pos_list", P,
       {{"pos_emitent", "EmitentID", C::Int}, {"pos_filial", "FilialNum", C::Int},
        {"pos_number", "POS_Number", C::Int}, {"pos_name", "Name", C::Text},
        {"pos_address", "Address", C::Text}, {"operation_id", "OperationID", C::Int}}},
      {5, "TADParamsMapper", "get_ad_params", N,
       {{"active_discount", "HasActiveDiscount", C::Int}, {"ad_calc_month_count", "AdCalcMonthCount", C::Int}}},
      {6, "TPosPricesMapper", "GET_POS_PRICE_LIST", P,
       {{"POS_ID", "POS_Number", C::Int}, {"SERVICE_ID", "ServiceID", C::Int},
        {"TERM_PRICE", "Price_On_POS", C::Float}, {"PRICE_NUM", "TrmNumber", C::Int},
        {"price_start_date", "PosPriceStartDate", C::DateText}, {"status", "PosPriceStatus", C::Int}}},
      {7, "TRfidParamsMapper", "get_rfid_params", N, {{"has_rfid", "HasRFID", C::Int}}},
      {8, "TPackageConfirmMapper", "p_get_package_confirm_list", N,
       {{"package_id", "ID", C::Text}, {"datetime_last_receipt", "PackagesReceipt", C::DateTime},
        {"count_receipt", "PackagesCount", C::Int}, {"state", "PackagesState", C::Int}}},
      {9, "TOnlLimitsMapper", "get_onl_limits", P,
       {{"kind_limit", "limit_type", C::LimitKind}, {"customers_id", "onl_client_id", C::Text},
        {"services_id", "service_id", C::Int}, {"daily_limit", "daily_limit", C::Float},
        {"weekly_limit", "weekly_limit", C::Float}, {"monthly_limit", "monthly_limit", C::Float},
        {"active", "active", C::Int}, {"receive_vc", "can_create_vc", C::Int}}},
      {10, "TClientExportYDMapper", "get_client_list_export_yd", P,
       {{"cln_id", "ID", C::Int}, {"cln_type", "Type", C::Int}, {"cln_name", "Name", C::Text},
        {"name_for_report", "RptName", C::Text}, {"cln_email", "EMail", C::Text}, {"cln_bl", "InBL", C::Int},
        {"sl_al_debtor_sign", "SLALFlag", C::Int}, {"sl_in_debtor_sign", "SLINFlag", C::Int},
        {"ml_al_debtor_sign", "MLALFlag", C::Int}, {"ml_in_debtor_sign", "MLINFlag", C::Int},
        {"onl_client_id", "OnlClientId", C::Text}, {"phone", "Phone", C::Text},
        {"wl_al_debtor_sign", "WLALFlag", C::Int}, {"wl_in_debtor_sign", "WLINFlag", C::Int},
        {"inn", "INN", C::Text}, {"kpp", "KPP", C::Text}, {"address", "Address", C::Text},
        {"fact_address", "FactAddress", C::Text}, {"account", "Account", C::Text},
        {"bank_name", "BankName", C::Text}, {"corr_account", "CorrAccount", C::Text}, {"bik", "BIK", C::Text},
        {"fax", "Fax", C::Text}, {"consignee_id", "ConsigneeID", C::Int}, {"buyer_firm_id", "BuyerFirmID", C::Int},
        {"contract_date", "ContractDate", C::DateTime}, {"contract_num", "ContractNum", C::Text},
        {"director_fio", "DirectorFIO", C::Text}, {"director_post", "DirectorPost", C::Text},
        {"controller_fio", "ControllerFIO", C::Text}, {"warrant_number", "WarrantNum", C::Text},
        {"warrant_date", "WarrantDate", C::DateTime}, {"manager_email", "ManagerEmail", C::Text},
        {"client_tarif", "ClientTarif", C::Int}}},
      {11, "TClientExportTqnMapper", "get_client_list_export_tqn", P,
       {{"cln_id", "ID", C::Int}, {"cln_type", "Type", C::Int}, {"cln_name", "Name", C::Text},
        {"name_for_report", "RptName", C::Text}, {"cln_email", "EMail", C::Text}, {"cln_bl", "InBL", C::Int},
        {"sl_al_debtor_sign", "SLALFlag", C::Int}, {"sl_in_debtor_sign", "SLINFlag", C::Int},
        {"ml_al_debtor_sign", "MLALFlag", C::Int}, {"ml_in_debtor_sign", "MLINFlag", C::Int},
        {"cln_phone", "Phone", C::Text}, {"fax", "Fax", C::Text}, {"Address", "Address", C::Text}}},
      {12, "THolderYDMapper", "get_holder_yd_list", CT, kHolderColumns},
      {13, "THolderTqnMapper", "get_holder_tqn_list", CT, kHolderColumns},
      {14, "TADClientParamsMapper", "get_ad_client_params", N,
       {{"client_id", "ID", C::Int}, {"client_type", "Type", C::Int}, {"birth", "Ad_birth", C::DateTime},
        {"sex", "Ad_sex", C::Text}},
       0b101},
      {15, "TAccountYDMapper", "get_account_list", CT,
       {{"client_id", "ID", C::Int}, {"client_type", "Type", C::Int}, {"acc_srv_id", "ServiceID", C::Int},
        {"acc_balance", "Balance", C::Float}, {"dl_inform_barrier", "DLInformBarrier", C::Float},
        {"dl_alarm_barrier", "DLAlarmBarrier", C::Float}, {"ml_inform_barrier", "MLInformBarrier", C::Float},
        {"ml_alarm_barrier", "MLAlarmBarrier", C::Float}, {"acc_time_credit", "TimeCredit", C::Float},
        {"acc_overdraft", "Overdraft", C::Float}, {"acc_limit_overdraft", "LimitOverdraft", C::Float},
        {"acc_vc_sum", "VCSum", C::Float}}},
      {16, "TCardYDMapper", "get_card_yd_list", CT,
       {{"client_id", "ID", C::Int}, {"client_type", "Type", C::Int}, {"CRD_GRAPHNUM", "Num", C::Text},
        {"CRD_STATE", "State", C::Int}, {"CRD_HOLDER", "CardHolder", C::Text},
        {"PRS_BNS_EXIST", "Bonus_Exists", C::Int}, {"PRS_BONUS_SIZE", "BonusSize", C::Float},
        {"PRS_BONUS_QUOTA", "Bonus_Quota", C::Float}, {"MAX_CONSUMPTION", "Max_Consumption", C::Float},
        {"PETROLTANK", "PetrolTank", C::Float}, {"is_vc_card", "IsVC", C::Int}}},
      {17, "TCardTqnMapper", "get_card_tqn_list", CT,
       {{"client_id", "ID", C::Int}, {"client_type", "Type", C::Int}, {"CRD_GRAPHNUM", "Num", C::Text},
        {"CRD_STATE", "State", C::Int}, {"CRD_HOLDER", "CardHolder", C::Text}, {"TQN_TYPE", "Tqn_Type", C::Int},
        {"CURRENT_BONUS", "Current_Bonus", C::Float}, {"MAX_BONUS", "Max_Bonus", C::Float},
        {"OLD_BONUS", "Old_Bonus", C::Float}, {"DISCONT_PERCENT", "Discont_Percent", C::Float},
        {"EXPIRY_DATE", "Expiry_Date", C::DateTime}, {"Ad_bonus", "Ad_bonus", C::Float},
        {"Ad_begin_of_period", "Ad_begin_of_period", C::DateTime}}},
      {18, "TPurseYDMapper", "get_purse_yd_list", CT,
       {{"client_id", "ID", C::Int}, {"client_type", "Type", C::Int}, {"gr_nomer", "Card_Number", C::Text},
        {"prs_srv_id", "ServiceID", C::Int}, {"prs_balance", "Balance", C::Float},
        {"prs_balance_quota", "BalanceQuota", C::Float}, {"prs_quota", "Quota", C::Float},
        {"prs_quota_type", "Quota_Type", C::Int}, {"prs_quota_kind", "Quota_Kind", C::Int},
        {"prs_schema_num", "Schema_Number", C::Int}}},
      {19, "TChangeStateRechargeMapper", "get_dr_request", P,
       DrColumns("dr_request_id", "dr_group_id", "dr_id_in_group", "price")},
      {20, "TChangeStateDebitMapper", "get_dd_request", P,
       DrColumns("dd_request_id", "dd_group_id", "dd_id_in_group", "dd_price")},
      {21, "TChangeStateChangeLimitMapper", "get_oil_request", P,
       {{"oil_request_id", "RCL_Request_ID", C::Int}, {"request_state_id", "Request_State_ID", C::Int},
        {"cancel_cause_id", "Cancel_Cause_ID", C::Int}, {"date_begin", "Date_Begin", C::DateTime},
        {"date_end", "Date_End", C::DateTime}, {"date_of_answer", "Date_Of_Answer", C::DateTime},
        {"guid", "GUID", C::Text}}},
      {22, "TTrnYDMapper", "get_trn_yd_list", P,
       Join(kTrnHead, {{"trn_schema_num", "Schema_Number", C::Int}, {"trn_type", "Trn_Number", C::Int},
                       {"acc_comment", "AccTrnComment", C::Text}, {"odometr", "Odometr", C::Float},
                       {"rfid_num", "RfidNum", C::Float}})},
      {23, "TTrnTqnMapper", "get_trn_tqn_list", P,
       Join(kTrnHead, {{"trn_type", "Trn_Number", C::Int}, {"discount_percent", "Discount_Value", C::Float},
                       {"discount_type", "Discount_Type", C::Int}, {"trn_bonus", "Trn_Bonus", C::Float},
                       {"current_bonus", "Current_Bonus", C::Float}})},
      {24, "TTrnIBSYDMapper", "get_ibs_yd_trns", P, kIbsColumns},
      {25, "TTrnIBSTqnMapper", "get_ibs_tqn_trns", P, kIbsColumns},
      {26, "TMifareCardMapper", "get_mifare_card_list", CT,
       Join({{"client_id", "ID", C::Int}, {"client_type", "Type", C::Int},
             {"card_petrol_num", "Card_Number", C::Text}},
            kMifareTail)},
      {27, "TMifareClientMapper", "get_mifare_client_list", N, Join({{"client_id", "ID", C::Int}}, kMifareTail),
       0b011, 1},
      {28, "TStatusRequestMapper", "get_unconfirmed_packages", N, {{"package_id", "Id", C::Text}}},
      {29, "TOnlCardsMapper", "get_onl_cards", P,
       {{"onl_client", "onl_client_id", C::Text}, {"cardnum", "Card_Number", C::Text},
        {"schedule", "days", C::Text}, {"time_from", "time_from", C::Int}, {"time_to", "time_to", C::Int},
        {"online_cardtype", "card_type", C::Int}, {"platenum", "plate_num", C::Text},
        {"operation_id", "Operation_Id", C::Int}}},
      {30, "TOnlCardLimitsMapper", "get_onl_cards_limits", P,
       {{"kind_limit", "limit_type", C::LimitKind}, {"card_num", "Card_Number", C::Text},
        {"services_id", "service_id", C::Int}, {"daily_limit", "daily_limit", C::Float},
        {"weekly_limit", "weekly_limit", C::Float}, {"monthly_limit", "monthly_limit", C::Float},
        {"active", "active", C::Int}, {"ind_limit", "ind_limit", C::Int}, {"operation_id", "Operation_Id", C::Int}}},
      {31, "TChangeStateChOnlLimCardMapper", "get_onl_limit_card_request", P, kAnswerColumns},
      {32, "TClientTarifMapper", "GET_CLIENT_TARIF_LIST", P,
       {{"data_id", "Tarif_Id", C::Int}, {"id_bazovoi_gr_tarifov", "Base_Tarif_Id", C::Int},
        {"operation_id", "Operation_Id", C::Int}}},
      {33, "TClientTarifPricesMapper", "GET_RATES_CLIENT_TARIF_LIST", P,
       {{"tarif_id", "Tarif_Id", C::Int}, {"service_id", "Service_Id", C::Int},
        {"start_date", "Stert_Date", C::DateTime}, {"tzena", "Price", C::Float},
        {"operation_id", "Operation_Id", C::Int}}},
      {34, "TClientTarifDiscountsMapper", "GET_DISC_CLIENT_TARIF_LIST", P,
       {{"tarif_id", "Tarif_Id", C::Int}, {"service_id", "Service_Id", C::Int}, {"scidka", "Discount", C::Float},
        {"discount_type_id", "Discount_Type", C::Int}, {"operation_id", "Operation_Id", C::Int}}},
      {35, "TEmitentConfigsMapper", "get_emitent_configs_list", N,
       {{"Code", "Code", C::Text}, {"Value", "Value", C::Text}}},
      {36, "TCouponLimitMapper", "get_coupon_limits", P,
       {{"kind_limit", "limit_type", C::CouponLimitKind}, {"customers_id", "onl_client_id", C::Text},
        {"services_id", "service_id", C::Int}, {"daily_limit", "daily_limit", C::Float},
        {"weekly_limit", "weekly_limit", C::Float}, {"monthly_limit", "monthly_limit", C::Float},
        {"active", "active", C::Int}}},
      {37, "TCouponsMapper", "get_coupon_list", P,
       {{"vc_id", "VCGuid", C::Text}, {"vc_group_id", "GroupGuid", C::Text},
        {"vc_number_view", "VCNumberView", C::Text}, {"vc_state_id", "VCState", C::Int},
        {"date_create", "DateCreate", C::DateTime}, {"date_service", "DateService", C::DateTime},
        {"price", "Price", C::Float}, {"card_num_vc", "CardNumber", C::Text}}},
      {38, "TCouponsSettingsMapper", "get_coupon_settings_list", P,
       {{"customers_id", "OnlClientId", C::Text}, {"receive_vc", "CanCreateVC", C::Int},
        {"vc_fp", "CanVCFP", C::Int}, {"vc_posp", "CanVCPOSP", C::Int},
        {"vc_last_date_create", "VCLastDateCreate", C::DateTime}, {"pin_exp_date", "PinExpDate", C::DateTime},
        {"pin_state", "PinState", C::Int}, {"code_table_num", "CodeTableNum", C::Int},
        {"code_count", "CodeCount", C::Int}, {"code_exp_date", "CodeExpDate", C::DateTime}}},
      {39, "TCouponsReqChangeStateMapper", "get_coupon_req_ch_state_list", P, kAnswerColumns},
  }};
  // Every caller gets the same table object, so addresses taken from it stay stable.
  return table;
}

}  // namespace

// Types outside 0 to kMaxRecordType return nullptr before any indexing, so the array is never read
// out of range; CreateMapper relies on this as its first check.
const MapperDef* FindMapperDef(int type) noexcept {
  if (type < 0 || type > kMaxRecordType) return nullptr;
  // The pointer refers into the static table and stays valid for the program's life.
  return &Table()[static_cast<std::size_t>(type)];
}

// Lists the row columns a definition reads, in column order. Type 9 has 8 columns and one of them,
// kind_limit, uses LimitKind, so it gives 9 names. Type 30 gives 9 + 1 = 10, and type 36 gives 7 +
// 1 = 8.
std::vector<std::string> RequiredColumns(const MapperDef& def) {
  std::vector<std::string> columns;
  for (const ColumnMap& c : def.columns) {
    columns.emplace_back(c.column);
    // Each limit-kind column brings kLimitTypeColumn right after its own name, because the
    // combined code needs both values from the row.
    if (c.conv == Conv::LimitKind || c.conv == Conv::CouponLimitKind) columns.emplace_back(kLimitTypeColumn);
  }
  return columns;
}

// Folds the row's kind_limit (0 or 1) and limit type into one code by looking it up in a table.
// Coupon limits allow limit types 0 and 1 only; other limits allow 0 to 2. Any other input,
// including negatives, gives nothing before the array is indexed.
std::optional<int> CombineLimitKind(std::int64_t kindLimit, std::int64_t limitType, bool couponLimit) noexcept {
  // The row is chosen by kindLimit and the column by limitType. Kind 0 with type 2 gives 3, and
  // kind 1 with type 0 gives 5.
  static constexpr int kCombined[2][3] = {{2, 1, 3}, {5, 4, 6}};
  const std::int64_t maxType = couponLimit ? 1 : 2;
  // A coupon limit with limitType 2 is rejected here, so the third column of each row is reached
  // only for non-coupon limits.
  if (kindLimit < 0 || kindLimit > 1 || limitType < 0 || limitType > maxType) return std::nullopt;
  return kCombined[kindLimit][limitType];
}

}  // namespace jvr::ydout
