#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/PersistentObject.h"
#include "exchange/common/settings/TEmitentParamStorage.h"
#include "exchange/common/shell/ExportPass.h"

namespace jvr::settings {
class TdmConnection;
}  // namespace jvr::settings
namespace jvr::db {
class Session;
}

namespace jvr::webout {

class TWebOutMapper;

// The record type of the confirmation list.
inline constexpr int kConfirmType = 7;

// One row of an emitent list: whom a package goes to and how.
struct EmitentTarget {
  int emitentWebId = 0;
  int emitent = 0;
  int filial = 0;
  bool byMail = false;
  std::filesystem::path sharingFolder;  // empty: the service's default sharing folder
  std::string email;
};

// One row of the repeat list: a registered package and its emitent, and whether it is listed
// because its last delivery failed.
struct RepeatedPackage {
  EmitentTarget target;
  std::string packageId;
  bool deliveryFailed = false;
};

// The web database's calls of the web-out export, on the connection of one thread. Every call
// that changes something runs in a unit of work of its own (or in the caller's snapshot, for the
// lists of a package); a failure rolls back and passes the database's error on. Each one that writes
// takes the mark of a step of the export pass (shell::ExportPass::Write).
class TdmWebOutDataModule {
 public:
  explicit TdmWebOutDataModule(settings::TdmConnection& connection) : connection_(connection) {}

  [[nodiscard]] bool Connected() const noexcept;
  // The exchange settings of one emitent (its export sealing and key).
  [[nodiscard]] settings::TEmitentParamStorage EmitentParams(int emitent, int filial) const;

  // The emitent lists of the threads, in the order of their views.
  [[nodiscard]] std::vector<EmitentTarget> NewDataEmitents() const;
  [[nodiscard]] std::vector<EmitentTarget> ConfirmEmitents() const;
  [[nodiscard]] std::vector<RepeatedPackage> RepeatedPackages() const;

  // Registers a new package: the emitent's requests in no package belong to it from now on. The
  // registration commits after `recheck` (the pass's check of the export lock) passed; when it
  // throws (the lock was lost while the registration waited its turn), the package is marked left
  // unfinished in the same unit of work, which commits, so the exporter that holds the lock next
  // sends it at once, and the exception passes on.
  void AddEntriesToPackage(const shell::Writing& writing, const std::string& packageId, int emitentWebId,
                           const package::DateTime& created, const std::function<void()>& recheck) const;
  // The package reached its target.
  void AddSendDateToPackage(const shell::Writing& writing, const std::string& packageId) const;
  // The package did not reach its target: the repeat list takes it up, and the status requests it
  // was to answer wait for the next new-data package.
  void SetDeliveryFailed(const shell::Writing& writing, const std::string& packageId) const;
  // The status requests of a package not yet delivered wait for the next new-data package.
  void ReleaseStatusRequests(const shell::Writing& writing, const std::string& packageId) const;
  // The confirmations of the imported packages of an emitent, claimed as they are read: only these
  // are marked sent by UpdConfirmSentStatus. None when there are none.
  [[nodiscard]] package::RecordList ClaimConfirmations(const shell::Writing& writing, int emitentWebId,
                                                       log::LogCallback log) const;
  // The confirmations the last confirmation list claimed reached their target.
  void UpdConfirmSentStatus(const shell::Writing& writing, int emitentWebId) const;
  // The sharing folders the emitents name (their own; the default one is the service's).
  [[nodiscard]] std::vector<std::string> SharingFolders() const;
  // At the start, and when the export lock was taken again after a loss: the packages registered and
  // never finished (a run killed, a pass stopped) are sent again at once by the repeat list; their ids.
  [[nodiscard]] std::vector<std::string> TakeUnfinishedPackages(const shell::Writing& writing) const;
  // "VERSION" of the first row of the version view; empty without a row.
  [[nodiscard]] std::string WebDBVersion() const;

  // Runs `read` in one snapshot of the database (a repeatable-read unit of work), so the lists of
  // one package agree with each other.
  void InSnapshot(const std::function<void()>& read) const;
  // The mapper of a record type on this connection, for a step of the pass (the confirmation list's
  // claims the rows it reads); nullptr outside 0-13.
  [[nodiscard]] std::unique_ptr<TWebOutMapper> CreateMapper(const shell::Writing& writing, int type,
                                                            log::LogCallback log) const;

 private:
  // The open session; throws when the connection is closed. Only the module's own calls reach it,
  // so nothing of the export writes but through a call that takes the pass's mark.
  [[nodiscard]] db::Session& session() const;

  settings::TdmConnection& connection_;
};

}  // namespace jvr::webout
