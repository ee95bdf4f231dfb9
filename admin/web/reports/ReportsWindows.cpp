/*
 * Opens the reports window on the data module's active scheme and session, runs it modally and
 * returns its modal result.
 */
#include "admin/web/reports/ReportsWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/reports/TfmJVRWebReports.h"

namespace jvr::webadmin {

int ShowWebReports(QWidget* owner, TdmMain& dm) {
  auto form = comunits::MakeForm<TfmJVRWebReports>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session());
  return comunits::ExecModal(*form);
}

}  // namespace jvr::webadmin
