#include "admin/web/config/ConfigWindows.h"

#include <QString>

#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/ExchangeSettings.h"

namespace jvr::webadmin {

bool ShowExchangeSettings(QWidget* owner, TdmMain& dm, int serviceMode, bool connectionFile) {
  const ProgramConnection connection{dm.GetOraHome(), dm.GetServerName(), dm.ActiveScheme, dm.GetDefaultUser()};
  return ShowExchangeSettings(owner, QString::fromStdString(dm.ActiveScheme), &dm.Session(), dm.Params(), connection,
                              serviceMode, connectionFile);
}

}  // namespace jvr::webadmin
