#pragma once

#include <string>

#include "exchange/common/requests/RequestRecord.h"

namespace jvr::requests {

// Coupon error codes that the import relies on; the database defines the others.
inline constexpr int kCouponOk = 0;
inline constexpr int kCouponSecurityCodeRefused = 100;  // kept across the items that follow

// What the two coupon requests share, and the coupon operations. Each operation binds its
// routine to the target's session and runs it; nothing is committed here.
class TCouponRequestMain : public RequestRecord {
 public:
  int Id = 0;
  int TypeVCRequestId = 0;  // 1 create coupons, 2 block coupons, 3 print coupons
  int ClientId = 0, ClientType = 0;
  int NumSecurityCode = 0;
  std::string SecurityCode;
  DateTime DateCreate;
  int ErrorCode = 0;  // not in the file; 0 when the record is made

  // ErrorCode := the security check's answer for the client's code.
  void CheckSecurityCode(DbTarget& db);
  // Stores ErrorCode as the request's answer; then ErrorCode is 0 unless it was 100.
  void SetCouponRequestStatus(DbTarget& db);
  // The operations of one kind; for a record of the other kind they do nothing.
  virtual void GenerateCoupons(DbTarget& /*db*/) {}  // ErrorCode := the answer
  virtual void RepeatBlockCoupons(DbTarget& /*db*/) {}
  virtual void BlockCoupons(DbTarget& /*db*/) {}  // ErrorCode := the answer
  virtual void PrintCoupons(DbTarget& /*db*/) {}  // ErrorCode := the answer

 protected:
  explicit TCouponRequestMain(std::string codeName) : RequestRecord(std::move(codeName)) {}
};

// A client orders a group of coupons.
class TCreateCouponRequest : public TableRecord<TCreateCouponRequest, TCouponRequestMain> {
 public:
  static constexpr const char* kItemTag = "CREATE_COUPON";
  TCreateCouponRequest() = default;
  // Routine 0 stores the request, routine 1 generates the group.
  static const RecordDef<TCreateCouponRequest>& Def();
  // "TypeVCLimitID" is written recoded (1 as 2, 2 as 1, 3 as 0); the record keeps its value.
  void SaveToXml(package::ItemWriter& item) const override;
  void GenerateCoupons(DbTarget& db) override;
  void RepeatBlockCoupons(DbTarget& db) override;

  std::string GroupId;
  int OrderId = 0;
  int TypeVCLimitID = 0;
  int ServiceId = 0;
  double Price = 0, Nominal = 0;
  int DeclaredAmount = 0;
  DateTime DateExpiration;
  std::string HolderName, PhoneNumber, Email;
};

// The coupon limit type as the file carries it: 1 gives 2, 2 gives 1, 3 gives 0, others stay.
[[nodiscard]] int CouponLimitTypeInFile(int typeVcLimitId) noexcept;

// A client asks to block or print coupons of a group (one coupon, or all when VCGuid is empty).
class TCouponRequest : public TableRecord<TCouponRequest, TCouponRequestMain> {
 public:
  static constexpr const char* kItemTag = "COUPON_REQUEST";
  TCouponRequest() = default;
  static const RecordDef<TCouponRequest>& Def();
  void BlockCoupons(DbTarget& db) override;
  void PrintCoupons(DbTarget& db) override;

  std::string GroupId, VCGuid;
};

}  // namespace jvr::requests
