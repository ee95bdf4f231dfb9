#include "admin/web/reports/ReportsWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/reports/TfmJVRWebReports.h"

namespace jvr::webadmin {

int ShowWebReports(QWidget* owner, const std::string& schema, db::Session& session) {
  auto form = comunits::MakeForm<TfmJVRWebReports>(owner, QString::fromStdString(schema), &session);
  return comunits::ExecModal(*form);
}

}  // namespace jvr::webadmin
