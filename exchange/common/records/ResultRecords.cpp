/*
 * Builds the field tables of the answers to requests and of the package receipts. TDRResult and
 * TDDResult share the RequestResultDef template, which differs between them only in the routine
 * and three parameter names. TOnlCardLimitResult and TCouponReqResult share AnswerDef in the same
 * way. Most optional elements pair a default of -1 or 0 with the matching guard. Each table is a
 * function-local static, built on the first call to its Def.
 */
#include "exchange/common/records/ResultRecords.h"

namespace jvr::records {

using package::F;
using package::Guard;
using package::Kind;
using package::P;

namespace {

// Takes only the names that differ between the recharge answer and the debit answer: the routine,
// the request parameter and the two group parameters. Every other parameter name is shared. R must
// have all the members used here, and TDDResult gets them by deriving from TDRResult.
template <class R>
RecordDef<R> RequestResultDef(const char* routine, const char* requestParam, const char* groupParam,
                              const char* idInGroupParam) {
  // DR_Request_ID and Request_State_ID default to -1 but have no guard, so they are bound even
  // when the item lacks them. Price has no Def; TDRResult initializes it to -1, the value its
  // NotMinus1 guard names.
  return RecordDef<R>{
      {routine, nullptr},
      {
          F<R>("DR_Request_ID", Kind::Integer, &R::DR_Request_ID).Def(-1).Bind(requestParam),
          F<R>("Request_State_ID", Kind::Integer, &R::Request_State_ID).Def(-1).Bind("P_REQUEST_STATE_ID"),
          F<R>("Cancel_Cause_ID", Kind::Integer, &R::Cancel_Cause_ID)
              .Def(-1)
              .Bind("P_CANCEL_CAUSE_ID", Guard::NotMinus1),
          F<R>("Date_Begin", Kind::DateTime, &R::Date_Begin).Def(0).Bind("P_DATE_BEGIN", Guard::NotZero),
          F<R>("Date_End", Kind::DateTime, &R::Date_End).Def(0).Bind("P_DATE_END", Guard::NotZero),
          F<R>("DR_Group_ID", Kind::Integer, &R::DR_Group_ID).Def(-1).Bind(groupParam, Guard::NotMinus1),
          F<R>("DR_ID_In_Group", Kind::Integer, &R::DR_ID_In_Group).Def(-1).Bind(idInGroupParam, Guard::NotMinus1),
          F<R>("Price", Kind::ShortFloat, &R::Price).Bind("P_PRICE", Guard::NotMinus1),
          F<R>("Date_Of_Answer", Kind::DateTime, &R::Date_Of_Answer).Def(0).Bind("P_DATE_OF_ANSWER", Guard::NotZero),
      }};
}

}  // namespace

const RecordDef<TDRResult>& TDRResult::Def() {
  // The recharge answer, with the DR routine and the P_DR_ parameter names.
  static const auto def = RequestResultDef<TDRResult>("JVR_EXP_UTILS.SET_DR_REQUEST_RESULT", "P_DR_REQUEST_ID",
                                                      "P_DR_GROUP_ID", "P_DR_ID_IN_GROUP");
  return def;
}

const RecordDef<TDDResult>& TDDResult::Def() {
  // A separate table is built because RecordDef is typed by its record. The element names read
  // from the item are unchanged; only the routine and three parameters change.
  static const auto def = RequestResultDef<TDDResult>("JVR_EXP_UTILS.SET_DD_REQUEST_RESULT", "P_DD_REQUEST_ID",
                                                      "P_DD_GROUP_ID", "P_DD_ID_IN_GROUP");
  return def;
}

const RecordDef<TOILResult>& TOILResult::Def() {
  using R = TOILResult;
  // Unlike the recharge answer, the request id and the state id default to 0, and GUID defaults
  // through Def() with no argument. The dates use NotZero guards and the cancel cause uses
  // NotMinus1, as in the other answers.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.SET_OIL_REQUEST_RESULT", nullptr},
      {
          F<R>("RCL_Request_ID", Kind::Integer, &R::RCL_Request_ID).Def(0).Bind("P_OIL_REQUEST_ID"),
          F<R>("Request_State_ID", Kind::Integer, &R::Request_State_ID).Def(0).Bind("P_REQUEST_STATE_ID"),
          F<R>("Cancel_Cause_ID", Kind::Integer, &R::Cancel_Cause_ID)
              .Def(-1)
              .Bind("P_CANCEL_CAUSE_ID", Guard::NotMinus1),
          F<R>("Date_Begin", Kind::DateTime, &R::Date_Begin).Def(0).Bind("P_DATE_BEGIN", Guard::NotZero),
          F<R>("Date_End", Kind::DateTime, &R::Date_End).Def(0).Bind("P_DATE_END", Guard::NotZero),
          F<R>("Date_Of_Answer", Kind::DateTime, &R::Date_Of_Answer).Def(0).Bind("P_DATE_OF_ANSWER", Guard::NotZero),
          F<R>("GUID", Kind::Text, &R::GUID).Def().Bind("P_GUID"),
      }};
  return def;
}

namespace {
template <class R>
RecordDef<R> AnswerDef(const char* routine) {
  // The shortest answer: request id, state, cancel cause and answer date. Only the routine name
  // varies between its two users.
  return RecordDef<R>{
      {routine, nullptr},
      {
          F<R>("Request_ID", Kind::Integer, &R::Request_ID).Def(0).Bind("P_REQUEST_ID"),
          F<R>("Request_State_ID", Kind::Integer, &R::Request_State_ID).Def(0).Bind("P_REQUEST_STATE_ID"),
          F<R>("Cancel_Cause_ID", Kind::Integer, &R::Cancel_Cause_ID)
              .Def(-1)
              .Bind("P_CANCEL_CAUSE_ID", Guard::NotMinus1),
          F<R>("Date_Of_Answer", Kind::DateTime, &R::Date_Of_Answer).Def(0).Bind("P_DATE_OF_ANSWER", Guard::NotZero),
      }};
}
}  // namespace

const RecordDef<TOnlCardLimitResult>& TOnlCardLimitResult::Def() {
  static const auto def = AnswerDef<TOnlCardLimitResult>("JVR_EXP_UTILS.SET_ONL_LIM_CARD_REQ_RESULT");
  return def;
}

const RecordDef<TCouponReqResult>& TCouponReqResult::Def() {
  static const auto def = AnswerDef<TCouponReqResult>("JVR_EXP_UTILS.SET_COUPON_REQ_RESULT");
  return def;
}

const RecordDef<TPackageConfirm>& TPackageConfirm::Def() {
  using R = TPackageConfirm;
  // PackagesCount has no Bind, so it is read from the item into the member but is not one of the
  // routine's parameters. The package ID is kept as text.
  static const RecordDef<R> def{
      {"JVR_EXP_UTILS.CONFIRM_PACKAGE", nullptr},
      {
          F<R>("ID", Kind::Text, &R::ID).Bind("P_PACKAGE_ID"),
          F<R>("PackagesReceipt", Kind::DateTime, &R::PackagesReceipt).Bind("P_DATETIME_RECEIPT"),
          F<R>("PackagesCount", Kind::Integer, &R::PackagesCount),
          F<R>("PackagesState", Kind::Integer, &R::PackagesState).Bind("P_STATE"),
      }};
  return def;
}

const RecordDef<TStatusRequest>& TStatusRequest::Def() {
  using R = TStatusRequest;
  // The package id is text and is bound under the owner's web id.
  static const RecordDef<R> def{{"JVR_EXP_UTILS.STATUS_PACKAGE_REQUEST", nullptr},
                                {
                                    P<R>(&R::OwnerEmitentWebId, "P_EMITENT_ID_WEB"),
                                    F<R>("Id", Kind::Text, &R::Id).Bind("P_PACKAGE_ID"),
                                }};
  return def;
}

}  // namespace jvr::records
