#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/settings/ServiceProfile.h"
#include "exchange/common/shell/ExportPass.h"

namespace jvr::settings {
class TParamsStorage;
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::shell {

// One worker of a service: its class name and whether the settings ask for it.
struct WorkerSlot {
  std::string name;
  std::function<bool(const settings::TParamsStorage&)> wanted;  // empty: always
};

// What a service's start-up step gets: the settings read by the starter, its open connection, the
// journal and, for an exporter, the pass its writing steps run in (under the export lock just taken;
// none for a service without the lock, which then writes nothing that needs one).
struct StartUpContext {
  const settings::TParamsStorage& params;
  const std::filesystem::path& home;
  settings::TdmConnection& connection;
  log::LogCallback log;
  std::optional<ExportPass> pass;
};

// A folder the starter journals: its label and the parameter that names it.
struct FolderLine {
  std::string label;
  settings::Key param;
};

// What one exchange service is: its names, its journal texts and its workers. Each service
// program holds one; the shell does the rest.
struct ServiceDefinition {
  settings::ServiceKind kind;
  std::string serviceName;  // srvJVRWebInSrvc: the syslog identity
  std::string displayName;  // JVRWebInSrvc: the journal file's stem
  std::string messageName;  // JVR Web In Srvc: the name in messages
  std::string description;
  int separatorLength = 0;  // the run of "-" written at start
  std::string stopMessage;
  bool reportsRead = false;  // "Reading params from DB..." / "Params from DB read done"
  std::vector<FolderLine> folderLines;
  std::vector<WorkerSlot> workers;  // in start order, which is also the stop order
  std::string debugPrefix;          // the journal's stem in debug mode
  // An exporter: one per database and schema. The starter takes the export lock (ExporterLock.h)
  // once the service may start, before the start-up step; when another exporter holds it, the start
  // is refused (service::kExitAlreadyRunning). The shell keeps it until every worker ended.
  bool exporter = false;
  // Settles what an earlier run left unfinished; run by the starter once the service may start,
  // before any worker. A failure is journalled and the service starts all the same. Empty: none.
  std::function<void(const StartUpContext&)> startUp;
  // An exporter's packages that a pass registered and never finished, made ready for its next pass
  // to send at once; their ids. Run whenever the export lock is taken again after its session was
  // lost (shell::MayExport, on the connection of the worker that took it), before any pass of the new
  // hold writes. Empty: a stopped pass leaves nothing to send (the next package covers it).
  std::function<std::vector<std::string>(settings::TdmConnection& connection, const Writing& writing)> takeUnfinished;
};

}  // namespace jvr::shell
