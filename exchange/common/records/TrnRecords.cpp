/*
 * Builds the field tables that map the two transaction records and the goods-line record between
 * file item fields and database routine parameters. It also clears stored goods lines.
 * CommonTrnFields appends the owner parameters and the shared transaction fields to a table. Each
 * transaction kind's Def calls it first and then appends its own fields, so the shared entries
 * lead both tables. Every Def builds its table once in a function-local static and returns a
 * reference to it. TIbsTrn::ClearTransactions runs a separate clearing routine keyed by the line's
 * IBS139GUID.
 */
#include "exchange/common/records/TrnRecords.h"

namespace jvr::records {

using package::F;
using package::Guard;
using package::Kind;
using package::P;

namespace {

// "ID" through "Pos_Delta_Cost" and the owner parameters, shared by both transaction kinds.
template <class R>
void CommonTrnFields(RecordDef<R>& d) {
  auto& f = d.fields;
  // The P entries name only a member and a routine parameter, with no file field name, and they
  // sit ahead of every file field.
  f.push_back(P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"));
  f.push_back(P<R>(&R::OwnerEmitent, "P_JVR_EMITENT_ID_OWNER"));
  f.push_back(P<R>(&R::OwnerFilial, "P_JVR_FILIAL_NUM_OWNER"));
  f.push_back(P<R>(&R::ClientWebId, "P_CLIENT_WEB_ID"));
  // "ID" and "Type" fill ClientId and ClientType and, unlike the fields after them, carry no Bind
  // call here.
  f.push_back(F<R>("ID", Kind::Integer, &R::ClientId));
  f.push_back(F<R>("Type", Kind::Integer, &R::ClientType));
  f.push_back(F<R>("Trn_GUID", Kind::Text, &R::Trn_GUID).Bind("P_JVR_TRN_GUID"));
  f.push_back(F<R>("EmitentID", Kind::Integer, &R::EmitentID).Bind("P_EMITENT_PETROL_ID"));
  f.push_back(F<R>("FilialNum", Kind::Integer, &R::FilialNum).Bind("P_FILIAL_PETROL_ID"));
  f.push_back(F<R>("POSID", Kind::Integer, &R::POSID).Bind("P_JVR_POS_ID"));
  f.push_back(F<R>("TerminalID", Kind::Integer, &R::TerminalID).Bind("P_JVR_TERMINAL_ID"));
  f.push_back(F<R>("Card_Number", Kind::Text, &R::Card_Number).Bind("P_JVR_CARD_NUMBER"));
  f.push_back(F<R>("Date_Of", Kind::DateTime, &R::Date_Of).Bind("P_JVR_DATE_OF"));
  f.push_back(F<R>("ServiceID", Kind::Integer, &R::ServiceID).Bind("P_JVR_SERVICE_ID"));
  f.push_back(F<R>("CurrencyID", Kind::Integer, &R::CurrencyID).Bind("P_JVR_CURRENCY_ID"));
  f.push_back(F<R>("Amount", Kind::Float, &R::Amount).Bind("P_JVR_AMOUNT"));
  f.push_back(F<R>("Cost_On_POS", Kind::Float, &R::Cost_On_POS).Bind("P_JVR_COST_ON_POS"));
  f.push_back(F<R>("Cost_Client", Kind::Float, &R::Cost_Client).Bind("P_JVR_COST_CLIENT"));
  f.push_back(F<R>("Price_On_POS", Kind::Float, &R::Price_On_POS).Bind("P_JVR_PRICE_ON_POS"));
  f.push_back(F<R>("Price_Client", Kind::Float, &R::Price_Client).Bind("P_JVR_PRICE_CLIENT"));
  f.push_back(F<R>("Delta_Price", Kind::Float, &R::Delta_Price).Bind("P_JVR_DELTA_PRICE"));
  f.push_back(F<R>("Delta_Cost", Kind::Float, &R::Delta_Cost).Bind("P_JVR_DELTA_COST"));
  f.push_back(F<R>("Pos_Delta_Price", Kind::Float, &R::Pos_Delta_Price).Bind("P_JVR_POS_DELTA_PRICE"));
  f.push_back(F<R>("Pos_Delta_Cost", Kind::Float, &R::Pos_Delta_Cost).Bind("P_JVR_POS_DELTA_COST"));
}

}  // namespace

const RecordDef<TTrnYD>& TTrnYD::Def() {
  using R = TTrnYD;
  // The immediately invoked lambda runs once, on the first call, and C++ makes that static
  // initialization thread-safe; every later call returns the same table.
  static const RecordDef<R> def = [] {
    // The second routine slot is null, so only routine 0 exists. TTrnTqn names the same routine
    // and differs only in the fields appended after the common ones.
    RecordDef<R> d{{"JVR_EXP_UTILS.INFOCLIENTDATA_TRN", nullptr}, {}};
    CommonTrnFields(d);
    auto& f = d.fields;
    // Def(-1) matches the member's initial -1 in the header, the value Guard::NotMinus1 is named
    // for; Odometr and RfidNum below carry the same guard without a Def.
    f.push_back(
        F<R>("Schema_Number", Kind::Integer, &R::Schema_Number).Def(-1).Bind("P_JVR_SCHEMA_NUMBER", Guard::NotMinus1));
    // Trn_Number lives in TrnFields but is appended per kind: after Schema_Number here and first
    // in TTrnTqn, so its position differs between the two tables.
    f.push_back(F<R>("Trn_Number", Kind::Integer, &R::Trn_Number).Bind("P_JVR_TRN_NUMBER"));
    f.push_back(F<R>("AccTrnComment", Kind::Text, &R::AccTrnComment).Def().Bind("P_JVR_ACC_TRN_COMMENT"));
    f.push_back(F<R>("Odometr", Kind::ShortFloat, &R::Odometr).Bind("P_ODOMETR", Guard::NotMinus1));
    f.push_back(F<R>("RfidNum", Kind::ShortFloat, &R::RfidNum).Bind("P_RFID_NUM", Guard::NotMinus1));
    return d;
  }();
  return def;
}

const RecordDef<TTrnTqn>& TTrnTqn::Def() {
  using R = TTrnTqn;
  static const RecordDef<R> def = [] {
    RecordDef<R> d{{"JVR_EXP_UTILS.INFOCLIENTDATA_TRN", nullptr}, {}};
    CommonTrnFields(d);
    auto& f = d.fields;
    f.push_back(F<R>("Trn_Number", Kind::Integer, &R::Trn_Number).Bind("P_JVR_TRN_NUMBER"));
    f.push_back(F<R>("Discount_Value", Kind::Float, &R::Discount_Value).Bind("P_JVR_DISCOUNT_VALUE"));
    f.push_back(
        F<R>("Discount_Type", Kind::Integer, &R::Discount_Type).Def(-1).Bind("P_JVR_DISCOUNT_TYPE", Guard::NotMinus1));
    f.push_back(F<R>("Trn_Bonus", Kind::Float, &R::Trn_Bonus).Def(-1).Bind("P_JVR_TRN_BONUS", Guard::NotMinus1));
    f.push_back(
        F<R>("Current_Bonus", Kind::Float, &R::Current_Bonus).Def(-1).Bind("P_JVR_CURRENT_BONUS", Guard::NotMinus1));
    return d;
  }();
  return def;
}

const RecordDef<TIbsTrn>& TIbsTrn::Def() {
  using R = TIbsTrn;
  // With no shared part, the table is one braced initializer; like the others it is built on the
  // first call and then reused.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.ADD_IBS", nullptr},
                                {
                                    F<R>("IBSGUID", Kind::Text, &R::IBSGUID).Bind("P_IBS_QUID"),
                                    F<R>("IBS139GUID", Kind::Text, &R::IBS139GUID).Bind("P_GUID_139"),
                                    F<R>("IBSGdsCode", Kind::Text, &R::IBSGdsCode).Bind("P_GDSCODE"),
                                    F<R>("IBSGdsName", Kind::Text, &R::IBSGdsName).Bind("P_GDSNAME"),
                                    F<R>("IBSAmount", Kind::Float, &R::IBSAmount).Bind("P_AMOUNT"),
                                    F<R>("IBSPrice", Kind::Float, &R::IBSPrice).Bind("P_PRICE"),
                                }};
  return def;
}

void TIbsTrn::ClearTransactions(package::DbTarget& db) {
  db::Params params;
  // The key sent is IBS139GUID; the line's own IBSGUID is not passed, and no other parameter is
  // set.
  params.Set("P_TRN_QUID", IBS139GUID);
  db.Call("JVR_EXP_UTILS.IBS_CLEAR", params);
}

}  // namespace jvr::records
