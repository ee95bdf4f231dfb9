#include "admin/web/coupons/CouponsWindows.h"

#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/coupons/TfrmCouponsArchive.h"

namespace jvr::webadmin {

void ShowCouponsArchive(QWidget* owner, TdmMain& dm) {
  auto form = comunits::MakeForm<TfrmCouponsArchive>(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session());
  form->FormShow();  // a refused list fails here, before the window shows
  (void)comunits::ExecModal(*form);
}

}  // namespace jvr::webadmin
