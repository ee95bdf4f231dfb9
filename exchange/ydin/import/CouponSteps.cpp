/*
 * Applies the coupon operation for one stored coupon item and then stores its status. One object
 * serves a whole package, so its per-order check answers span all of the package's lists.
 */
#include "exchange/ydin/import/CouponSteps.h"

#include <string>

#include "exchange/common/package/DbTarget.h"
#include "exchange/common/requests/CouponRequests.h"

namespace jvr::ydin {

void CouponSteps::Run(requests::TCouponRequestMain& record, package::DbTarget& db) {
  using requests::kCouponOk;
  // An answer belongs to its own item (or order): the record object serves every item of a list.
  record.ErrorCode = kCouponOk;
  switch (record.TypeVCRequestId) {
    case 1: {
      const auto* create = dynamic_cast<const requests::TCreateCouponRequest*>(&record);
      const int order = create ? create->OrderId : 0;
      const auto known = checked_.find(order);
      // The security code is checked only for an order's first item; later items of that order
      // reuse the answer, so a failed check on order 7 stops generation for all of its items.
      if (known == checked_.end()) {
        record.CheckSecurityCode(db);
        checked_.emplace(order, record.ErrorCode);
      } else {
        record.ErrorCode = known->second;
      }
      if (record.ErrorCode == kCouponOk) {
        execute_("SAVEPOINT " + std::string(kCouponSavepoint));
        record.GenerateCoupons(db);
        record.RepeatBlockCoupons(db);
        // An error after generation or the repeated block undoes both back to the savepoint; the
        // status row is still written below.
        if (record.ErrorCode > kCouponOk) execute_("ROLLBACK TO SAVEPOINT " + std::string(kCouponSavepoint));
      }
      break;
    }
    case 2:
      record.BlockCoupons(db);
      break;
    case 3:
      record.CheckSecurityCode(db);
      if (record.ErrorCode == kCouponOk) record.PrintCoupons(db);
      break;
    default:
      break;
  }
  record.SetCouponRequestStatus(db);
}

}  // namespace jvr::ydin
