#pragma once

#include <functional>
#include <map>
#include <string_view>

namespace jvr::package {
class DbTarget;
}
namespace jvr::requests {
class TCouponRequestMain;
}

namespace jvr::ydin {

inline constexpr std::string_view kCouponSavepoint = "Before_generate_coupons";

// The coupon operations that follow each stored coupon item of one package, by "TypeVCRequestId":
// 1 generates the group once the client's security code passed, 2 blocks, 3 prints after the
// check. Every item's answer is stored. The security check's answer is kept per "OrderId" for the
// whole package: no item of an order whose check failed generates coupons, and an item never
// inherits another item's answer. A generation that answers an error is undone back to the
// savepoint "Before_generate_coupons"; the request row stays and gets that answer.
class CouponSteps {
 public:
  // `execute` runs a statement in the import's unit of work (the savepoint commands).
  explicit CouponSteps(std::function<void(std::string_view sql)> execute) : execute_(std::move(execute)) {}

  void Run(requests::TCouponRequestMain& record, package::DbTarget& db);

 private:
  std::function<void(std::string_view)> execute_;
  std::map<int, int> checked_;  // OrderId -> the security check's answer
};

}  // namespace jvr::ydin
