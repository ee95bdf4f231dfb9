// The main window's actions opening the bonus ranges.
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnBonusRanges(int bonusType) { (void)bonusType; }

void TfrmMain::PendBonusWindows() {
  pending_.insert(acADBonusRangePrMes);
  pending_.insert(acADBonusRangePopravka);
}

}  // namespace jvr::webadmin
