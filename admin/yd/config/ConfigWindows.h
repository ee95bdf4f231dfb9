#pragma once

class QWidget;

namespace jvr::ydadmin {

class TdmMain;

// The exchange settings of the YD services on this computer, opened on the stored parameters for
// the service mode (1 the import service only, 2 the export service only, 3 both); on OK the
// parameters are saved. True when saved.
bool ShowExchangeSettings(TdmMain& dm, int serviceMode, QWidget* parent = nullptr);

}  // namespace jvr::ydadmin
