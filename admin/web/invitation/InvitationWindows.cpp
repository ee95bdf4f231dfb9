/*
 * Opens the invitation window over the checked clients, handing it the current emitent's numbers
 * from the data module's emitent query, the active scheme, the session and the INI file.
 */
#include "admin/web/invitation/InvitationWindows.h"

#include <QString>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/invitation/TfmMailEdit.h"

namespace jvr::webadmin {

void ShowInvitationMail(QWidget* owner, TdmMain& dm, const std::vector<InvitationClient>& clients) {
  InvitationEmitent emitent;
  const data::DataSet& emitents = *dm.oqEmitentSelect;
  // With a closed or empty emitent query both numbers stay empty.
  if (emitents.IsActive() && !emitents.IsEmpty()) {
    emitent.number = emitents.FieldValue("EMITENT_NUMBER").toString().toStdString();
    emitent.filial = emitents.FieldValue("FILIAL_NUMBER").toString().toStdString();
  }
  auto form = comunits::MakeForm<TfmMailEdit>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(), dm.Ini(),
                                              emitent, clients);
  // The form is run modally here, and the call returns only when the form is closed.
  comunits::ExecModal(*form);
}

}  // namespace jvr::webadmin
