#pragma once

#include <cstdint>
#include <string>

#include "platform/db/Value.h"

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// A new subscription of the client ending at `end` (whole seconds); false, storing nothing, when the
// client has one with that end already.
[[nodiscard]] bool CreateDescribe(db::Session& session, std::int64_t clientId, const db::Timestamp& end,
                                  const std::string& comment);
void ChangeDescribe(db::Session& session, std::int64_t describeId, const db::Timestamp& end,
                    const std::string& comment);
void DeleteDescribe(db::Session& session, std::int64_t describeId);

}  // namespace jvr::webadmin
