#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

class TdmMain;

// "Региональные администраторы" on the data module's session, shown modally.
void ShowManagers(QWidget* owner, TdmMain& dm);

// "Добавить эмитента" for one manager: the marked emitents are assigned all together ("Ошибка при
// добавлении" and its reason when the database refuses any, and none is). True when some were.
bool AddEmitentsForManager(QWidget* owner, const std::string& schema, db::Session& session, std::int64_t managerId);

}  // namespace jvr::webadmin
