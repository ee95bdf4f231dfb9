#include "admin/yd/requests/DRRequest.h"

namespace jvr::ydadmin {

int ShowDRRequests(db::Session& /*session*/, const std::string& /*schema*/) { return 0; }

}  // namespace jvr::ydadmin
