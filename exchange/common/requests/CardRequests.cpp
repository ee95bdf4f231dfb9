/*
 * Defines the field tables of three card requests and the save steps of the two that carry free
 * text. For the lost-card and holder-name requests, BuildCall first lets the generic binding fill
 * the parameters, then binds the text parameter again, fitted to the short YD column. Their
 * SaveToDB logs a warning beforehand when that fitting cuts the text. The lost-card request runs
 * its routine itself so it can read P_RESULT, while the holder-name request hands the rest to the
 * generic save. TCardDetail has an update routine and a delete routine, chosen by OperationId.
 */
#include "exchange/common/requests/CardRequests.h"

#include <fmt/format.h>

namespace jvr::requests {

using package::F;
using package::Kind;
using package::Zero;

namespace {

// Binds `text` fitted to the short YD column.
void BindShortText(db::Params& params, const char* param, const std::string& text) {
  // Only the fitted text is bound here; whether it was cut is checked separately in SaveToDB.
  params.Set(param, FitAnsiColumn(text, kShortTextColumn).text);
}

// Example: item "BLOCK_CARD", id 7, field "Comment" and param "P_LOST_COMMENT" give: BLOCK_CARD Id
// = 7: "Comment" is longer than N characters and was cut for P_LOST_COMMENT, where N is
// kShortTextColumn.
std::string CutWarning(std::string_view item, int id, std::string_view field, std::string_view param) {
  return fmt::format("{} Id = {}: \"{}\" is longer than {} characters and was cut for {}", item, id, field,
                     kShortTextColumn, param);
}

}  // namespace

BlockCardNotSupported::BlockCardNotSupported(int clientId, int clientType)
    : std::runtime_error(
          fmt::format("Block card requests not supported client_id= {} client_type = {}", clientId, clientType)) {}

const RecordDef<TBlockCardRequest>& TBlockCardRequest::Def() {
  using R = TBlockCardRequest;
  // The Zero entry names only the parameter P_SEND_STATE, with no file field or member behind it.
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.P_SET_LOST_CARD_REQUEST", nullptr},
                                {
                                    F<R>("Id", Kind::Integer, &R::Id).Bind("P_LOST_CARD_REQ_ID"),
                                    F<R>("ClientId", Kind::Integer, &R::ClientId).Bind("P_CLIENT_ID"),
                                    F<R>("ClientType", Kind::Integer, &R::ClientType).Bind("P_CLIENT_TYPE"),
                                    F<R>("CardNumber", Kind::Text, &R::CardNumber).Bind("P_CARD_NUMBER"),
                                    F<R>("DateCreate", Kind::DateTime, &R::DateCreate).Bind("P_DATE_CREATE"),
                                    F<R>("Comment", Kind::Text, &R::Comment).Bind("P_LOST_COMMENT"),
                                    Zero<R>("P_SEND_STATE"),
                                }};
  return def;
}

const char* TBlockCardRequest::BuildCall(db::Params& params) const {
  // The base binding runs first so the fitted comment is bound last under P_LOST_COMMENT; the
  // routine name comes unchanged from the base.
  const char* routine = TableRecord::BuildCall(params);
  BindShortText(params, "P_LOST_COMMENT", Comment);
  return routine;
}

void TBlockCardRequest::SaveToDB(DbTarget& db) {
  // The warning is logged before the routine runs, so it appears even when the call then throws.
  if (FitAnsiColumn(Comment, kShortTextColumn).cut) {
    LogWarning(CutWarning(kItemTag, Id, "Comment", "P_LOST_COMMENT"));
  }
  db::Params params;
  const char* routine = BuildCall(params);
  // P_RESULT is not in the field table; it is read from the result of this immediate call.
  const db::CallResult result = db.CallNow(routine, params);
  // Only -1 counts as refusal; any other value is taken as success and the method returns
  // normally.
  if (result.Out("P_RESULT").AsInt() == -1) throw BlockCardNotSupported(ClientId, ClientType);
}

const RecordDef<TChangeHolderRequest>& TChangeHolderRequest::Def() {
  using R = TChangeHolderRequest;
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.P_SET_CH_HOLDER_REQUEST", nullptr},
                                {
                                    F<R>("Id", Kind::Integer, &R::Id).Bind("P_CH_CARD_HOLDER_REQ_ID"),
                                    F<R>("ClientId", Kind::Integer, &R::ClientId).Bind("P_CLIENT_ID"),
                                    F<R>("ClientType", Kind::Integer, &R::ClientType).Bind("P_CLIENT_TYPE"),
                                    F<R>("CardNumber", Kind::Text, &R::CardNumber).Bind("P_CARD_NUMBER"),
                                    F<R>("DateCreate", Kind::DateTime, &R::DateCreate).Bind("P_DATE_CREATE"),
                                    F<R>("NewHolderName", Kind::Text, &R::NewHolderName).Bind("P_CARD_HOLDER_NAME"),
                                    Zero<R>("P_SEND_STATE"),
                                }};
  return def;
}

const char* TChangeHolderRequest::BuildCall(db::Params& params) const {
  const char* routine = TableRecord::BuildCall(params);
  BindShortText(params, "P_CARD_HOLDER_NAME", NewHolderName);
  return routine;
}

void TChangeHolderRequest::SaveToDB(DbTarget& db) {
  // This is the same fitting BuildCall performs, repeated here only to decide on the warning.
  if (FitAnsiColumn(NewHolderName, kShortTextColumn).cut) {
    LogWarning(CutWarning(kItemTag, Id, "NewHolderName", "P_CARD_HOLDER_NAME"));
  }
  TableRecord::SaveToDB(db);
}

const RecordDef<TCardDetail>& TCardDetail::Def() {
  using R = TCardDetail;
  // Routine index 0 is UPD_CARD_DETAIL and 1 is DEL_CARD_DETAIL. BindBoth fields go to both
  // routines and Phone only to the update. OperationId goes to neither, since it only picks the
  // routine.
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.UPD_CARD_DETAIL", "JVR_EXPORT_OUT_PACK.DEL_CARD_DETAIL"},
                                {
                                    F<R>("ClientId", Kind::Integer, &R::ClientId).BindBoth("P_CLIENT_ID"),
                                    F<R>("ClientType", Kind::Integer, &R::ClientType).BindBoth("P_CLIENT_TYPE"),
                                    F<R>("CardNumber", Kind::Text, &R::CardNumber).BindBoth("P_CARD_NUMBER"),
                                    F<R>("Phone", Kind::Text, &R::Phone).Bind("P_PHONE"),
                                    F<R>("OperationId", Kind::Integer, &R::OperationId),
                                }};
  return def;
}

}  // namespace jvr::requests
