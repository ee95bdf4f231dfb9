#pragma once

#include "exchange/common/package/DbTarget.h"

namespace jvr::records {

// Finds the web id of a client of one emitent, remembering the last answer.
class TClientFinder {
 public:
  explicit TClientFinder(int emitentWebId) noexcept : emitentWebId_(emitentWebId) {}

  // Types 3 and 4 (the loyalty module's) are asked as 1 and 2 with the loyalty flag. A client the
  // web database does not know is an error of the database naming the client id and type.
  [[nodiscard]] int FindClientWebId(int clientId, int clientType, package::DbTarget& db);

  [[nodiscard]] int emitentWebId() const noexcept { return emitentWebId_; }

 private:
  int emitentWebId_;
  bool cached_ = false;
  int lastId_ = 0;
  int lastType_ = 0;
  int lastWebId_ = 0;
};

}  // namespace jvr::records
