// The main window's actions opening the greatest limits of the current client.
#include "ComUnits/data/DataSet.h"
#include "admin/web/limits/LimitsWindows.h"
#include "admin/web/main/TfrmMain.h"

namespace jvr::webadmin {

void TfrmMain::OnEditMaxLimits() {
  const data::DataSet& clients = *qryClients_;
  if (!clients.IsActive() || clients.IsEmpty()) return;
  ShowClientMaxLimits(this, dm_, clients.FieldValue("WBC_ID").toLongLong());
}

}  // namespace jvr::webadmin
