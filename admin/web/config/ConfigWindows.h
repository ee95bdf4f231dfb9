#pragma once

#include <string>

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The exchange settings of the web services on this computer over the data module: its session,
// schema, named parameters (Params()) and [CONNECTION] home, server and default_user, opened on the
// stored parameters for the service mode (1 the import service only, 2 the export service only, 3
// both); a stored value that cannot be read is told in a warning first. Save stores the
// parameters (one unit of work) before it restarts the running services. `connectionFile`: the
// dialog offers to write the services' Connection.ini (and set their password). True when saved.
bool ShowExchangeSettings(QWidget* owner, TdmMain& dm, int serviceMode, bool connectionFile);

// The encryption settings of one emitent's package exchange (its flags, its import key pair in the
// container "JVR_WEB_<id>", the other side's public key); Save stores the flags and an imported
// key in one unit of work, Cancel and the close box store nothing. True when saved.
bool EditEmitentCrypt(QWidget* owner, db::Session* session, bool useImportCrypt, bool useExportCrypt,
                      const std::string& exportKeyData, int emitentIdWeb, int serviceMode);

}  // namespace jvr::webadmin
