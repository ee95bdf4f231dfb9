#pragma once

#include <string>

#include "platform/db/Value.h"

namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// The window "Управление заявками" over the given session and schema, listing the last 30 days;
// answers its modal result.
int ShowDRRequests(db::Session& session, const std::string& schema);
// The dialog of the request parameters; answers its modal result.
int ShowDRSettings(db::Session& session, const std::string& schema);
// The dialog that asks for the period and price of accepted recharges and debits; `begin`, `price`
// and `end` are set only when it ends with OK.
int SelectDRSettings(db::Session& session, const std::string& schema, db::Timestamp& begin, double& price,
                     db::Timestamp& end);

}  // namespace jvr::ydadmin
