// The main window's actions opening the coupon archiving.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnArchiveCoupons() {}

void TfrmMain::PendCouponsWindows() { pending_.insert(acArchiveCoupons); }

}  // namespace jvr::webadmin
