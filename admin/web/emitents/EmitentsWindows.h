#pragma once

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The group has no EmitentsWindows.cpp: each entry is defined at the foot of its window's file
// (TfrmEmitentSelect.cpp, TfrmSelectEmitentPos.cpp, TfrmOrderUnload.cpp, TfrmOrderDownload.cpp).

// The emitent settings over the data module's emitent list (opened by the main window): the
// exchange channel, the export mark, the visibility of new service points, the discount, the
// billing, and from there the unload and download order and the greatest limits. Modal.
// The window works on the data module's emitent list (oqEmitentSelect), whose current row is the
// main window's emitent: the list is read again first (on its current emitent, or `shownEmitent`
// when it has none), the window moves through it and reads it again after each change, and the
// list comes back to `shownEmitent`, the emitent whose clients the caller shows.
void ShowEmitentSettings(QWidget* owner, TdmMain& dm, int shownEmitent);

// The automatic visibility of new service points for the emitents whose points lie in the point
// list of the emitent list's current emitent. "Нет данных для отображения" and no window when
// there are none. Modal.
void ShowEmitentPosVisibility(QWidget* owner, TdmMain& dm);

// The unload order and the download priority groups of the owner emitents; Apply stores them in
// one unit of work and reads the emitent list again. True when stored.
bool ShowOrderUnload(QWidget* owner, TdmMain& dm);
bool ShowOrderDownload(QWidget* owner, TdmMain& dm);

}  // namespace jvr::webadmin
