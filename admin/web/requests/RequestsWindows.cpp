/*
 * Opens the requests viewer for one emitent modally, on the data module's scheme, session and
 * language, and returns the modal result.
 */
#include "admin/web/requests/RequestsWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/requests/TfmDRRequest.h"

namespace jvr::webadmin {

int ShowDRRequests(QWidget* owner, TdmMain& dm, int emitentWebId) {
  auto form = comunits::MakeForm<TfmDRRequest>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(),
                                               dm.LanguageId, emitentWebId);
  return comunits::ExecModal(*form);
}

}  // namespace jvr::webadmin
