/*
 * Builds the field tables of the emitent-side records. Each Def returns one RecordDef that names a
 * routine and lists, in order, the owner values set through P and the XML elements read through F,
 * each with the routine parameter it is bound to. Each table is a function-local static, so it is
 * built on the first call to Def and the same object is returned from then on. PriceStartDateText
 * turns a DateTime into the text form that TPosPrices carries. TOnlLimits reuses the shared limit
 * fields and appends its own field after them.
 */
#include "exchange/common/records/EmitentRecords.h"

#include <fmt/format.h>

namespace jvr::records {

using package::F;
using package::Guard;
using package::Kind;
using package::P;

const RecordDef<TServices>& TServices::Def() {
  using R = TServices;
  // Each service is stored under the owner's web id, which is set through P rather than read from
  // the item. The second routine slot is nullptr, so unlike the tariff tables there is no delete
  // routine.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.INFOCLIENTDATA_SERVICE", nullptr},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_ID_WEB"),
                                    F<R>("ID", Kind::Integer, &R::ID).Bind("P_JVR_ID"),
                                    F<R>("Name", Kind::Text, &R::Name).Bind("P_JVR_NAME"),
                                    F<R>("Unit", Kind::Text, &R::Unit).Bind("P_JVR_UNIT"),
                                    F<R>("Active", Kind::Integer, &R::Active).Bind("P_JVR_ACTIVE"),
                                    F<R>("IsCurrency", Kind::Integer, &R::IsCurrency).Bind("P_JVR_IS_CURRENCY"),
                                }};
  return def;
}

const RecordDef<TEmitent>& TEmitent::Def() {
  using R = TEmitent;
  // An emitent is stored under both the owning emitent and the owning filial, set through P. Its
  // own ID and FilialNum are bound as separate parameters, so the owner's numbers and the record's
  // own numbers travel side by side.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.INFOCLIENTDATA_EMITENT", nullptr},
      {
          P<R>(&R::OwnerEmitent, "P_JVR_EMITENT_ID_OWNER"),
          P<R>(&R::OwnerFilial, "P_JVR_FILIAL_OWNER"),
          F<R>("ID", Kind::Integer, &R::ID).Bind("P_JVR_EMITENT_ID"),
          F<R>("FilialNum", Kind::Integer, &R::FilialNum).Bind("P_JVR_FILIAL_NUM"),
          F<R>("Name", Kind::Text, &R::Name).Bind("P_JVR_NAME"),
          F<R>("IsActive", Kind::Integer, &R::IsActive).Bind("P_JVR_ISACTIVE"),
          F<R>("EmitentFirmID", Kind::Integer, &R::EmitentFirmID).Bind("P_JVR_EMT_FIRM_PETROL_ID"),
      }};
  return def;
}

const RecordDef<TPos>& TPos::Def() {
  using R = TPos;
  // A service point carries three owner values, the owner's web id, emitent and filial, ahead of
  // its own fields. The EmitentID and FilialNum read from the item are bound as separate
  // parameters, so they need not equal the owner values.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.INFOCLIENTDATA_POS", nullptr},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID_OWNER"),
                                    P<R>(&R::OwnerEmitent, "P_JVR_EMITENT_ID_OWNER"),
                                    P<R>(&R::OwnerFilial, "P_JVR_FILIAL_NUM_OWNER"),
                                    F<R>("EmitentID", Kind::Integer, &R::EmitentID).Bind("P_EMITENT_PETROL_ID"),
                                    F<R>("FilialNum", Kind::Integer, &R::FilialNum).Bind("P_FILIAL_PETROL_ID"),
                                    F<R>("POS_Number", Kind::Integer, &R::POS_Number).Bind("P_JVR_POS_NUMBER"),
                                    F<R>("Name", Kind::Text, &R::Name).Bind("P_JVR_NAME"),
                                    F<R>("Address", Kind::Text, &R::Address).Bind("P_JVR_ADDRESS"),
                                    F<R>("OperationID", Kind::Integer, &R::OperationID).Bind("P_OPERATION_ID"),
                                }};
  return def;
}

const RecordDef<TADParams>& TADParams::Def() {
  using R = TADParams;
  // AdCalcMonthCount defaults to -1, the same value as the member initializer and the value its
  // NotMinus1 guard names, so an item without that element leaves the count at -1.
  // HasActiveDiscount has no default and no guard.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.SET_AD_PARAMS", nullptr},
      {
          P<R>(&R::OwnerEmitentWebId, "P_EMITENT_ID_WEB"),
          F<R>("HasActiveDiscount", Kind::Integer, &R::HasActiveDiscount).Bind("P_HAS_ACTIVE_DISCOUNT"),
          F<R>("AdCalcMonthCount", Kind::Integer, &R::AdCalcMonthCount)
              .Def(-1)
              .Bind("P_AD_CALC_MONTH_COUNT", Guard::NotMinus1),
      }};
  return def;
}

const RecordDef<TPosPrices>& TPosPrices::Def() {
  using R = TPosPrices;
  // PosPriceStartDate is read and bound as Text, not DateTime, so the start date reaches the
  // routine as the item's string.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.INFOCLIENTDATA_POS_PRICES", nullptr},
      {
          P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
          P<R>(&R::OwnerEmitent, "P_JVR_EMITENT_ID"),
          P<R>(&R::OwnerFilial, "P_JVR_FILIAL_NUM"),
          F<R>("POS_Number", Kind::Integer, &R::POS_Number).Bind("P_JVR_POS_ID"),
          F<R>("TrmNumber", Kind::Integer, &R::TrmNumber).Bind("P_JVR_TRM_NUM"),
          F<R>("ServiceID", Kind::Integer, &R::ServiceID).Bind("P_JVR_SERVICE_ID"),
          F<R>("Price_On_POS", Kind::Float, &R::Price_On_POS).Bind("P_JVR_PRICE"),
          F<R>("PosPriceStartDate", Kind::Text, &R::PosPriceStartDate).Bind("P_JVR_PRICE_START_DATE"),
          F<R>("PosPriceStatus", Kind::Integer, &R::PosPriceStatus).Bind("P_JVR_STATUS"),
      }};
  return def;
}

// Splits the value with DecodeDateTime and keeps only day, month and year, so the time of day is
// dropped. {:02} gives a one-digit day or month a leading zero, and {:04} pads the year to four
// digits.
std::string PriceStartDateText(DateTime value) {
  const auto p = package::DecodeDateTime(value);
  return fmt::format("{:02}.{:02}.{:04}", p.day, p.month, p.year);
}

const RecordDef<TRfidParams>& TRfidParams::Def() {
  using R = TRfidParams;
  // HasRFID defaults to 0 and has no guard, so an item without the element stores 0.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.SET_RFID_PARAMS", nullptr},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_ID_WEB"),
                                    F<R>("HasRFID", Kind::Integer, &R::HasRFID).Def(0).Bind("P_HAS_RFID"),
                                }};
  return def;
}

const RecordDef<TOnlLimits>& TOnlLimits::Def() {
  using R = TOnlLimits;
  // Fields copies LimitFields and appends can_create_vc at the end, so the owner web id and the
  // limit values come first and the flag comes last. TCouponLimits uses the same shared list
  // without this flag.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.UPD_ONL_CLIENT_LIMIT", nullptr},
      Fields<R>(LimitFields<R>(), {F<R>("can_create_vc", Kind::Integer, &R::can_create_vc).Bind("P_CAN_CREATE_VC")})};
  return def;
}

const RecordDef<TEmitentConfigs>& TEmitentConfigs::Def() {
  using R = TEmitentConfigs;
  // Each item holds one code/value pair of an emitent's settings, both bound as text under the
  // owner's web id.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.INS_EMITENT_SETTIGS", nullptr},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
                                    F<R>("Code", Kind::Text, &R::Code).Bind("P_PARAM_CODE"),
                                    F<R>("Value", Kind::Text, &R::Value).Bind("P_PARAM_VALUE"),
                                }};
  return def;
}

}  // namespace jvr::records
