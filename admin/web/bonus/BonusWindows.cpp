/*
 * Opens the modal window for one bonus range table. The action picks the kind, the table is read
 * over the data module's session and active scheme, and the connected login decides whether the
 * ranges may be changed. The table object lives only as long as this call.
 */
#include "admin/web/bonus/BonusWindows.h"

#include <QString>

#include "ComUnits/dialogs/ModalRun.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/bonus/BonusRules.h"
#include "admin/web/bonus/TADBonusRanges.h"
#include "admin/web/bonus/TfmADBonusRanges.h"

namespace jvr::webadmin {

void ShowBonusRanges(QWidget* owner, TdmMain& dm, int action) {
  const BonusRangeKind kind = BonusRangeKindOfAction(action);
  const auto ranges = MakeBonusRanges(kind, dm.Session(), dm.ActiveScheme);
  TfmADBonusRanges window(*ranges, CanChangeBonusRanges(dm.ConnectedUser), owner);
  window.setWindowTitle(QString::fromStdString(rstrBonusRanges + " (" +
                                               (kind == BonusRangeKind::PrMes ? rstrPrMes : rstrPopravka) + ")"));
  (void)comunits::ExecModal(window);
}

}  // namespace jvr::webadmin
