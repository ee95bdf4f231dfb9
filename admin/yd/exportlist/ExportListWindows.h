#pragma once

#include <string>

namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// The window "Список выгружаемых клиентов" over the given session and schema; answers its modal result.
int ShowExportClientList(db::Session& session, const std::string& schema, bool isTqn, bool bonusClub);

}  // namespace jvr::ydadmin
