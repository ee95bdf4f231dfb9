/*
 * Declares, for each payment and card-limit request, which member goes to which parameter of its
 * routine in JVR_EXPORT_OUT_PACK. Each Def builds its table in a function-local static on its
 * first call and returns that same object on every later call. Recharge and debit requests share
 * one field list and differ only in the routine and the parameter that takes Id. The online-limit
 * request also overrides BuildCall. It lets the base class fill the parameters first, then adds
 * P_LIMIT_TYPE, recoded from the web's value.
 */
#include "exchange/common/requests/PaymentRequests.h"

namespace jvr::requests {

using package::F;
using package::Kind;

namespace {

// The field list shared by recharge and debit requests, typed as FieldDef<R> for the record being
// described but pointing at TRechargeRequest's members; idParam is the only part that differs,
// e.g. "P_DR_REQUEST_ID" for a recharge and "P_DD_REQUEST_ID" for a debit.
template <class R>
std::vector<package::FieldDef<R>> PaymentFields(const char* idParam) {
  using B = TRechargeRequest;
  return {
      F<R>("Id", Kind::Integer, &B::Id).Bind(idParam),
      F<R>("ClientId", Kind::Integer, &B::ClientId).Bind("P_CLIENT_ID"),
      F<R>("ClientType", Kind::Integer, &B::ClientType).Bind("P_CLIENT_TYPE"),
      F<R>("CardNumber", Kind::Text, &B::CardNumber).Bind("P_CARD_NUMBER"),
      F<R>("Amount", Kind::Float, &B::Amount).Bind("P_AMOUNT"),
      F<R>("ServiceId", Kind::Integer, &B::ServiceId).Bind("P_SERVICE_ID"),
      F<R>("DateCreate", Kind::DateTime, &B::DateCreate).Bind("P_DATE_OF"),
  };
}

}  // namespace

const RecordDef<TRechargeRequest>& TRechargeRequest::Def() {
  // Initialised once, on the first call, with the thread-safe static initialisation the language
  // guarantees; every caller then shares this one table for the rest of the program.
  static const RecordDef<TRechargeRequest> def{{"JVR_EXPORT_OUT_PACK.P_SET_DR_REQUEST", nullptr},
                                               PaymentFields<TRechargeRequest>("P_DR_REQUEST_ID")};
  return def;
}

const RecordDef<TDebitRequest>& TDebitRequest::Def() {
  // The debit's table reuses the recharge's seven fields unchanged and only points them at the DD
  // routine, so a field added to PaymentFields reaches both requests.
  static const RecordDef<TDebitRequest> def{{"JVR_EXPORT_OUT_PACK.P_SET_DD_REQUEST", nullptr},
                                            PaymentFields<TDebitRequest>("P_DD_REQUEST_ID")};
  return def;
}

const RecordDef<TChangeLimitRequest>& TChangeLimitRequest::Def() {
  using R = TChangeLimitRequest;
  // Listed inline rather than through PaymentFields: this record derives from RequestRecord, not
  // TRechargeRequest, and adds DateBegin and the four current-limit fields after the seven shared
  // ones.
  static const RecordDef<R> def{
      {"JVR_EXPORT_OUT_PACK.P_SET_OIL_REQUEST", nullptr},
      {
          F<R>("Id", Kind::Integer, &R::Id).Bind("P_OIL_REQUEST_ID"),
          F<R>("ClientId", Kind::Integer, &R::ClientId).Bind("P_CLIENT_ID"),
          F<R>("ClientType", Kind::Integer, &R::ClientType).Bind("P_CLIENT_TYPE"),
          F<R>("CardNumber", Kind::Text, &R::CardNumber).Bind("P_CARD_NUMBER"),
          F<R>("Amount", Kind::Float, &R::Amount).Bind("P_AMOUNT"),
          F<R>("ServiceId", Kind::Integer, &R::ServiceId).Bind("P_SERVICE_ID"),
          F<R>("DateCreate", Kind::DateTime, &R::DateCreate).Bind("P_DATE_OF"),
          F<R>("DateBegin", Kind::DateTime, &R::DateBegin).Bind("P_DATE_BEGIN"),
          F<R>("CurrentLimitType", Kind::Integer, &R::CurrentLimitType).Bind("P_CURRENT_TYPE"),
          F<R>("CurrentLimitKind", Kind::Integer, &R::CurrentLimitKind).Bind("P_CURRENT_KIND"),
          F<R>("CurrentLimitAmount", Kind::Float, &R::CurrentLimitAmount).Bind("P_CURRENT_LIMIT"),
          F<R>("CurrentLimitService", Kind::Text, &R::CurrentLimitService).Bind("P_CURRENT_SERVICES"),
      }};
  return def;
}

const RecordDef<TOnlineLimitCardRequest>& TOnlineLimitCardRequest::Def() {
  using R = TOnlineLimitCardRequest;
  // LimitType is the only field here with no Bind, so the table itself leaves P_LIMIT_TYPE out and
  // BuildCall below supplies it.
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.P_SET_ONL_LIMIT_CARD_REQUEST", nullptr},
                                {
                                    F<R>("Id", Kind::Integer, &R::Id).Bind("P_REQUEST_ID"),
                                    F<R>("ClientId", Kind::Integer, &R::ClientId).Bind("P_CLIENT_ID"),
                                    F<R>("ClientType", Kind::Integer, &R::ClientType).Bind("P_CLIENT_TYPE"),
                                    F<R>("CardNumber", Kind::Text, &R::CardNumber).Bind("P_CARD_NUMBER"),
                                    F<R>("DailyLimit", Kind::Float, &R::DailyLimit).Bind("P_DAILY_LIMIT"),
                                    F<R>("WeeklyLimit", Kind::Float, &R::WeeklyLimit).Bind("P_WEEKLY_LIMIT"),
                                    F<R>("MonthlyLimit", Kind::Float, &R::MonthlyLimit).Bind("P_MONTHLY_LIMIT"),
                                    // Written as a float, read as an integer; bound recoded (BuildCall).
                                    F<R>("LimitType", Kind::Float, &R::LimitType).ReadAs(Kind::Integer),
                                    F<R>("ServiceId", Kind::Integer, &R::ServiceId).Bind("P_SERVICE_ID"),
                                    F<R>("DateCreate", Kind::DateTime, &R::DateCreate).Bind("P_DATE_OF"),
                                    F<R>("IsIndLimit", Kind::Integer, &R::IsIndLimit).Bind("P_IS_IND_LIMIT"),
                                }};
  return def;
}

// Returns an empty optional rather than guessing a code, so the caller can bind NULL. For example,
// web value 3 takes case 3 and gives 2, while 0 or 4 fall to default.
std::optional<int> YdLimitType(int webLimitType) noexcept {
  switch (webLimitType) {
    case 1:
      return 1;
    case 2:
      return 0;
    case 3:
      return 2;
    default:
      return std::nullopt;
  }
}

// Returns the routine name from TableRecord::BuildCall unchanged and only adds one parameter after
// the base has filled params. For example, LimitType 2 binds P_LIMIT_TYPE as 0, and the default
// LimitType 0 binds it as NULL.
const char* TOnlineLimitCardRequest::BuildCall(db::Params& params) const {
  const char* routine = TableRecord::BuildCall(params);
  if (const auto yd = YdLimitType(LimitType))
    params.Set("P_LIMIT_TYPE", *yd);
  else
    params.SetNull("P_LIMIT_TYPE");
  return routine;
}

}  // namespace jvr::requests
