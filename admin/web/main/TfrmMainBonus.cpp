// The main window's actions opening the bonus ranges.
#include "admin/web/bonus/BonusWindows.h"
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnBonusRanges(int bonusType) { ShowBonusRanges(this, dm_, bonusType); }

}  // namespace jvr::webadmin
