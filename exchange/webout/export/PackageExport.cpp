#include "exchange/webout/export/PackageExport.h"

#include <mutex>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/common/delivery/PackageId.h"
#include "exchange/common/delivery/StreamedArchive.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/requests/TypeRequestEnum.h"
#include "exchange/common/settings/TEmitentParamStorage.h"
#include "exchange/common/shell/ExporterLock.h"
#include "exchange/webout/export/Mapper.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webout {

namespace fs = std::filesystem;

namespace {

// The data file names of the packages being made in this process: the two threads may make a
// package of one emitent in the same millisecond, and their names (and archives) must differ.
class FileNameClaims {
 public:
  static bool Claim(const std::string& name) {
    const std::lock_guard lock(mutex_);
    return names_.insert(name).second;
  }
  static void Release(const std::string& name) noexcept {
    const std::lock_guard lock(mutex_);
    names_.erase(name);
  }

 private:
  static inline std::mutex mutex_;
  static inline std::set<std::string> names_;
};

// The journal of one delivery attempt: lines pass on as they come, except the error lines, which
// are held back. A failed attempt is then named in one line with its causes; a delivered package's
// errors (a file that could not be moved to Back) go out as they came.
class AttemptJournal {
 public:
  explicit AttemptJournal(const log::LogCallback& log) : log_(log) {}
  AttemptJournal(const AttemptJournal&) = delete;
  AttemptJournal& operator=(const AttemptJournal&) = delete;
  ~AttemptJournal() { Release(); }

  [[nodiscard]] log::LogCallback Callback() {
    return [this](std::string_view message, log::LogLevel level) {
      if (message.starts_with(kErrorPrefix))
        held_.emplace_back(message.substr(kErrorPrefix.size()));
      else
        log::LogMessage(log_, message, level);
    };
  }

  // One line: `what` and the causes held back.
  void Fail(const std::string& what) noexcept {
    std::string line = what;
    for (std::size_t i = 0; i < held_.size(); ++i) line += (i == 0 ? ": " : "; ") + held_[i];
    held_.clear();
    log::LogError(log_, line);
  }

  void Release() noexcept {
    for (const std::string& line : held_) log::LogError(log_, line);
    held_.clear();
  }

 private:
  static constexpr std::string_view kErrorPrefix = "Error: ";
  const log::LogCallback& log_;
  std::vector<std::string> held_;
};

}  // namespace

const std::vector<int>& NewDataSections() {
  static const std::vector<int> types{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 6};
  return types;
}

const std::vector<int>& RepeatedSections() {
  static const std::vector<int> types{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13};
  return types;
}

delivery::DeliveryRoute EmitentRoute(const WebOutContext& context, const EmitentTarget& target,
                                     const settings::TEmitentParamStorage& params) {
  delivery::DeliveryRoute route;
  route.sharingFolder = target.sharingFolder;
  route.byMail = target.byMail;
  route.saveToBackup = context.saveToBackup;
  route.recipient = target.email;
  route.issuer = target.emitent;
  route.filial = target.filial;
  route.encrypt = params.useExportCrypt();
  route.publicKeyHex = params.exportKeyData();
  route.keyContainer = context.archivePassword + "_" + std::to_string(params.emitentId());
  route.archivePassword = context.archivePassword;
  route.mailWait = context.mailWait;
  return route;
}

TEmitentPackageExport::TEmitentPackageExport(const WebOutContext& context, const EmitentTarget& target)
    : TEmitentPackageExport(context, target, delivery::NewPackageId()) {}

TEmitentPackageExport::TEmitentPackageExport(const WebOutContext& context, const EmitentTarget& target,
                                             std::string packageId)
    : log::LogSource(context.log),
      context_(context),
      target_(target),
      packageId_(std::move(packageId)),
      created_(std::chrono::system_clock::now()) {
  std::error_code ignored;
  fs::create_directories(context_.workFolder / "Outbox", ignored);
  ClaimFileName();
}

TEmitentPackageExport::~TEmitentPackageExport() { FileNameClaims::Release(fileName_); }

void TEmitentPackageExport::ClaimFileName() {
  for (;;) {
    createdLocal_ = delivery::LocalDateTime(created_);
    std::string name = GetPackageFileName();
    if (FileNameClaims::Claim(name)) {
      fileName_ = std::move(name);
      return;
    }
    created_ += std::chrono::milliseconds(1);
  }
}

std::string TEmitentPackageExport::GetPackageFileName() const {
  return archive::PackageFileName(archive::PackageDirection::WebToYD, target_.emitent, target_.filial, created_,
                                  ".xml");
}

void TEmitentPackageExport::RequireConnection() const {
  if (!context_.data.Connected()) throw ExportError("Can not connect to database");
}

void TEmitentPackageExport::AddEntriesToPackage() {
  try {
    if (packageId_.empty()) throw ExportError("No package id could be made");
    // The registration may wait its turn for a while: the lock is checked again before it commits,
    // and when it was lost the registration commits marked as left unfinished.
    const auto recheck = [&] {
      registered_ = true;
      context_.pass.Write([](const shell::Writing&) {});
    };
    context_.pass.Write([&](const shell::Writing& writing) {
      context_.data.AddEntriesToPackage(writing, packageId_, target_.emitentWebId, createdLocal_, recheck);
    });
  } catch (const shell::ExportLockLost&) {
    throw;
  } catch (const std::exception& e) {
    LogError("Packageid = " + packageId_);
    LogErrorPassedOn(e);
    throw;
  }
}

void TEmitentPackageExport::AddSendDateToPackage() {
  try {
    context_.pass.Write(
        [&](const shell::Writing& writing) { context_.data.AddSendDateToPackage(writing, packageId_); });
  } catch (const shell::ExportLockLost&) {
    throw;
  } catch (const std::exception& e) {
    LogError("Packageid = " + packageId_);
    LogErrorPassedOn(e);
    throw;
  }
}

void TEmitentPackageExport::SetDeliveryFailed(const shell::Writing& writing) noexcept {
  try {
    context_.data.SetDeliveryFailed(writing, packageId_);
  } catch (const std::exception& e) {
    // The package stays without a send date; the repeat list takes it up after an hour.
    LogError("Packageid = " + packageId_);
    LogError(e.what());
  }
}

std::int64_t TEmitentPackageExport::ExportSection(const shell::Writing& writing, package::TXMLGenerator& generator,
                                                  int type) {
  if (!context_.data.Connected()) throw ExportError("connect err");
  const std::string& tag = requests::TTypeRequestEnum::GetListName(type);
  Log(tag);
  const std::unique_ptr<TWebOutMapper> mapper = context_.data.CreateMapper(writing, type, logCallback());
  if (!mapper) return 0;
  package::ListWriter list = generator.BeginList(tag, package::ListSplit::Whole);
  const RecordSink sink = [&list](const package::TPersistentObject& record) { list.Add(record); };
  if (mapper->Def().list == ListKind::ByEmitent)
    mapper->EachByEmitent(target_.emitentWebId, sink);
  else
    mapper->EachByPackage(packageId_, sink);
  list.End();
  return list.Count();
}

std::int64_t TEmitentPackageExport::WriteSections(package::TXMLGenerator& generator, const std::vector<int>& types) {
  std::int64_t count = 0;
  context_.data.InSnapshot([&] {
    for (const int type : types)
      count +=
          context_.pass.Write([&](const shell::Writing& writing) { return ExportSection(writing, generator, type); });
  });
  return count;
}

bool TEmitentPackageExport::WriteAndDeliver(const std::function<void(package::TXMLGenerator&)>& write) {
  const settings::TEmitentParamStorage params = context_.data.EmitentParams(target_.emitent, target_.filial);
  const fs::path& folder = context_.workFolder;
  delivery::DeliveryTarget target(EmitentRoute(context_, target_, params),
                                  {{}, packageId_, fileName_, folder, folder / "Outbox"}, context_.sender,
                                  context_.stop, context_.pass);
  const package::PackageHeader header{packageId_, target_.emitent, target_.filial, createdLocal_};
  AttemptJournal journal(logCallback());
  target.archive = delivery::WriteStreamedArchive(target, header, write, {}, journal.Callback());
  bool delivered = false;
  if (!target.archive.empty()) {
    Log(target.archive.string());
    delivered = delivery::DeliverPackage<ExportError>(std::move(target), journal.Callback());
  }
  if (!delivered) journal.Fail(FailedDeliveryText());
  return delivered;
}

std::string TEmitentPackageExport::FailedDeliveryText() const {
  return "Package " + packageId_ + " was not delivered; it is sent again later";
}

void TEmitentPackageExport::WriteDeliverAndDate(const std::vector<int>& types) {
  delivered_ = false;
  try {
    delivered_ = WriteAndDeliver([&](package::TXMLGenerator& data) { WriteSections(data, types); });
  } catch (const shell::ExportLockLost&) {
    throw;  // another exporter may have the package now: this one marks nothing
  } catch (...) {
    try {
      context_.pass.Write([&](const shell::Writing& writing) { SetDeliveryFailed(writing); });
    } catch (const shell::ExportLockLost&) {
      // as above: the package is left to whoever holds the lock
    }
    throw;
  }
  if (!delivered_) {
    context_.pass.Write([&](const shell::Writing& writing) { SetDeliveryFailed(writing); });
    return;
  }
  AddSendDateToPackage();
}

void TEmitentPackageExport::Export() {
  RequireConnection();
  try {
    AddEntriesToPackage();
    Log(fmt::format("New data Export EmitentWebId = {} PackageID =  {}", target_.emitentWebId, packageId_));
    WriteDeliverAndDate(NewDataSections());
  } catch (const shell::ExportLockLost& e) {
    // Registered and never finished, or registered after the lock was lost (marked so by the
    // registration): whichever exporter holds the lock next sends it at once, as it takes it
    // (ServiceDefinition::takeUnfinished) or from its repeat list.
    if (!registered_) throw;
    throw shell::ExportLockLost(std::string(e.what()) + "; package " + packageId_ +
                                " is sent at once by whichever exporter holds the lock next");
  }
}

TEmitentRepeatedExport::TEmitentRepeatedExport(const WebOutContext& context, const EmitentTarget& target,
                                               std::string packageId, bool lastDeliveryFailed)
    : TEmitentPackageExport(context, target, std::move(packageId)), lastDeliveryFailed_(lastDeliveryFailed) {}

void TEmitentRepeatedExport::Export() {
  RequireConnection();
  if (packageId_.empty()) throw ExportError("A repeated package has no package id");
  Log(fmt::format("Repeated Export EmitentWebId = {} PackageID =  {}", target_.emitentWebId, packageId_));
  // It carries no status requests: those it was made to answer wait for the next new-data package.
  context_.pass.Write([&](const shell::Writing& writing) { context_.data.ReleaseStatusRequests(writing, packageId_); });
  WriteDeliverAndDate(RepeatedSections());
}

TConfirmPackageExport::TConfirmPackageExport(const WebOutContext& context, const EmitentTarget& target)
    : TEmitentPackageExport(context, target) {}

std::string TConfirmPackageExport::FailedDeliveryText() const {
  return "Confirmations of EmitentWebId = " + std::to_string(target_.emitentWebId) +
         " were not delivered; they are sent again later";
}

void TConfirmPackageExport::Export() {
  RequireConnection();
  delivered_ = false;
  count_ = 0;
  // The list claims its rows as it is read, so it is read once, before anything is written.
  const package::RecordList confirmations = context_.pass.Write([&](const shell::Writing& writing) {
    return context_.data.ClaimConfirmations(writing, target_.emitentWebId, logCallback());
  });
  if (confirmations.empty()) return;  // nothing is written
  count_ = static_cast<std::int64_t>(confirmations.size());
  Log(fmt::format("Confirm Export EmitentWebId = {} PackageID =  {}", target_.emitentWebId, packageId_));
  delivered_ = WriteAndDeliver([&](package::TXMLGenerator& data) {
    package::ListWriter list =
        data.BeginList(requests::TTypeRequestEnum::GetListName(kConfirmType), package::ListSplit::Whole);
    for (const auto& record : confirmations) list.Add(*record);
    list.End();
  });
}

void TConfirmPackageExport::UpdConfirmSentStatus() {
  if (!delivered_) return;  // nothing claimed went out: the rows stay to be listed again
  try {
    context_.pass.Write(
        [&](const shell::Writing& writing) { context_.data.UpdConfirmSentStatus(writing, target_.emitentWebId); });
  } catch (const shell::ExportLockLost&) {
    throw;
  } catch (const std::exception& e) {
    LogError("EmitentWebId = " + std::to_string(target_.emitentWebId));
    LogErrorPassedOn(e);
    throw;
  }
}

}  // namespace jvr::webout
