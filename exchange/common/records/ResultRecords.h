/*
 * Declares the answers the processing centre returns for requests, along with its package receipts
 * and status requests. Each type names its XML item in kItemTag, and its field table comes from
 * Def in ResultRecords.cpp. The integer member initializers repeat the defaults the tables pass to
 * Def, so a new record and one read from an item that lacks the element hold the same number.
 */
#pragma once

#include <string>

#include "exchange/common/records/ClientRecords.h"

namespace jvr::records {

// The answer to a recharge request.
class TDRResult : public TableRecord<TDRResult> {
 public:
  static constexpr const char* kItemTag = "DR_STATE";
  TDRResult() = default;
  static const RecordDef<TDRResult>& Def();
  int DR_Request_ID = -1, Request_State_ID = -1, Cancel_Cause_ID = -1;
  DateTime Date_Begin, Date_End;
  int DR_Group_ID = -1, DR_ID_In_Group = -1;
  double Price = -1;
  DateTime Date_Of_Answer;

 protected:
  // Lets a type built on TDRResult pass its own code name through to TableRecord.
  explicit TDRResult(const char* codeName) : TableRecord(codeName) {}
};

// The answer to a debit request: the recharge answer's elements, stored with the debit's names.
class TDDResult : public TableRecord<TDDResult, TDRResult> {
 public:
  // Has no members of its own: every field comes from TDRResult, and only the item tag and the
  // field table in Def differ.
  static constexpr const char* kItemTag = "DD_STATE";
  TDDResult() = default;
  static const RecordDef<TDDResult>& Def();
};

class TOILResult : public TableRecord<TOILResult> {
 public:
  static constexpr const char* kItemTag = "OIL_STATE";
  TOILResult() = default;
  static const RecordDef<TOILResult>& Def();
  // The request id and state id start at 0 here, not -1 as in TDRResult; only the cancel cause
  // uses -1.
  int RCL_Request_ID = 0, Request_State_ID = 0, Cancel_Cause_ID = -1;
  DateTime Date_Begin, Date_End, Date_Of_Answer;
  std::string GUID;
};

class TOnlCardLimitResult : public TableRecord<TOnlCardLimitResult> {
 public:
  static constexpr const char* kItemTag = "ONL_CARD_LIM_REQ_STATE";
  TOnlCardLimitResult() = default;
  static const RecordDef<TOnlCardLimitResult>& Def();
  int Request_ID = 0, Request_State_ID = 0, Cancel_Cause_ID = -1;
  DateTime Date_Of_Answer;
};

class TCouponReqResult : public TableRecord<TCouponReqResult> {
 public:
  static constexpr const char* kItemTag = "COUPON_REQUEST_STATE";
  TCouponReqResult() = default;
  static const RecordDef<TCouponReqResult>& Def();
  int Request_ID = 0, Request_State_ID = 0, Cancel_Cause_ID = -1;
  DateTime Date_Of_Answer;
};

// The processing centre's receipt of a web package.
class TPackageConfirm : public TableRecord<TPackageConfirm> {
 public:
  static constexpr const char* kItemTag = "PACKAGE_CONFIRM";
  TPackageConfirm() = default;
  static const RecordDef<TPackageConfirm>& Def();
  std::string ID;
  DateTime PackagesReceipt;
  // PackagesCount is read from the item but is not passed to the confirm routine.
  int PackagesCount = 0;
  int PackagesState = 0;
};

// The processing centre asks about a web package it has not received.
class TStatusRequest : public TableRecord<TStatusRequest> {
 public:
  static constexpr const char* kItemTag = "STATUS_REQUEST";
  TStatusRequest() = default;
  static const RecordDef<TStatusRequest>& Def();
  std::string Id;
};

}  // namespace jvr::records
