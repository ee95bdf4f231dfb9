#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace jvr::webadmin {

class TdmMain;

// The windows of the news and the subscriber groups, each modal over the program's session.

// "Новости": the news items and the groups each is bound to.
void ShowNews(TdmMain& dm, QWidget* parent = nullptr);
// "Редактирование групп": add, rename and delete subscriber groups.
void ShowSubscriberGroups(TdmMain& dm, QWidget* parent = nullptr);
// "Закрепление групп": marks the groups one news item is bound to; all marks are stored in one unit
// of work on "Применить".
void ShowGroupsForNews(TdmMain& dm, std::int64_t newsId, QWidget* parent = nullptr);
// The members of one group (its emitents and clients), under `caption` (the group's shown name).
void ShowSubscriberSelect(TdmMain& dm, std::int64_t groupId, const std::string& caption, QWidget* parent = nullptr);

}  // namespace jvr::webadmin
