// The main window's actions opening the emitent settings.
#include "ComUnits/data/DataSet.h"
#include "admin/web/DmMain.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnEmitentSettings() {
  data::DataSet& emitents = *dm_.oqEmitentSelect;
  const int current =
      emitents.IsActive() && !emitents.IsEmpty() ? emitents.FieldValue("EMITENT_ID_WEB").toInt() : CurrentEmitentId;
  LoadEmitentList(current);
  ShowEmitentSettings(this, dm_);
  // The settings window moves the list: it comes back to the emitent whose clients are shown.
  if (emitents.IsActive()) (void)emitents.Locate("EMITENT_ID_WEB", {CurrentEmitentId});
}

}  // namespace jvr::webadmin
