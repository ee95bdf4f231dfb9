/*
 * Builds the field tables of client tariffs, their prices and their discounts, and of virtual
 * coupons, their limits and their settings. Each of the three tariff tables names a store routine
 * and a delete routine. RoutineIndex on each of those records picks one of them from Operation_Id,
 * which is read from the item but has no Bind. Fields marked with BindBoth are the ones set up for
 * both routines; the rest use plain Bind. The coupon tables name only a store routine.
 */
#include "exchange/common/records/TariffCouponRecords.h"

namespace jvr::records {

using package::F;
using package::Guard;
using package::Kind;
using package::P;

const RecordDef<TClientTarif>& TClientTarif::Def() {
  using R = TClientTarif;
  // Index 0 of the pair is UPD_CLIENT_TARIF and index 1 is DEL_CLIENT_TARIF, matching
  // OperationRoutine's 0 for Operation_Id 1 and 1 for Operation_Id 2. Tarif_Id is the only
  // parameter marked for both routines.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.UPD_CLIENT_TARIF", "JVR_EXP_UTILS.DEL_CLIENT_TARIF"},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
                                    F<R>("Tarif_Id", Kind::Integer, &R::Tarif_Id).BindBoth("P_TARIF_PETROL_ID"),
                                    F<R>("Base_Tarif_Id", Kind::Integer, &R::Base_Tarif_Id).Bind("P_BASE_TARIF_ID"),
                                    F<R>("Operation_Id", Kind::Integer, &R::Operation_Id),
                                }};
  return def;
}

const RecordDef<TClientTarifPrices>& TClientTarifPrices::Def() {
  using R = TClientTarifPrices;
  // Tarif_Id, Service_Id and Stert_Date are all marked for both routines, so a price is identified
  // by tariff, service and start date. Price uses plain Bind.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.UPD_CLIENT_TARIF_PRICE", "JVR_EXP_UTILS.DEL_CLIENT_TARIF_PRICE"},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
                                    F<R>("Tarif_Id", Kind::Integer, &R::Tarif_Id).BindBoth("P_TARIF_PETROL_ID"),
                                    F<R>("Service_Id", Kind::Integer, &R::Service_Id).BindBoth("P_SERVICE_PETROL_ID"),
                                    F<R>("Stert_Date", Kind::DateTime, &R::Stert_Date).BindBoth("P_START_DATE"),
                                    F<R>("Price", Kind::Float, &R::Price).Bind("P_PRICE"),
                                    F<R>("Operation_Id", Kind::Integer, &R::Operation_Id),
                                }};
  return def;
}

const RecordDef<TClientTarifDiscounts>& TClientTarifDiscounts::Def() {
  using R = TClientTarifDiscounts;
  // A discount is marked for both routines by tariff and service only. Discount and Discount_Type
  // use plain Bind.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.UPD_CLIENT_TARIF_DISCOUNT", "JVR_EXP_UTILS.DEL_CLIENT_TARIF_DISCOUNT"},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
                                    F<R>("Tarif_Id", Kind::Integer, &R::Tarif_Id).BindBoth("P_TARIF_PETROL_ID"),
                                    F<R>("Service_Id", Kind::Integer, &R::Service_Id).BindBoth("P_SERVICE_PETROL_ID"),
                                    F<R>("Discount", Kind::Float, &R::Discount).Bind("P_DISCOUNT"),
                                    F<R>("Discount_Type", Kind::Integer, &R::Discount_Type).Bind("P_DISCOUNT_TYPE"),
                                    F<R>("Operation_Id", Kind::Integer, &R::Operation_Id),
                                }};
  return def;
}

const RecordDef<TCouponLimits>& TCouponLimits::Def() {
  using R = TCouponLimits;
  // Uses the shared limit fields alone, with no own fields appended, unlike TOnlLimits.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.UPD_COUPON_LIMIT", nullptr}, LimitFields<R>()};
  return def;
}

const RecordDef<TCoupons>& TCoupons::Def() {
  using R = TCoupons;
  // Coupons carry no owner value set through P. DateService defaults to 0 under a NotZero guard,
  // while DateCreate has neither a default nor a guard.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.UPD_COUPON", nullptr},
      {
          F<R>("VCGuid", Kind::Text, &R::VCGuid).Bind("P_VC_GUID"),
          F<R>("GroupGuid", Kind::Text, &R::GroupGuid).Bind("P_GROUP_COUPONS_ID"),
          F<R>("VCState", Kind::Integer, &R::VCState).Bind("P_VC_STATE_ID"),
          F<R>("VCNumberView", Kind::Text, &R::VCNumberView).Bind("P_VC_NUMBER"),
          F<R>("DateCreate", Kind::DateTime, &R::DateCreate).Bind("P_DATE_CREATE"),
          F<R>("DateService", Kind::DateTime, &R::DateService).Def(0).Bind("P_DATE_SERVICE", Guard::NotZero),
          F<R>("Price", Kind::Float, &R::Price).Bind("P_PRICE"),
          F<R>("CardNumber", Kind::Text, &R::CardNumber).Bind("P_CARD_NUMBER"),
      }};
  return def;
}

const RecordDef<TCouponsSettings>& TCouponsSettings::Def() {
  using R = TCouponsSettings;
  // The three optional dates, the last creation, the PIN expiry and the code expiry, default to 0
  // under NotZero guards. The flags and the code counts have no default.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.UPD_COUPONS_CONFIGS", nullptr},
      {
          F<R>("OnlClientId", Kind::Text, &R::OnlClientId).Bind("P_ONL_CLIENT_ID"),
          F<R>("CanCreateVC", Kind::Integer, &R::CanCreateVC).Bind("P_CAN_CREATE_VC"),
          F<R>("CanVCFP", Kind::Integer, &R::CanVCFP).Bind("P_CAN_FP"),
          F<R>("CanVCPOSP", Kind::Integer, &R::CanVCPOSP).Bind("P_CAN_POSP"),
          F<R>("VCLastDateCreate", Kind::DateTime, &R::VCLastDateCreate)
              .Def(0)
              .Bind("P_LAST_DATE_CREATE", Guard::NotZero),
          F<R>("PinExpDate", Kind::DateTime, &R::PinExpDate).Def(0).Bind("P_PIN_EXP_DATE", Guard::NotZero),
          F<R>("PinState", Kind::Integer, &R::PinState).Bind("P_PIN_STATE", Guard::NotMinus1),
          F<R>("CodeTableNum", Kind::Integer, &R::CodeTableNum).Bind("P_CODE_TABLE_NUM"),
          F<R>("CodeCount", Kind::Integer, &R::CodeCount).Bind("P_CODE_COUNT"),
          F<R>("CodeExpDate", Kind::DateTime, &R::CodeExpDate).Def(0).Bind("P_CODE_EXP_DATE", Guard::NotZero),
      }};
  return def;
}

}  // namespace jvr::records
