/*
 * Builds, once each, the static definitions of the card records: for every record the database
 * routine (or update and delete pair) it goes to, and an ordered list of entries, each tying an
 * XML element name, a value kind and a member, most of them also a routine parameter.
 * Parameter-only entries (P) carry values no element holds, such as the owner's or client's web
 * id, and Zero entries name a parameter with no member behind it. YD and loyalty cards share the
 * CardFields entries and one routine; both Mifare records share the eight entries MifareFields
 * appends.
 */
#include "exchange/common/records/CardRecords.h"

namespace jvr::records {

using package::F;
using package::Guard;
using package::Kind;
using package::P;
using package::Zero;

// The static local is built on the first call and returned afterwards; C++ makes that first
// initialisation thread-safe.
const RecordDef<TCardYD>& TCardYD::Def() {
  using R = TCardYD;
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.INFOCLIENTDATA_CARD", nullptr},
      Fields<R>(CardFields<R>(),
                {
                    F<R>("Bonus_Exists", Kind::Integer, &R::Bonus_Exists).Bind("P_JVR_BONUS_EXISTS"),
                    F<R>("BonusSize", Kind::Float, &R::BonusSize).Bind("P_JVR_BONUS_SIZE"),
                    F<R>("Bonus_Quota", Kind::Float, &R::Bonus_Quota).Bind("P_JVR_BONUS_QUOTA"),
                    F<R>("Max_Consumption", Kind::ShortFloat, &R::Max_Consumption)
                        .Bind("P_MAX_CONSUMPTION", Guard::NotMinus1),
                    F<R>("PetrolTank", Kind::ShortFloat, &R::PetrolTank).Bind("P_PETROLTANK", Guard::NotMinus1),
                    F<R>("IsVC", Kind::ShortFloat, &R::IsVC).ReadAs(Kind::Integer).Strict().Bind("P_IS_VC_CARD"),
                })};
  return def;
}

// Uses the same routine as TCardYD, so the four YD-only parameters are named through Zero entries;
// the loyalty fields follow with Def(-1) or Def(0) values matching the member initialisers and the
// NotMinus1 or NotZero guards on the same values.
const RecordDef<TCardTqn>& TCardTqn::Def() {
  using R = TCardTqn;
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.INFOCLIENTDATA_CARD", nullptr},
      Fields<R>(
          CardFields<R>(),
          {
              Zero<R>("P_JVR_BONUS_EXISTS"),
              Zero<R>("P_JVR_BONUS_SIZE"),
              Zero<R>("P_JVR_BONUS_QUOTA"),
              Zero<R>("P_IS_VC_CARD"),
              F<R>("Tqn_Type", Kind::Integer, &R::Tqn_Type).Def(-1).Bind("P_JVR_TQN_TYPES_ID", Guard::NotMinus1),
              F<R>("Current_Bonus", Kind::Float, &R::Current_Bonus)
                  .Def(-1)
                  .Bind("P_JVR_CURRENT_BONUS", Guard::NotMinus1),
              F<R>("Max_Bonus", Kind::Float, &R::Max_Bonus).Def(-1).Bind("P_JVR_MAX_BONUS", Guard::NotMinus1),
              F<R>("Old_Bonus", Kind::Float, &R::Old_Bonus).Def(-1).Bind("P_JVR_OLD_BONUS", Guard::NotMinus1),
              F<R>("Discont_Percent", Kind::ShortFloat, &R::Discont_Percent)
                  .Bind("P_JVR_DISCONT_PERCENT", Guard::NotMinus1),
              F<R>("Expiry_Date", Kind::DateTime, &R::Expiry_Date).Def(0).Bind("P_JVR_EXPIRY_DATE", Guard::NotZero),
              F<R>("Ad_bonus", Kind::Float, &R::Ad_bonus).Def(-1).Bind("P_AD_BONUS", Guard::NotMinus1),
              F<R>("Ad_begin_of_period", Kind::DateTime, &R::Ad_begin_of_period)
                  .Def(0)
                  .Bind("P_AD_BEGIN_OF_PERIOD", Guard::NotZero),
          })};
  return def;
}

const RecordDef<TPurse>& TPurse::Def() {
  using R = TPurse;
  // The owner's emitent web id is a parameter only, and ID and Type are read from the element
  // without being bound to any parameter.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.INFOCLIENTDATA_PURSE", nullptr},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
                                    F<R>("ID", Kind::Integer, &R::ClientId),
                                    F<R>("Type", Kind::Integer, &R::ClientType),
                                    F<R>("Card_Number", Kind::Text, &R::Card_Number).Bind("P_JVR_CARD_NUM"),
                                    F<R>("ServiceID", Kind::Integer, &R::ServiceID).Bind("P_JVR_SERVICE_PETROL_ID"),
                                    F<R>("Balance", Kind::Float, &R::Balance).Bind("P_JVR_BALANCE"),
                                    F<R>("BalanceQuota", Kind::Float, &R::BalanceQuota).Bind("P_JVR_BALANCE_QUOTA"),
                                    F<R>("Quota", Kind::Float, &R::Quota).Bind("P_JVR_QUOTA"),
                                    F<R>("Quota_Type", Kind::Integer, &R::Quota_Type).Bind("P_JVR_QUOTA_TYPE"),
                                    F<R>("Quota_Kind", Kind::Integer, &R::Quota_Kind).Bind("P_JVR_QUOTA_KIND"),
                                    F<R>("Schema_Number", Kind::Integer, &R::Schema_Number).Bind("P_JVR_SCHEMA_NUMBER"),
                                }};
  return def;
}

namespace {
// Appends the Mifare entries after a record's own leading entries, so both Mifare records list
// them in the same order and with the same parameter names.
template <class R>
void MifareFields(RecordDef<R>& def) {
  using package::F;
  def.fields.push_back(F<R>("MifCrdNum", Kind::Text, &R::MifCrdNum).Bind("P_MIFARE_CARD_NUM"));
  def.fields.push_back(F<R>("MifCrdSerialNum", Kind::Text, &R::MifCrdSerialNum).Bind("P_MIFARE_SERIAL_NUM"));
  def.fields.push_back(F<R>("MifDays", Kind::Text, &R::MifDays).Bind("P_MIFARE_DAYS"));
  def.fields.push_back(F<R>("MifTimeFrom", Kind::Integer, &R::MifTimeFrom).Bind("P_MIFARE_TIME_FROM"));
  def.fields.push_back(F<R>("MifTimeTo", Kind::Integer, &R::MifTimeTo).Bind("P_MIFARE_TIME_TO"));
  // MifPetrolTank is an integer here while TCardYD's PetrolTank is a short float, though each
  // binds a parameter named P_PETROLTANK in its own routine.
  def.fields.push_back(F<R>("MifPetrolTank", Kind::Integer, &R::MifPetrolTank).Bind("P_PETROLTANK"));
  def.fields.push_back(F<R>("MifVehicleName", Kind::Text, &R::MifVehicleName).Bind("P_VEHICLE_NAME"));
  def.fields.push_back(F<R>("MifVehicleNumber", Kind::Text, &R::MifVehicleNumber).Bind("P_VEHICLE_NUMBER"));
}
}  // namespace

const RecordDef<TMifareOnCard>& TMifareOnCard::Def() {
  using R = TMifareOnCard;
  // Built in a lambda because MifareFields has to push entries onto an already constructed
  // RecordDef; the static still runs it only once.
  static const RecordDef<R> def = [] {
    RecordDef<R> d{{"JVR_EXP_UTILS.INFOCLIENTDATA_MIFARE", nullptr},
                   {
                       F<R>("ID", Kind::Integer, &R::ClientId),
                       F<R>("Type", Kind::Integer, &R::ClientType),
                       F<R>("Card_Number", Kind::Text, &R::Card_Number).Bind("P_JVR_CARD_NUM"),
                   }};
    MifareFields(d);
    return d;
  }();
  return def;
}

const RecordDef<TMifareOnClient>& TMifareOnClient::Def() {
  using R = TMifareOnClient;
  static const RecordDef<R> def = [] {
    // Unlike TMifareOnCard this starts with the client's web id as a parameter and has no
    // Card_Number entry, although it inherits that member.
    RecordDef<R> d{{"JVR_EXP_UTILS.INFOCLIENTDATA_CLIENT_MIFARE", nullptr},
                   {
                       P<R>(&R::ClientWebId, "P_CLIENT_WEB_ID"),
                       F<R>("ID", Kind::Integer, &R::ClientId),
                       F<R>("Type", Kind::Integer, &R::ClientType),
                   }};
    MifareFields(d);
    return d;
  }();
  return def;
}

const RecordDef<TOnlCard>& TOnlCard::Def() {
  using R = TOnlCard;
  // Two routines, update then delete; Card_Number uses BindBoth while the other bound fields use
  // Bind, and Operation_Id is read but bound to nothing, RoutineIndex mapping it to 0 or 1.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.UPD_ONL_CARD", "JVR_EXP_UTILS.DEL_ONL_CARD"},
                                {
                                    F<R>("onl_client_id", Kind::Text, &R::onl_client_id).Bind("P_ONL_CLIENT_ID"),
                                    F<R>("Card_Number", Kind::Text, &R::Card_Number).BindBoth("P_CARD_NUM"),
                                    F<R>("days", Kind::Text, &R::days).Bind("P_DAYS_SCHEDULE"),
                                    F<R>("time_from", Kind::Integer, &R::time_from).Bind("P_TIME_FROM"),
                                    F<R>("time_to", Kind::Integer, &R::time_to).Bind("P_TIME_TO"),
                                    F<R>("card_type", Kind::Integer, &R::card_type).Bind("P_CARD_TYPE"),
                                    F<R>("plate_num", Kind::Text, &R::plate_num).Bind("P_PLATE_NUM"),
                                    F<R>("Operation_Id", Kind::Integer, &R::Operation_Id),
                                }};
  return def;
}

const RecordDef<TOnlCardLimit>& TOnlCardLimit::Def() {
  using R = TOnlCardLimit;
  // Card_Number, limit_type and service_id use BindBoth; the three limits and two flags use Bind
  // only, and Operation_Id is read without a binding.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.UPD_ONL_CARD_LIMIT", "JVR_EXP_UTILS.DEL_ONL_CARD_LIMIT"},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
                                    F<R>("Card_Number", Kind::Text, &R::Card_Number).BindBoth("P_CARD_NUM"),
                                    F<R>("limit_type", Kind::Integer, &R::limit_type).BindBoth("P_LIMIT_TYPE_ID"),
                                    F<R>("service_id", Kind::Integer, &R::service_id).BindBoth("P_SERVICE_PETROL_ID"),
                                    F<R>("daily_limit", Kind::Float, &R::daily_limit).Bind("P_DAILY_LIMIT"),
                                    F<R>("weekly_limit", Kind::Float, &R::weekly_limit).Bind("P_WEEKLY_LIMIT"),
                                    F<R>("monthly_limit", Kind::Float, &R::monthly_limit).Bind("P_MONTHLY_LIMIT"),
                                    F<R>("active", Kind::Integer, &R::active).Bind("P_ACTIVE"),
                                    F<R>("ind_limit", Kind::Integer, &R::ind_limit).Bind("P_IS_IND_LIMIT"),
                                    F<R>("Operation_Id", Kind::Integer, &R::Operation_Id),
                                }};
  return def;
}

}  // namespace jvr::records
