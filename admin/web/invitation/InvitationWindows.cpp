#include "admin/web/invitation/InvitationWindows.h"

#include <QString>

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/invitation/TfmMailEdit.h"

namespace jvr::webadmin {

void ShowInvitationMail(QWidget* owner, const QString& schema, db::Session* session, text::IniFile& ini,
                        const InvitationEmitent& emitent, const std::vector<InvitationClient>& clients) {
  auto form = comunits::MakeForm<TfmMailEdit>(owner, schema, session, ini, emitent, clients);
  comunits::ExecModal(*form);
}

}  // namespace jvr::webadmin
