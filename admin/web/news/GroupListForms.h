#pragma once

#include <functional>

class QAction;
class QWidget;

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {
class TfrmMainJvrBaseSelect;
}

namespace jvr::webadmin {

class TdmMain;

// What the group binding and the group list share.

// The action "Изменить состав группы" on the window's tool bar, running `body`.
[[nodiscard]] QAction* AddMembersAction(comunits::TfrmMainJvrBaseSelect& window, std::function<void()> body);
// The texts of the list, its column titles and of the shared actions; the mark column and the
// selection actions shown when `marks`.
void SetGroupListTexts(comunits::TfrmMainJvrBaseSelect& window, bool marks);
// The members window of the current group of `groups`, under the group's shown name; nothing
// without a current group.
void OpenMembersOfCurrent(TdmMain& dm, const data::DataSet& groups, QWidget* parent);

}  // namespace jvr::webadmin
