/*
 * Maps the web-to-YD request-type numbers 0-13 both to their list tags and to new record objects.
 * The index in ListTags and the case number in MakeRecord must agree, as index 8
 * "CHANGE_CARD_ONLINE_LIMIT_LIST" and case 8 TOnlineLimitCardRequest show. A new type needs a tag,
 * a case and a larger kRequestTypeCount.
 */
#include "exchange/common/requests/TypeRequestEnum.h"

#include <array>

#include "exchange/common/requests/Requests.h"

namespace jvr::requests {

std::span<const std::string> WebToYDTypes::ListTags() {
  // Sized by kRequestTypeCount: a fifteenth tag would not compile, and a missing one would leave
  // an empty string at the end.
  static const std::array<std::string, kRequestTypeCount> tags{
      "RECHARGE_LIST",       "DEBIT_LIST",           "CHANGE_LIMIT_LIST",
      "BLOCK_CARD_LIST",     "CHANGE_HOLDER_LIST",   "CHANGE_CLIENT_STATE_LIST",
      "STATUS_REQUEST_LIST", "PACKAGE_CONFIRM_LIST", "CHANGE_CARD_ONLINE_LIMIT_LIST",
      "CREATE_COUPON_LIST",  "COUPON_REQUEST_LIST",  "NOTIFICATION_REQUEST_LIST",
      "FLEET_MANAGER_LIST",  "CARD_DETAIL_LIST",
  };
  return tags;
}

namespace {

// Any number outside 0-13, such as -1 or 14, reaches default and yields nullptr.
std::unique_ptr<RequestRecord> MakeRecord(int type) {
  switch (type) {
    case 0:
      return std::make_unique<TRechargeRequest>();
    case 1:
      return std::make_unique<TDebitRequest>();
    case 2:
      return std::make_unique<TChangeLimitRequest>();
    case 3:
      return std::make_unique<TBlockCardRequest>();
    case 4:
      return std::make_unique<TChangeHolderRequest>();
    case 5:
      return std::make_unique<TChangeClientState>();
    case 6:
      return std::make_unique<TStatusRequest>();
    case 7:
      return std::make_unique<TPackageConfirm>();
    case 8:
      return std::make_unique<TOnlineLimitCardRequest>();
    case 9:
      return std::make_unique<TCreateCouponRequest>();
    case 10:
      return std::make_unique<TCouponRequest>();
    case 11:
      return std::make_unique<TNotificationSubscribeRequest>();
    case 12:
      return std::make_unique<TFleetManager>();
    case 13:
      return std::make_unique<TCardDetail>();
    default:
      return nullptr;
  }
}

}  // namespace

std::unique_ptr<RequestRecord> TPersistentObjectFactory::CreateObject(int type, const RequestOptions& options) {
  auto record = MakeRecord(type);
  // Options are set only on a record that was made; a nullptr is returned unchanged, so callers
  // must check it.
  if (record) record->SetOptions(options);
  return record;
}

}  // namespace jvr::requests
