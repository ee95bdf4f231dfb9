#pragma once

#include <cstdint>
#include <string>

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// "Региональные администраторы" on the data module's session, shown modally.
void ShowManagers(QWidget* owner, TdmMain& dm);

// Opened by the group's own windows, on their session and schema: "Добавить эмитента" for one
// manager: the marked emitents are assigned all together ("Ошибка при добавлении" and its reason
// when the database refuses any, and none is). True when some were.
bool AddEmitentsForManager(QWidget* owner, const std::string& schema, db::Session& session, std::int64_t managerId);

}  // namespace jvr::webadmin
