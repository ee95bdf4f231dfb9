/*
 * Implements the coupon requests' database steps and their field tables. Each step builds its own
 * parameters and runs one routine, and the immediate steps copy the routine's P_ERROR_CODE into
 * ErrorCode. SetCouponRequestStatus stores whatever ErrorCode the preceding step left as the
 * request's status, then resets it. The create request holds a store routine and a generate
 * routine in one table and is written to file with its limit type recoded. The block/print request
 * sends its group and coupon id to separate block and print routines.
 */
#include "exchange/common/requests/CouponRequests.h"

namespace jvr::requests {

using package::F;
using package::Kind;

namespace {

// The routine's output is narrowed to int with static_cast.
int ErrorCodeOf(const db::CallResult& result) { return static_cast<int>(result.Out("P_ERROR_CODE").AsInt()); }

}  // namespace

void TCouponRequestMain::CheckSecurityCode(DbTarget& db) {
  db::Params p;
  p.Set("P_CLIENT_ID", ClientId)
      .Set("P_CLIENT_TYPE", ClientType)
      .Set("P_NUM_SECURITY_CODE", NumSecurityCode)
      .Set("P_SECURITY_CODE", SecurityCode);
  // This overwrites ErrorCode, even a 100 kept from an earlier item.
  ErrorCode = ErrorCodeOf(db.CallNow("JVR_EXPORT_OUT_PACK.CHECK_SEC_CODE", p));
}

void TCouponRequestMain::SetCouponRequestStatus(DbTarget& db) {
  db::Params p;
  // Here P_ERROR_CODE is an input: it carries the code being stored.
  p.Set("P_REQUEST_ID", Id).Set("P_ERROR_CODE", ErrorCode);
  db.Call("JVR_EXPORT_OUT_PACK.SET_VC_REQUEST_STATUS", p);
  // Example: a 7 is stored and ErrorCode becomes 0; a 100 is stored and stays 100; a 0 stays 0.
  if (ErrorCode != kCouponSecurityCodeRefused) ErrorCode = kCouponOk;
}

const RecordDef<TCreateCouponRequest>& TCreateCouponRequest::Def() {
  using R = TCreateCouponRequest;
  // Bind fields go only to routine 0, the store call, Bind2 fields only to routine 1,
  // GENERATE_COUPONS, and BindBoth fields to both. OrderId and the security-code pair have no
  // binding; the code reaches the database only through CheckSecurityCode. P_VC_GUID is a store
  // parameter with no member.
  static const RecordDef<R> def{
      {"JVR_EXPORT_OUT_PACK.P_SET_COUPON_REQUEST", "JVR_EXPORT_OUT_PACK.GENERATE_COUPONS"},
      {
          F<R>("Id", Kind::Integer, &R::Id).Bind("P_REQUEST_ID"),
          F<R>("TypeVCRequestId", Kind::Integer, &R::TypeVCRequestId).Bind("P_TYPE_REQUEST"),
          F<R>("GroupId", Kind::Text, &R::GroupId).BindBoth("P_GROUP_COUPONS_ID"),
          F<R>("OrderId", Kind::Integer, &R::OrderId),
          F<R>("ClientId", Kind::Integer, &R::ClientId).BindBoth("P_CLIENT_ID"),
          F<R>("ClientType", Kind::Integer, &R::ClientType).BindBoth("P_CLIENT_TYPE"),
          F<R>("TypeVCLimitID", Kind::Integer, &R::TypeVCLimitID).Bind2("P_TYPE_VC_LIMIT"),
          F<R>("ServiceId", Kind::Integer, &R::ServiceId).Bind2("P_SERVICE_ID"),
          F<R>("Price", Kind::Float, &R::Price).Bind2("P_PRICE"),
          F<R>("Nominal", Kind::Float, &R::Nominal).Bind2("P_NOMINAL"),
          F<R>("DeclaredAmount", Kind::Integer, &R::DeclaredAmount).Bind2("P_DECLARED_AMOUNT"),
          F<R>("DateExpiration", Kind::DateTime, &R::DateExpiration).Bind2("P_DATE_EXPIRATION"),
          F<R>("HolderName", Kind::Text, &R::HolderName).Bind2("P_NAME_HOLDER"),
          F<R>("PhoneNumber", Kind::Text, &R::PhoneNumber).Bind2("P_PHONE_NUMBER"),
          F<R>("Email", Kind::Text, &R::Email).Bind2("P_EMAIL"),
          F<R>("NumSecurityCode", Kind::Integer, &R::NumSecurityCode),
          F<R>("SecurityCode", Kind::Text, &R::SecurityCode),
          F<R>("DateCreate", Kind::DateTime, &R::DateCreate).Bind("P_DATE_CREATE"),
          NullParam<R>("P_VC_GUID"),
      }};
  return def;
}

int CouponLimitTypeInFile(int typeVcLimitId) noexcept {
  // The mapping swaps 1 and 2 and turns 3 into 0; since 0 also stays 0, the file cannot tell an
  // original 3 from a 0.
  switch (typeVcLimitId) {
    case 1:
      return 2;
    case 2:
      return 1;
    case 3:
      return 0;
    default:
      return typeVcLimitId;
  }
}

void TCreateCouponRequest::SaveToXml(package::ItemWriter& item) const {
  // Recoded in a copy, so a record written twice gives the same text.
  TCreateCouponRequest inFile(*this);
  inFile.TypeVCLimitID = CouponLimitTypeInFile(TypeVCLimitID);
  package::WriteFields(inFile, Def(), item);
}

void TCreateCouponRequest::GenerateCoupons(DbTarget& db) {
  db::Params p;
  // Index 1 is passed directly, so this always runs GENERATE_COUPONS with the BindBoth and Bind2
  // fields, whatever the request type.
  const char* routine = package::BindFields(*this, Def(), 1, p);
  ErrorCode = ErrorCodeOf(db.CallNow(routine, p));
}

void TCreateCouponRequest::RepeatBlockCoupons(DbTarget& db) {
  db::Params p;
  // The routine is keyed by group only and run with Call, so ErrorCode is left as it was.
  p.Set("P_GROUP_COUPONS_ID", GroupId);
  db.Call("JVR_EXPORT_OUT_PACK.REPEAT_BLOCK_COUPONS", p);
}

const RecordDef<TCouponRequest>& TCouponRequest::Def() {
  using R = TCouponRequest;
  // Here the file names the client fields "ClientPetrolId" and "ClientTypePetrolId", unlike
  // "ClientId" and "ClientType" in the create request, though both fill the same members.
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.P_SET_COUPON_REQUEST", nullptr},
                                {
                                    F<R>("Id", Kind::Integer, &R::Id).Bind("P_REQUEST_ID"),
                                    F<R>("TypeVCRequestId", Kind::Integer, &R::TypeVCRequestId).Bind("P_TYPE_REQUEST"),
                                    F<R>("GroupId", Kind::Text, &R::GroupId).Bind("P_GROUP_COUPONS_ID"),
                                    F<R>("VCGuid", Kind::Text, &R::VCGuid).Bind("P_VC_GUID"),
                                    F<R>("NumSecurityCode", Kind::Integer, &R::NumSecurityCode),
                                    F<R>("SecurityCode", Kind::Text, &R::SecurityCode),
                                    F<R>("ClientPetrolId", Kind::Integer, &R::ClientId).Bind("P_CLIENT_ID"),
                                    F<R>("ClientTypePetrolId", Kind::Integer, &R::ClientType).Bind("P_CLIENT_TYPE"),
                                    F<R>("DateCreate", Kind::DateTime, &R::DateCreate).Bind("P_DATE_CREATE"),
                                }};
  return def;
}

void TCouponRequest::BlockCoupons(DbTarget& db) {
  db::Params p;
  p.Set("P_GROUP_COUPONS_ID", GroupId).Set("P_VC_GUID", VCGuid);
  ErrorCode = ErrorCodeOf(db.CallNow("JVR_EXPORT_OUT_PACK.BLOCK_COUPONS", p));
}

void TCouponRequest::PrintCoupons(DbTarget& db) {
  db::Params p;
  p.Set("P_GROUP_COUPONS_ID", GroupId).Set("P_VC_GUID", VCGuid);
  // Same parameters as BlockCoupons; only the routine differs.
  ErrorCode = ErrorCodeOf(db.CallNow("JVR_EXPORT_OUT_PACK.PRINT_COUPONS", p));
}

}  // namespace jvr::requests
