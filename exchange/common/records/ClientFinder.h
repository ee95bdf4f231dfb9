#pragma once

#include <cstdint>
#include <unordered_map>

#include "exchange/common/package/DbTarget.h"

namespace jvr::records {

// Finds the web id of a client of one emitent. The emitent's clients are read in one answer at the
// first lookup, so an import does not wait for the database at every record; a client the map
// does not hold (new since, or unknown) is asked for singly, which also gives the database's error
// for a client that does not exist.
class TClientFinder {
 public:
  explicit TClientFinder(int emitentWebId) noexcept : emitentWebId_(emitentWebId) {}

  // Types 3 and 4 (the loyalty module's) are asked as 1 and 2 with the loyalty flag. A client the
  // web database does not know is an error of the database naming the client id and type.
  [[nodiscard]] int FindClientWebId(int clientId, int clientType, package::DbTarget& db);
  // The same without asking the database: false when the client is not known here yet.
  [[nodiscard]] bool FindKnownClient(int clientId, int clientType, int& webId) const;

  [[nodiscard]] int emitentWebId() const noexcept { return emitentWebId_; }

 private:
  static std::uint64_t Key(int clientId, int type, int loyalty) noexcept {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(clientId)) << 8) |
           static_cast<std::uint64_t>((type & 0x7F) << 1 | (loyalty & 1));
  }
  void LoadMap(package::DbTarget& db);

  int emitentWebId_;
  bool mapLoaded_ = false;
  std::unordered_map<std::uint64_t, int> map_;
  bool cached_ = false;
  int lastId_ = 0;
  int lastType_ = 0;
  int lastWebId_ = 0;
};

}  // namespace jvr::records
