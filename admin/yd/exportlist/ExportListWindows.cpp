/*
 * Opens the export client list as a modal window on the data module's session and schema, picks
 * its list from dm.IsTQN and bonusClub, and returns the modal result.
 */
#include "admin/yd/exportlist/ExportListWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/exportlist/TfrmExportClientList.h"

namespace jvr::ydadmin {

int ShowExportClientList(QWidget* owner, TdmMain& dm, bool bonusClub) {
  auto form = comunits::MakeForm<TfrmExportClientList>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                                       bonusClub);
  form->OpenClientList(dm.IsTQN);
  // Called before the window is shown, so the first showEvent finds shown_ already set and does
  // not repeat this setup.
  form->FormShow();
  return comunits::ExecModal(*form);
}

}  // namespace jvr::ydadmin
