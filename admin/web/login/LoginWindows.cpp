/*
 * Makes both login windows available to the data module by class name. Each factory captures `dm`
 * by reference, so the data module must outlive every window it later creates.
 */
#include "admin/web/login/LoginWindows.h"

#include "admin/web/DmMain.h"
#include "admin/web/login/TfmNormalConnect.h"
#include "admin/web/login/TfmRegionConnect.h"

namespace jvr::webadmin {

void RegisterWebLoginWindows(TdmMain& dm) {
  dm.RegisterLoginWindow("TfmRegionConnect",
                         [&dm](QWidget* parent) { return std::make_unique<TfmRegionConnect>(dm, parent); });
  dm.RegisterLoginWindow("TfmNormalConnect",
                         [&dm](QWidget* parent) { return std::make_unique<TfmNormalConnect>(dm, parent); });
}

}  // namespace jvr::webadmin
