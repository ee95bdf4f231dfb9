#pragma once

namespace jvr::webadmin {

class TdmMain;

// Registers "TfmRegionConnect" and "TfmNormalConnect" with the data module: its login
// (TdmMain::ConnectToDB) makes the window of LoginWindowClass for it. The program start calls this
// once it has made the data module.
void RegisterWebLoginWindows(TdmMain& dm);

}  // namespace jvr::webadmin
