#pragma once

#include <cstdint>
#include <string>

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// The windows of the news and the subscriber groups, each modal over the program's session.

// "Новости": the news items and the groups each is bound to.
void ShowNews(QWidget* owner, TdmMain& dm);
// "Редактирование групп": add, rename and delete subscriber groups.
void ShowSubscriberGroups(QWidget* owner, TdmMain& dm);
// "Закрепление групп": marks the groups one news item is bound to; all marks are stored in one unit
// of work on "Применить".
void ShowGroupsForNews(QWidget* owner, TdmMain& dm, std::int64_t newsId);
// The members of one group (its emitents and clients), under `caption` (the group's shown name).
void ShowSubscriberSelect(QWidget* owner, TdmMain& dm, std::int64_t groupId, const std::string& caption);

}  // namespace jvr::webadmin
