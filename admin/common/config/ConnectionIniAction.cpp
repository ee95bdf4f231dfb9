/*
 * Holds helpers around the service controllers and the dialog action that writes the services'
 * connection files. WriteConnectionIni goes in this order: it asks the restart question if a
 * service runs, then checks the schema. Next it reads the settings, finds each service's home and
 * writes the files under a busy cursor. Last, it restarts the services that were running and lists
 * the files written.
 */
#include "admin/common/config/ConnectionIniAction.h"

#include <filesystem>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/widgets/BusyCursor.h"
#include "admin/common/AdminSide.h"

namespace jvr::admincommon {

std::string ServiceHome(comunits::TSvcControler& controler) {
  // An empty path is taken to mean the controller has not asked yet, so one status update is made
  // to fill it.
  if (controler.ExePath().empty()) controler.UpdateStatus();
  const std::string exe = controler.ExePath();
  if (exe.empty()) return {};
  return std::filesystem::path(exe).parent_path().string();
}

bool ServiceActive(comunits::TSvcControler& controler) {
  controler.UpdateStatus();
  const auto s = controler.Status();
  // This relies on started, continue-pending, pause-pending and paused lying together in that
  // order from svsStarted to svsPaused.
  return s == svcctl::svsStartPending || (s >= svcctl::svsStarted && s <= svcctl::svsPaused);
}

void WriteConnectionIni(QWidget& dialog, const AdminSide& side, const ConnectionIniTexts& texts,
                        const ConnectionIniRequest& request) {
  // Both states are taken before anything is written, so that afterwards only the services that
  // were running are restarted.
  const bool outActive = ServiceActive(*request.out);
  const bool inActive = ServiceActive(*request.in);
  if ((outActive || inActive) &&
      comunits::MessageDlgCaption(texts.restartQuestion, comunits::DialogTexts().warning, comunits::mtWarning,
                                  comunits::kMbYesNo, &dialog) != comunits::mrYes) {
    return;
  }
  // A schema of blanks alone counts as empty too.
  if (request.schema.trimmed().isEmpty()) {
    comunits::ShowErrorBox(&dialog, texts.schemaEmpty);
    return;
  }
  const ServiceConnectionSettings settings = request.read();
  // The import service's home comes first and the export service's second.
  const ServiceHomes homes{ServiceHome(*request.in), ServiceHome(*request.out)};
  std::vector<std::filesystem::path> written;
  {
    comunits::BusyCursor busy;
    written = StoreAndWriteConnectionFiles(side, request.mode, homes, settings, request.store, request.setPassword,
                                           request.passPhrase, texts.failures);
  }
  // Restarts go on while the dialog stays open; a failure is reported by the controller.
  if (outActive) request.out->Restart();
  if (inActive) request.in->Restart();
  std::string message = texts.filesWritten;
  // Example: two files give the written text followed by two lines, one path each.
  for (const auto& file : written) message += "\n" + file.string();
  (void)comunits::MessageDlgLang(message, comunits::mtInformation, comunits::kMbOK, 0, &dialog);
}

}  // namespace jvr::admincommon
