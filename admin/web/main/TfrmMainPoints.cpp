// The main window's actions opening the service points and transaction types.
#include <string>

#include "admin/web/DmMain.h"
#include "admin/web/main/TfrmMain.h"
#include "admin/web/points/PointsWindows.h"

namespace jvr::webadmin {

void TfrmMain::OnPOSes() { (void)ShowPOSes(this, dm_); }

void TfrmMain::OnTrnTypes() { (void)ShowTrnTypes(this, dm_); }

void TfrmMain::OnTrnTypeGroups() {
  // The portal uses the groups while the parameter's whole-number value is 1.
  bool useGroups = dm_.GetConfigInt("USE_TRNTYPE_GROUP").value_or(0) == 1;
  (void)ShowTransactionGroups(this, dm_.ActiveScheme, dm_.Session(), dm_.LanguageId, useGroups);
  dm_.SetConfigParam("USE_TRNTYPE_GROUP", useGroups ? "1" : "0");
}

void TfrmMain::PendPointsWindows() {}

}  // namespace jvr::webadmin
