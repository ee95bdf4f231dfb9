/*
 * Field tables for the two package-control records, each with a single routine. A status request
 * sends its package id to STATUS_PACKAGE_REQUEST, and a confirmation sends the id, receipt time
 * and state to CONFIRM_PACKAGE.
 */
#include "exchange/common/requests/ControlRecords.h"

namespace jvr::requests {

using package::F;
using package::Kind;

const RecordDef<TStatusRequest>& TStatusRequest::Def() {
  using R = TStatusRequest;
  static const RecordDef<R> def{{"JVR_EXPORT_OUT_PACK.STATUS_PACKAGE_REQUEST", nullptr},
                                {
                                    F<R>("Id", Kind::Text, &R::Id).Bind("P_PACKAGE_ID"),
                                }};
  return def;
}

const RecordDef<TPackageConfirm>& TPackageConfirm::Def() {
  using R = TPackageConfirm;
  // Both records bind their id to P_PACKAGE_ID as text; PackagesCount has no Bind and never
  // reaches the routine.
  static const RecordDef<R> def{
      {"JVR_EXPORT_OUT_PACK.CONFIRM_PACKAGE", nullptr},
      {
          F<R>("ID", Kind::Text, &R::ID).Bind("P_PACKAGE_ID"),
          F<R>("PackagesReceipt", Kind::DateTime, &R::PackagesReceipt).Bind("P_DATETIME_RECEIPT"),
          F<R>("PackagesCount", Kind::Integer, &R::PackagesCount),
          F<R>("PackagesState", Kind::Integer, &R::PackagesState).Bind("P_STATE"),
      }};
  return def;
}

}  // namespace jvr::requests
