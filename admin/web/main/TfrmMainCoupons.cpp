// The main window's actions opening the coupon archiving.
#include "admin/web/coupons/CouponsWindows.h"
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnArchiveCoupons() { ShowCouponsArchive(this, dm_); }

}  // namespace jvr::webadmin
