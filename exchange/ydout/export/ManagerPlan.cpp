/*
 * Turns one reading of the exchange parameters into a ManagerPlan and checks ranges and the
 * schedule as it goes. Every settings or schedule error it catches is rethrown as
 * WorkerSetupError, so a bad setting ends setup with its own message.
 */
#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/delivery/SenderConfig.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/ydout/export/ManagerThread.h"

namespace jvr::ydout {

namespace fs = std::filesystem;

namespace {

fs::path SharingFolder(const settings::TParamsStorage& params, const fs::path& home) {
  constexpr settings::Key kSharing = "FolderSharing";
  const std::string& text = params.Text(kSharing);
  // The literal value Sharing names the service's own subfolder and is not resolved further; any
  // other text goes through ResolveFolderSetting.
  if (text == "Sharing") return home / "Sharing";
  try {
    return settings::ResolveFolderSetting(kSharing.name(), text, home);
  } catch (const settings::SettingsError& e) {
    throw WorkerSetupError(e.what());
  }
}

}  // namespace

ManagerPlan MakeManagerPlan(const settings::TParamsStorage& params, int issuer, int filial, const fs::path& home) {
  ManagerPlan plan;
  ExportSettings& s = plan.exportSettings;
  s.issuer = issuer;
  s.filial = filial;

  const int source = params.Integer("SOURCE_DATA");
  // Checked before the cast so that SourceData never receives a value outside 0 to 2.
  if (source < 0 || source > 2) throw WorkerSetupError("Not the right source type");
  s.source = static_cast<SourceData>(source);
  s.clientType = params.Integer("CLIENT_TYPE_EXPORT");
  if (s.clientType < 0 || s.clientType > 2) throw WorkerSetupError("Not the right type of client");

  plan.scheduleType = params.Integer("ScheduleType");
  plan.timeList = params.Text("TimeList");
  plan.runFirst = params.Integer("IsAutoStart") == 1;
  try {
    // Schedule type 0 is interval mode. Any other value needs a time list with at least one valid
    // time. The list is only checked here; the schedule itself is built later from timeList.
    if (plan.scheduleType == 0) {
      plan.waitSeconds = IntervalSeconds(params.Integer("Interval"), params.Integer("RepeatEveryTimeHMS"));
    } else if (ParseTimeList(plan.timeList).empty()) {
      throw ScheduleError(fmt::format("The time list \"{}\" holds no valid time", plan.timeList));
    }
  } catch (const ScheduleError& e) {
    throw WorkerSetupError(e.what());
  }

  s.exportDqv = params.Flag("ExportDQV");
  s.saveToBackup = params.Flag("SAVE_TO_BACKUP");
  s.byMail = params.Integer("TypeChange") == 1;
  s.recipient = params.Text("SMTPGet");
  s.exportFolder = fs::path(params.Text("FolderExport"));
  s.sharingFolder = SharingFolder(params, home);
  s.encrypt = params.Flag("EnableExportEncrypt");
  s.publicKeyHex = params.Text("ExportPublicKey");
  s.archivePassword = archive::ArchivePassword(archive::PackageDirection::YDToWeb);

  // The mail configuration is built only for delivery by mail; otherwise plan.mail stays empty and
  // no sender is made.
  if (s.byMail) plan.mail = delivery::SenderConfig(params, s.exportFolder, "YDExport");
  return plan;
}

}  // namespace jvr::ydout
