/*
 * Declares the card-level records of an export: YD and loyalty cards, purses, Mifare cards held on
 * a card or on a client, and online cards with their limits, each with its item tag and a static
 * Def listing its fields. The two card records also take the shared CardValues members, and those
 * built on TClientData inherit its client members.
 */
#pragma once

#include <string>

#include "exchange/common/records/ClientRecords.h"
#include "exchange/common/records/SharedFields.h"

namespace jvr::records {

class TCardYD : public TableRecord<TCardYD, TClientData>, public CardValues {
 public:
  static constexpr const char* kItemTag = "CARD_YD";
  TCardYD() = default;
  static const RecordDef<TCardYD>& Def();
  int Bonus_Exists = 0;
  double BonusSize = 0, Bonus_Quota = 0;
  // -1 is the value Guard::NotMinus1 is paired with for these two members in Def.
  double Max_Consumption = -1, PetrolTank = -1;
  double IsVC = 0;  // written as a short float, read as an integer
};

class TCardTqn : public TableRecord<TCardTqn, TClientData>, public CardValues {
 public:
  static constexpr const char* kItemTag = "CARD_TQN";
  TCardTqn() = default;
  static const RecordDef<TCardTqn>& Def();
  // These -1 defaults match the Def(-1) and Guard::NotMinus1 given for the same fields in Def;
  // Discont_Percent has the guard but no Def value.
  int Tqn_Type = -1;
  double Current_Bonus = -1, Max_Bonus = -1, Old_Bonus = -1, Discont_Percent = -1;
  DateTime Expiry_Date;
  double Ad_bonus = -1;
  DateTime Ad_begin_of_period;
};

class TPurse : public TableRecord<TPurse, TClientData> {
 public:
  static constexpr const char* kItemTag = "PURSE";
  TPurse() = default;
  static const RecordDef<TPurse>& Def();
  std::string Card_Number;
  int ServiceID = 0;
  double Balance = 0, BalanceQuota = 0, Quota = 0;
  int Quota_Type = 0, Quota_Kind = 0, Schema_Number = 0;
};

class TMifareOnCard : public TableRecord<TMifareOnCard, TClientData> {
 public:
  static constexpr const char* kItemTag = "MIFARE_CARD";
  TMifareOnCard() = default;
  static const RecordDef<TMifareOnCard>& Def();
  std::string Card_Number, MifCrdNum, MifCrdSerialNum, MifDays;
  int MifTimeFrom = 0, MifTimeTo = 0, MifPetrolTank = 0;
  std::string MifVehicleName, MifVehicleNumber;

 protected:
  // Forwards a code name to the TableRecord base, for records built on this one such as
  // TMifareOnClient, which reuses these members.
  explicit TMifareOnCard(const char* codeName) : TableRecord(codeName) {}
};

class TMifareOnClient : public TableRecord<TMifareOnClient, TMifareOnCard> {
 public:
  static constexpr const char* kItemTag = "MIFARE_CLN";
  TMifareOnClient() = default;
  static const RecordDef<TMifareOnClient>& Def();
};

class TOnlCard : public TableRecord<TOnlCard> {
 public:
  static constexpr const char* kItemTag = "ONL_CARDS";
  TOnlCard() = default;
  static const RecordDef<TOnlCard>& Def();
  // Maps Operation_Id 1 to 0 and 2 to 1, in the order of the two routine names Def lists; any
  // other value gives -1. Example: Operation_Id 2 gives 1, the position of
  // "JVR_EXP_UTILS.DEL_ONL_CARD".
  [[nodiscard]] int RoutineIndex() const { return Operation_Id == 1 ? 0 : Operation_Id == 2 ? 1 : -1; }
  std::string onl_client_id, Card_Number, days;
  int time_from = 0, time_to = 0, card_type = 0;
  std::string plate_num;
  int Operation_Id = 0;
};

class TOnlCardLimit : public TableRecord<TOnlCardLimit> {
 public:
  static constexpr const char* kItemTag = "ONL_CARD_LIM";
  TOnlCardLimit() = default;
  static const RecordDef<TOnlCardLimit>& Def();
  [[nodiscard]] int RoutineIndex() const { return Operation_Id == 1 ? 0 : Operation_Id == 2 ? 1 : -1; }
  std::string Card_Number;
  int limit_type = 0, service_id = 0;
  double daily_limit = 0, weekly_limit = 0, monthly_limit = 0;
  int active = 0, ind_limit = 0, Operation_Id = 0;
};

}  // namespace jvr::records
