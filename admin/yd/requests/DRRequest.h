#pragma once

#include <string>

namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// The window "Управление заявками" over the given session and schema; answers its modal result.
int ShowDRRequests(db::Session& session, const std::string& schema);

}  // namespace jvr::ydadmin
