#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/common/shell/ExportPass.h"
#include "platform/db/Session.h"

namespace jvr::ydout {

class TWebOutMapper;

// The YD database's calls of the YD-out export, on the session of the worker: the package registry
// and the lists of a package. Each call that writes the registry runs in a unit of work of its own
// and takes the mark of a step of the export pass (shell::ExportPass::Write); the session is the
// module's alone, so the export reaches the registry only through those calls.
class TdmYDOutDataModule {
 public:
  explicit TdmYDOutDataModule(db::Session& session) : session_(session) {}

  [[nodiscard]] bool Connected() const noexcept;

  // Registers a new package: the changes in no package belong to it from now on.
  void AddEntriesToPackage(const shell::Writing& writing, const std::string& packageId,
                           const package::DateTime& created) const;
  // The package reached its target.
  void AddSendDateToPackage(const shell::Writing& writing, const std::string& packageId) const;
  // Stops the daily repeats of the packages that stayed unconfirmed for too many sends; one row
  // (package_id, send_count) for each.
  [[nodiscard]] db::CallResult StopUnconfirmedRepeats(const shell::Writing& writing) const;
  // The ids of the packages to send again (V_JVR_PACKAGE_LIST_REPEATED).
  [[nodiscard]] std::vector<std::string> RepeatedPackageIds() const;

  // Runs `read` in one read-only REPEATABLE READ unit of work, bounded by the registration of
  // `packageId`, so that no list holds rows that another list of the package lacks.
  void InPackageSnapshot(const std::string& packageId, const std::function<void()>& read) const;
  // The mapper of a record type on this session, for a step of the pass; nullptr for a type above 39.
  [[nodiscard]] std::unique_ptr<TWebOutMapper> CreateMapper(const shell::Writing& writing, int type) const;

 private:
  db::Session& session_;
};

}  // namespace jvr::ydout
