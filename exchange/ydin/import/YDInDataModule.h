#pragma once

#include <string>

#include "exchange/common/package/DateTime.h"

namespace jvr::db {
class Session;
}
namespace jvr::package {
class DbTarget;
}

namespace jvr::ydin {

// The own issuer of the YD database: its emitent and filial numbers.
struct SelfEmitent {
  int emitent = 0;
  int filial = 0;
};

// The YD database's calls of the web-package import.
class TdmYDInDataModule {
 public:
  // "id_emitent" and "id_filial" of the first row of v_jvr_emitent_params.
  [[nodiscard]] static SelfEmitent GetSelfEmitent(db::Session& session);
  // Registers a received package: a known id counts one more receipt when `delivery` (the received
  // file as it arrived) is new or not given.
  static void AddNewPackage(db::Session& session, const std::string& packageId, package::DateTime created,
                            const std::string& delivery = {});
  // Whether the package was imported from this very delivery already.
  [[nodiscard]] static bool PackageImported(db::Session& session, const std::string& packageId,
                                            const std::string& delivery);
  // Marks the package imported, inside the import's unit of work.
  static void SetStatusImported(package::DbTarget& db, const std::string& packageId);
};

}  // namespace jvr::ydin
