/*
 * Declares the two transaction records and the goods-line record TIbsTrn. The transaction records
 * join the shared members of TrnFields with members of their own kind. Each record exposes an item
 * tag and a static Def that returns its field table.
 */
#pragma once

#include <string>

#include "exchange/common/records/ClientRecords.h"

namespace jvr::records {

// The fields that both kinds of transaction share, "ID" through "Pos_Delta_Cost".
struct TrnFields {
  std::string Trn_GUID;
  int EmitentID = 0, FilialNum = 0, POSID = 0, TerminalID = 0;
  std::string Card_Number;
  DateTime Date_Of;
  int ServiceID = 0, CurrencyID = 0;
  double Amount = 0, Cost_On_POS = 0, Cost_Client = 0, Price_On_POS = 0, Price_Client = 0;
  double Delta_Price = 0, Delta_Cost = 0, Pos_Delta_Price = 0, Pos_Delta_Cost = 0;
  // Shared here, yet each kind's Def binds it on its own rather than through the common field
  // list.
  int Trn_Number = 0;
};

class TTrnYD : public TableRecord<TTrnYD, TClientData>, public TrnFields {
 public:
  static constexpr const char* kItemTag = "TRN_YD";
  TTrnYD() = default;
  static const RecordDef<TTrnYD>& Def();
  // This -1, like the other -1 members below, pairs with the Guard::NotMinus1 bindings in the
  // .cpp.
  int Schema_Number = -1;
  std::string AccTrnComment;
  double Odometr = -1, RfidNum = -1;
};

class TTrnTqn : public TableRecord<TTrnTqn, TClientData>, public TrnFields {
 public:
  static constexpr const char* kItemTag = "TRN_TQN";
  TTrnTqn() = default;
  static const RecordDef<TTrnTqn>& Def();
  double Discount_Value = 0;
  int Discount_Type = -1;
  double Trn_Bonus = -1, Current_Bonus = -1;
};

// One goods line of a transaction.
class TIbsTrn : public TableRecord<TIbsTrn> {
 public:
  static constexpr const char* kItemTag = "IBS_TRN";
  TIbsTrn() = default;
  static const RecordDef<TIbsTrn>& Def();
  // Only the exact text "to_remove" gives -1, which selects no routine. Every other IBSGUID, empty
  // included, gives routine 0, which is ADD_IBS.
  [[nodiscard]] int RoutineIndex() const { return IBSGUID == "to_remove" ? -1 : 0; }
  // Removes the stored lines of this line's transaction (IBS139GUID).
  virtual void ClearTransactions(package::DbTarget& db);

  std::string IBSGUID, IBS139GUID, IBSGdsCode, IBSGdsName;
  double IBSAmount = 0, IBSPrice = 0;
};

}  // namespace jvr::records
