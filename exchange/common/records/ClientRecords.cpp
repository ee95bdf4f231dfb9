/*
 * Builds the static definitions of the client-level records and adds two steps for new clients.
 * Each definition pairs a database routine with ordered entries tying XML element names, value
 * kinds and members to routine parameters, plus P entries for values set in code, such as web ids
 * and login settings. TNewClient reads its phone only for client types 3 and 4, and
 * SetLoginSettings sets its three login values from the caller's options and the client's type and
 * transaction count.
 */
#include "exchange/common/records/ClientRecords.h"

namespace jvr::records {

using package::F;
using package::Guard;
using package::Kind;
using package::P;

const RecordDef<TNewClient>& TNewClient::Def() {
  using R = TNewClient;
  // TrnCount is read but bound to nothing; it only feeds SetLoginSettings, which also sets the
  // last three parameter-only values.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.CLIENTLIST_UPDATE", nullptr},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_ID_WEB"),
                                    F<R>("ID", Kind::Integer, &R::ClientId).Bind("P_JVR_ID"),
                                    F<R>("Type", Kind::Integer, &R::ClientType).Bind("P_JVR_TYPE"),
                                    F<R>("Name", Kind::Text, &R::Name).Bind("P_JVR_NAME"),
                                    F<R>("RptName", Kind::Text, &R::RptName).Bind("P_NAME_FOR_REPORT"),
                                    F<R>("EMail", Kind::Text, &R::EMail).Bind("P_JVR_EMAIL"),
                                    F<R>("InBL", Kind::Integer, &R::InBL).Bind("P_JVR_INBL"),
                                    F<R>("MaxCrdNum", Kind::Text, &R::MaxCrdNum).Bind("P_GRAPH_NUM_CARD"),
                                    F<R>("SLALFlag", Kind::Integer, &R::SLALFlag).Bind("P_SL_AL_DEBTOR_SIGN"),
                                    F<R>("SLINFlag", Kind::Integer, &R::SLINFlag).Bind("P_SL_IN_DEBTOR_SIGN"),
                                    F<R>("MLALFlag", Kind::Integer, &R::MLALFlag).Bind("P_ML_AL_DEBTOR_SIGN"),
                                    F<R>("MLINFlag", Kind::Integer, &R::MLINFlag).Bind("P_ML_IN_DEBTOR_SIGN"),
                                    // Read by LoadFromXml, for the client types that carry it.
                                    F<R>("Phone", Kind::Text, &R::Phone).NotRead().Bind("P_JVR_PHONE"),
                                    F<R>("TrnCount", Kind::Integer, &R::TrnCount),
                                    P<R>(&R::GenerateLogin, "P_GENERATE_LOGIN"),
                                    P<R>(&R::CardOrEmail, "P_CARD_OR_EMAIL"),
                                    P<R>(&R::PasswordIsCard, "P_PASSWORD_NUM_CRD"),
                                }};
  return def;
}

void TNewClient::LoadFromXml(const pugi::xml_node& item) {
  // The base reads every entry except Phone; Phone is then cleared so a value from an earlier load
  // does not stay for a type that carries none.
  TableRecord::LoadFromXml(item);
  Phone.clear();
  // The Phone element is read only for client types 3 and 4; any other type keeps Phone empty.
  if (ClientType != 3 && ClientType != 4) return;
  // Built once, from the same name, kind and member as the Def entry but without NotRead or a
  // binding.
  static const auto phone = F<TNewClient>("Phone", Kind::Text, &TNewClient::Phone);
  // A missing Phone element is passed to ReadField as a null pointer rather than an empty node.
  const pugi::xml_node element = item.child("Phone");
  package::ReadField(*this, phone, CodeName(), element ? &element : nullptr);
}

void TNewClient::SetLoginSettings(bool generateLogin, bool checkTrnExists, bool cardGrNumToLoginFirm,
                                  bool generateLoginForFirm, int passwordIsLogin, bool cardGrNumToLogin) {
  // With checkTrnExists set, a login is generated only for a client with transactions (TrnCount
  // nonzero); without it, the generate flags decide alone.
  const bool hasTransactions = TrnCount != 0;
  const bool personLogin = generateLogin && (!checkTrnExists || hasTransactions);
  const bool firmLogin = generateLoginForFirm && (!checkTrnExists || hasTransactions);
  // Odd client types (such as 1 and 3) take the firm settings and even ones (such as 2 and 4) the
  // person settings.
  if (ClientType % 2 != 0) {
    GenerateLogin = firmLogin ? 1 : 0;
    CardOrEmail = cardGrNumToLoginFirm ? 1 : 0;
    // A firm's password is never set to the card number.
    PasswordIsCard = 0;
  } else {
    GenerateLogin = personLogin ? 1 : 0;
    CardOrEmail = cardGrNumToLogin ? 1 : 0;
    // Example: type 2 with generateLogin and checkTrnExists set and TrnCount 0 gives GenerateLogin
    // 0, so PasswordIsCard is 0 even with cardGrNumToLogin set and passwordIsLogin 1; with
    // TrnCount 4 both become 1, and CardOrEmail is 1 either way.
    PasswordIsCard = personLogin && cardGrNumToLogin && passwordIsLogin == 1 ? 1 : 0;
  }
}

const RecordDef<TClientForDataFile>& TClientForDataFile::Def() {
  using R = TClientForDataFile;
  // Most optional fields here carry Def() or Def(0); MaxCrdNum is read but bound to no parameter,
  // and the two dates use Def(0) with Guard::NotZero, as the loyalty card dates do.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.CLIENTDATA_UPDATE", nullptr},
      {
          P<R>(&R::OwnerEmitentWebId, "P_EMITENT_ID_WEB"),
          F<R>("ID", Kind::Integer, &R::ClientId).Bind("P_JVR_CLIENT_ID"),
          F<R>("Type", Kind::Integer, &R::ClientType).Bind("P_JVR_CLIENT_TYPE"),
          F<R>("Name", Kind::Text, &R::Name).Bind("P_JVR_CLIENT_NAME"),
          F<R>("RptName", Kind::Text, &R::RptName).Def().Bind("P_NAME_FOR_REPORT"),
          F<R>("EMail", Kind::Text, &R::EMail).Def().Bind("P_JVR_CLIENT_MAIL"),
          F<R>("InBL", Kind::Integer, &R::InBL).Bind("P_JVR_CLIENT_INBL"),
          F<R>("MaxCrdNum", Kind::Text, &R::MaxCrdNum).Def(),
          F<R>("SLALFlag", Kind::Integer, &R::SLALFlag).Bind("P_SL_AL_DEBTOR_SIGN"),
          F<R>("SLINFlag", Kind::Integer, &R::SLINFlag).Bind("P_SL_IN_DEBTOR_SIGN"),
          F<R>("MLALFlag", Kind::Integer, &R::MLALFlag).Bind("P_ML_AL_DEBTOR_SIGN"),
          F<R>("MLINFlag", Kind::Integer, &R::MLINFlag).Bind("P_ML_IN_DEBTOR_SIGN"),
          F<R>("OnlClientId", Kind::Text, &R::OnlClientId).Def().Bind("P_ONL_CLIENT_ID"),
          F<R>("Phone", Kind::Text, &R::Phone).Def().Bind("P_JVR_CLIENT_PHONE"),
          F<R>("WLALFlag", Kind::Integer, &R::WLALFlag).Def(0).Bind("P_WL_AL_DEBTOR_SIGN"),
          F<R>("WLINFlag", Kind::Integer, &R::WLINFlag).Def(0).Bind("P_WL_IN_DEBTOR_SIGN"),
          F<R>("INN", Kind::Text, &R::INN).Def().Bind("P_INN"),
          F<R>("KPP", Kind::Text, &R::KPP).Def().Bind("P_KPP"),
          F<R>("Address", Kind::Text, &R::Address).Def().Bind("P_ADDRESS"),
          F<R>("FactAddress", Kind::Text, &R::FactAddress).Def().Bind("P_FACT_ADDRESS"),
          F<R>("Account", Kind::Text, &R::Account).Def().Bind("P_ACCOUNT"),
          F<R>("BankName", Kind::Text, &R::BankName).Def().Bind("P_BANK_NAME"),
          F<R>("CorrAccount", Kind::Text, &R::CorrAccount).Def().Bind("P_CORR_ACCOUNT"),
          F<R>("BIK", Kind::Text, &R::BIK).Def().Bind("P_BIK"),
          F<R>("Fax", Kind::Text, &R::Fax).Def().Bind("P_FAX"),
          F<R>("ConsigneeID", Kind::Integer, &R::ConsigneeID).Bind("P_CONSIGNEE_PETROL_ID"),
          F<R>("BuyerFirmID", Kind::Integer, &R::BuyerFirmID).Bind("P_PAYER_FIRM_PETROL_ID"),
          F<R>("ContractDate", Kind::DateTime, &R::ContractDate).Def(0).Bind("P_CONTRACT_DATE", Guard::NotZero),
          F<R>("ContractNum", Kind::Text, &R::ContractNum).Def().Bind("P_CONTRACT_NUM"),
          F<R>("DirectorFIO", Kind::Text, &R::DirectorFIO).Def().Bind("P_DIRECTOR_FIO"),
          F<R>("DirectorPost", Kind::Text, &R::DirectorPost).Def().Bind("P_DIRECTOR_POST"),
          F<R>("ControllerFIO", Kind::Text, &R::ControllerFIO).Def().Bind("P_CONTROLLER_FIO"),
          F<R>("WarrantNum", Kind::Text, &R::WarrantNum).Def().Bind("P_WARRANT_NUMBER"),
          F<R>("WarrantDate", Kind::DateTime, &R::WarrantDate).Def(0).Bind("P_WARRANT_DATE", Guard::NotZero),
          F<R>("ManagerEmail", Kind::Text, &R::ManagerEmail).Def().Bind("P_MANAGER_EMAIL"),
          F<R>("ClientTarif", Kind::Integer, &R::ClientTarif).Bind("P_CLIENT_TARIF_ID"),
      }};
  return def;
}

const RecordDef<THolder>& THolder::Def() {
  using R = THolder;
  // ID and Type are read without a binding; the holder's client reaches the routine only as the
  // web id parameter.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.INFOCLIENTDATA_HOLDER", nullptr},
                                {
                                    F<R>("ID", Kind::Integer, &R::ClientId),
                                    F<R>("Type", Kind::Integer, &R::ClientType),
                                    F<R>("HolderName", Kind::Text, &R::HolderName).Bind("P_JVR_HOLDER_NAME"),
                                    P<R>(&R::ClientWebId, "P_CLIENT_WEB_ID"),
                                }};
  return def;
}

const RecordDef<TAdClientParams>& TAdClientParams::Def() {
  using R = TAdClientParams;
  // Ad_birth is the only Kind::Date entry, bound with Guard::NotZero and AsDate; ID and Type again
  // are read only, the client going as its web id.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.SET_AD_CLIENT_PARAMS", nullptr},
                                {
                                    F<R>("ID", Kind::Integer, &R::ClientId),
                                    F<R>("Type", Kind::Integer, &R::ClientType),
                                    F<R>("Ad_birth", Kind::Date, &R::Ad_birth).Bind("P_BIRTH", Guard::NotZero).AsDate(),
                                    F<R>("Ad_sex", Kind::Text, &R::Ad_sex).Bind("P_SEX"),
                                    P<R>(&R::ClientWebId, "P_CLIENT_WEB_ID"),
                                }};
  return def;
}

const RecordDef<TAccount>& TAccount::Def() {
  using R = TAccount;
  // Passes both the owner's emitent web id and the client's web id as parameters; the last four
  // amounts carry Def(0).
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.INFOCLIENTDATA_ACCOUNT", nullptr},
      {
          P<R>(&R::OwnerEmitentWebId, "P_EMITENT_WEB_ID"),
          P<R>(&R::ClientWebId, "P_CLIENT_WEB_ID"),
          F<R>("ID", Kind::Integer, &R::ClientId),
          F<R>("Type", Kind::Integer, &R::ClientType),
          F<R>("ServiceID", Kind::Integer, &R::ServiceID).Bind("P_JVR_SERVICE_PETROL_ID"),
          F<R>("Balance", Kind::Float, &R::Balance).Bind("P_JVR_BALANCE"),
          F<R>("DLInformBarrier", Kind::Float, &R::DLInformBarrier).Bind("P_JVR_DL_INF_BARRIER"),
          F<R>("DLAlarmBarrier", Kind::Float, &R::DLAlarmBarrier).Bind("P_JVR_DL_ALRM_BARRIER"),
          F<R>("MLInformBarrier", Kind::Float, &R::MLInformBarrier).Bind("P_JVR_ML_INF_BARRIER"),
          F<R>("MLAlarmBarrier", Kind::Float, &R::MLAlarmBarrier).Bind("P_JVR_ML_ALRM_BARRIER"),
          F<R>("TimeCredit", Kind::Float, &R::TimeCredit).Def(0).Bind("P_JVR_TIME_CREDIT"),
          F<R>("Overdraft", Kind::Float, &R::Overdraft).Def(0).Bind("P_JVR_OVERDRAFT"),
          F<R>("LimitOverdraft", Kind::Float, &R::LimitOverdraft).Def(0).Bind("P_JVR_LIMIT_OVERDRAFT"),
          F<R>("VCSum", Kind::Float, &R::VCSum).Def(0).Bind("P_JVR_VC_SUM"),
      }};
  return def;
}

}  // namespace jvr::records
