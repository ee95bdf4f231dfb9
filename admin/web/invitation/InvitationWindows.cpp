#include "admin/web/invitation/InvitationWindows.h"

#include <QString>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/invitation/TfmMailEdit.h"

namespace jvr::webadmin {

void ShowInvitationMail(QWidget* owner, const QString& schema, db::Session* session, text::IniFile& ini,
                        const InvitationEmitent& emitent, const std::vector<InvitationClient>& clients) {
  auto form = comunits::MakeForm<TfmMailEdit>(owner, schema, session, ini, emitent, clients);
  comunits::ExecModal(*form);
}

void ShowInvitationMail(QWidget* owner, TdmMain& dm, const std::vector<InvitationClient>& clients) {
  InvitationEmitent emitent;
  const data::DataSet& emitents = *dm.oqEmitentSelect;
  if (emitents.IsActive() && !emitents.IsEmpty()) {
    emitent.number = emitents.FieldValue("EMITENT_NUMBER").toString().toStdString();
    emitent.filial = emitents.FieldValue("FILIAL_NUMBER").toString().toStdString();
  }
  ShowInvitationMail(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(), dm.Ini(), emitent, clients);
}

}  // namespace jvr::webadmin
