#include "admin/yd/exportlist/ExportListWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/yd/exportlist/TfrmExportClientList.h"

namespace jvr::ydadmin {

int ShowExportClientList(db::Session& session, const std::string& schema, bool isTqn, bool bonusClub) {
  auto form = comunits::MakeForm<TfrmExportClientList>(nullptr, QString::fromStdString(schema), &session, bonusClub);
  form->OpenClientList(isTqn);
  form->FormShow();
  return comunits::ExecModal(*form);
}

}  // namespace jvr::ydadmin
