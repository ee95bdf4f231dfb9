#pragma once

#include <string>

#include "exchange/common/requests/RequestRecord.h"

namespace jvr::requests {

// The web side asks for a YD package again (its id, written and read unchanged).
class TStatusRequest : public TableRecord<TStatusRequest, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "STATUS_REQUEST";
  TStatusRequest() = default;
  static const RecordDef<TStatusRequest>& Def();
  std::string Id;
};

// The web side received a YD package.
class TPackageConfirm : public TableRecord<TPackageConfirm, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "PACKAGE_CONFIRM";
  TPackageConfirm() = default;
  static const RecordDef<TPackageConfirm>& Def();
  std::string ID;
  DateTime PackagesReceipt;
  int PackagesCount = 0;  // travels, not stored
  int PackagesState = 0;
};

}  // namespace jvr::requests
