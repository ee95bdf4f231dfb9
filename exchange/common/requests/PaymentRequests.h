#pragma once

#include <optional>
#include <string>

#include "exchange/common/requests/RequestRecord.h"

namespace jvr::requests {

// A client asks to recharge a card's purse.
class TRechargeRequest : public TableRecord<TRechargeRequest, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "RECHARGE";
  TRechargeRequest() = default;
  static const RecordDef<TRechargeRequest>& Def();
  int Id = 0, ClientId = 0, ClientType = 0;
  std::string CardNumber;
  double Amount = 0;
  int ServiceId = 0;
  DateTime DateCreate;

 protected:
  explicit TRechargeRequest(const char* codeName) : TableRecord(codeName) {}
};

// A client asks to debit a card's purse: the recharge request's elements, stored as a debit.
class TDebitRequest : public TableRecord<TDebitRequest, TRechargeRequest> {
 public:
  static constexpr const char* kItemTag = "DEBIT";
  TDebitRequest() = default;
  static const RecordDef<TDebitRequest>& Def();
};

// A client asks to change a card's limit.
class TChangeLimitRequest : public TableRecord<TChangeLimitRequest, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "CHANGE_LIMIT";
  TChangeLimitRequest() = default;
  static const RecordDef<TChangeLimitRequest>& Def();
  int Id = 0, ClientId = 0, ClientType = 0;
  std::string CardNumber;
  double Amount = 0;
  int ServiceId = 0;
  DateTime DateCreate, DateBegin;
  int CurrentLimitType = 0, CurrentLimitKind = 0;
  double CurrentLimitAmount = 0;
  std::string CurrentLimitService;
};

// A client asks to change a card's online limits.
class TOnlineLimitCardRequest : public TableRecord<TOnlineLimitCardRequest, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "CHANGE_CARD_ONLINE_LIMIT";
  TOnlineLimitCardRequest() = default;
  static const RecordDef<TOnlineLimitCardRequest>& Def();
  [[nodiscard]] const char* BuildCall(db::Params& params) const override;

  int Id = 0, ClientId = 0, ClientType = 0;
  std::string CardNumber;
  double DailyLimit = 0, WeeklyLimit = 0, MonthlyLimit = 0;
  int LimitType = 0;  // the web side's combined value 1-3
  int ServiceId = 0;
  DateTime DateCreate;
  int IsIndLimit = 0;
};

// The YD limit type of the web side's "LimitType": 1 gives 1, 2 gives 0, 3 gives 2; nothing for
// any other value (bound as NULL).
[[nodiscard]] std::optional<int> YdLimitType(int webLimitType) noexcept;

}  // namespace jvr::requests
