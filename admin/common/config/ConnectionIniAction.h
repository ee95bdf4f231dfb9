#pragma once

#include <QString>
#include <functional>
#include <string>

#include "admin/common/config/ServiceConnection.h"

class QWidget;

namespace jvr::comunits {
class TSvcControler;
}

namespace jvr::admincommon {

struct AdminSide;

// The folder of the service's program as the service manager records it (asked when the controller
// does not know it yet); empty when the service is not installed.
[[nodiscard]] std::string ServiceHome(comunits::TSvcControler& controler);

// Whether the service runs or is on its way: start-pending, started, continue-pending,
// pause-pending or paused (asked anew).
[[nodiscard]] bool ServiceActive(comunits::TSvcControler& controler);

// The program's words the action shows.
struct ConnectionIniTexts {
  const std::string& restartQuestion;  // asked when a service runs
  const std::string& schemaEmpty;      // the schema edit is empty
  const std::string& filesWritten;     // followed by the files, one a line
  ConnectionFileTexts failures;        // a service not installed, a folder or file that cannot be written
};

// What an exchange-settings dialog hands to its "write Connection.ini".
struct ConnectionIniRequest {
  int mode = 0;  // 1 the import service only, 2 the export service only, 3 both
  comunits::TSvcControler* in = nullptr;
  comunits::TSvcControler* out = nullptr;
  QString schema;  // the schema edit's text
  // Reads the dialog's controls: what the files receive (the login included).
  std::function<ServiceConnectionSettings()> read;
  // Stores the parameters read (the dialog's on-save callback).
  std::function<void()> store;
  SetPasswordFn setPassword;
  std::string passPhrase;
};

// The dialog's action: asks before it restarts a running service, refuses an empty schema, reads
// the controls, then StoreAndWriteConnectionFiles (installed services and writable homes before
// anything is stored), restarts the services that were running and names the files written. A
// failure is thrown with its message.
void WriteConnectionIni(QWidget& dialog, const AdminSide& side, const ConnectionIniTexts& texts,
                        const ConnectionIniRequest& request);

}  // namespace jvr::admincommon
