/*
 * Maps each record-type number 0-39 two ways: to its list tag by position in a static array, and
 * to a newly made record object by a switch. The two must stay aligned, so the tag at index n and
 * the class built for case n describe the same list. For example, index 22 is "TRN_YD_LIST" and
 * case 22 makes a TTrnYD. Several YD/TQN pairs of lists share one class, so the object alone does
 * not show which list it came from.
 */
#include "exchange/common/records/TypeRequestEnum.h"

#include <array>

#include "exchange/common/records/Records.h"

namespace jvr::records {

std::span<const std::string> YDToWebTypes::ListTags() {
  // The array is sized by kRecordTypeCount: more than 40 strings would not compile, and fewer
  // would leave trailing empty tags. Adding a type means growing the constant, this list and the
  // switch together.
  static const std::array<std::string, kRecordTypeCount> tags{
      "NEW_CLIENT_LIST_YD",
      "NEW_CLIENT_LIST_TQN",
      "SERVICE_LIST",
      "EMITENT_LIST",
      "POS_LIST",
      "AD_PARAMS_LIST",
      "POS_PRICES_LIST",
      "RFID_PARAMS_LIST",
      "PACKAGE_CONFIRM_LIST",
      "ONL_LIMITS_LIST",
      "CLIENT_EXPORT_YD_LIST",
      "CLIENT_EXPORT_TQN_LIST",
      "HOLDER_YD_LIST",
      "HOLDER_TQN_LIST",
      "AD_CLIENT_PARAMS_LIST",
      "ACCOUNT_LIST",
      "CARD_YD_LIST",
      "CARD_TQN_LIST",
      "PURSE_LIST",
      "DR_STATE_LIST",
      "DD_STATE_LIST",
      "OIL_STATE_LIST",
      "TRN_YD_LIST",
      "TRN_TQN_LIST",
      "IBS_TRN_YD_LIST",
      "IBS_TRN_TQN_LIST",
      "MIFARE_CARD_LIST",
      "MIFARE_CLN_LIST",
      "STATUS_REQUEST_LIST",
      "ONL_CARD_LIST",
      "ONL_CARD_LIMIT_LIST",
      "ONL_LIM_CARD_REQ_STATE_LIST",
      "CLIENT_TARIF_LIST",
      "CLIENT_TARIF_PRICE_LIST",
      "CLIENT_TARIF_DISCOUNT_LIST",
      "EMITENT_CONFIGS_LIST",
      "COUPON_LIMIT_LIST",
      "COUPON_LIST",
      "COUPON_SETTING_LIST",
      "COUPON_REQUEST_STATE_LIST",
  };
  // The span points into a function-local static, so it stays valid for the rest of the program
  // run.
  return tags;
}

std::unique_ptr<package::TPersistentObject> TPersistentObjectFactory::CreateObject(int type) {
  // Any number without a case, negative ones included, reaches default and yields null, so callers
  // must check the pointer.
  switch (type) {
    // Lists 0 and 1 (YD and TQN new clients) both give TNewClient; 10/11, 12/13 and 24/25 below
    // likewise share a class.
    case 0:
    case 1:
      return std::make_unique<TNewClient>();
    case 2:
      return std::make_unique<TServices>();
    case 3:
      return std::make_unique<TEmitent>();
    case 4:
      return std::make_unique<TPos>();
    case 5:
      return std::make_unique<TADParams>();
    case 6:
      return std::make_unique<TPosPrices>();
    case 7:
      return std::make_unique<TRfidParams>();
    case 8:
      return std::make_unique<TPackageConfirm>();
    case 9:
      return std::make_unique<TOnlLimits>();
    case 10:
    case 11:
      return std::make_unique<TClientForDataFile>();
    case 12:
    case 13:
      return std::make_unique<THolder>();
    case 14:
      return std::make_unique<TAdClientParams>();
    case 15:
      return std::make_unique<TAccount>();
    case 16:
      return std::make_unique<TCardYD>();
    case 17:
      return std::make_unique<TCardTqn>();
    case 18:
      return std::make_unique<TPurse>();
    case 19:
      return std::make_unique<TDRResult>();
    case 20:
      return std::make_unique<TDDResult>();
    case 21:
      return std::make_unique<TOILResult>();
    case 22:
      return std::make_unique<TTrnYD>();
    case 23:
      return std::make_unique<TTrnTqn>();
    case 24:
    case 25:
      return std::make_unique<TIbsTrn>();
    case 26:
      return std::make_unique<TMifareOnCard>();
    case 27:
      return std::make_unique<TMifareOnClient>();
    case 28:
      return std::make_unique<TStatusRequest>();
    case 29:
      return std::make_unique<TOnlCard>();
    case 30:
      return std::make_unique<TOnlCardLimit>();
    case 31:
      return std::make_unique<TOnlCardLimitResult>();
    case 32:
      return std::make_unique<TClientTarif>();
    case 33:
      return std::make_unique<TClientTarifPrices>();
    case 34:
      return std::make_unique<TClientTarifDiscounts>();
    case 35:
      return std::make_unique<TEmitentConfigs>();
    case 36:
      return std::make_unique<TCouponLimits>();
    case 37:
      return std::make_unique<TCoupons>();
    case 38:
      return std::make_unique<TCouponsSettings>();
    case 39:
      return std::make_unique<TCouponReqResult>();
    default:
      return nullptr;
  }
}

}  // namespace jvr::records
