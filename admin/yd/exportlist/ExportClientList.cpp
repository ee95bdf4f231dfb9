#include "admin/yd/exportlist/ExportClientList.h"

namespace jvr::ydadmin {

int ShowExportClientList(db::Session& /*session*/, const std::string& /*schema*/, bool /*isTqn*/,
                         bool /*bonusClub*/) {
  return 0;
}

}  // namespace jvr::ydadmin
