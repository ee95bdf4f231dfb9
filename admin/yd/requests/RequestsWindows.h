#pragma once

#include <string>

#include "admin/yd/WindowDoor.h"
#include "platform/db/Value.h"

namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// The window "Управление заявками" on the data module's session and schema, listing the last 30
// days; answers its modal result.
int ShowDRRequests(QWidget* owner, TdmMain& dm);

// The requests window's own dialogs, on its session and schema. The request parameters; answers
// its modal result.
int ShowDRSettings(db::Session& session, const std::string& schema);
// The dialog that asks for the period and price of accepted recharges and debits; `begin`, `price`
// and `end` are set only when it ends with OK.
int SelectDRSettings(db::Session& session, const std::string& schema, db::Timestamp& begin, double& price,
                     db::Timestamp& end);

}  // namespace jvr::ydadmin
