#pragma once

#include "admin/common/main/LocalServices.h"

namespace jvr::db {
class Session;
}

namespace jvr::webadmin::test {

// The web database's named parameters on a session, as JVRAdmin's data module reads and writes
// them (the database's own getter, setter and question whether a secret is set, names on their
// first 20 characters).
[[nodiscard]] admincommon::SideParams ConfigParams(db::Session& session);

}  // namespace jvr::webadmin::test
