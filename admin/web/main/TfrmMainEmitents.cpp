// The main window's actions opening the emitent settings.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnEmitentSettings() {}

void TfrmMain::PendEmitentsWindows() { pending_.insert(acEmitentSelect); }

}  // namespace jvr::webadmin
