/*
 * Holds what the group windows share: a members action on a select window's toolbar, the texts and
 * column layout of a group list, and opening the members window for the current group.
 * AddMembersAction and SetGroupListTexts are linked by the action's object name
 * "actSelectSubscriber".
 */
#include "admin/web/news/GroupListForms.h"

#include <QAction>
#include <QToolBar>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/MainJvrBaseSelect.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/widgets/FormAction.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/NewsWindows.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Each action shows the same text as its caption and its tooltip.
void Texts(QAction* action, const std::string& text) {
  action->setText(Q(text));
  action->setToolTip(Q(text));
}

}  // namespace

QAction* AddMembersAction(comunits::TfrmMainJvrBaseSelect& window, std::function<void()> body) {
  // SetGroupListTexts later finds the action by this object name, so the two must stay the same.
  QAction* action = comunits::MakeFormAction(&window, "actSelectSubscriber", {}, {}, std::move(body));
  // A separator follows the action, setting it apart from the buttons added after it.
  window.tbMain->addAction(action);
  window.tbMain->addSeparator();
  return action;
}

void SetGroupListTexts(comunits::TfrmMainJvrBaseSelect& window, bool marks) {
  // A window without the members action just skips its text.
  if (auto* members = window.findChild<QAction*>("actSelectSubscriber")) Texts(members, vrstrSelectSubscriber);
  Texts(window.acFind, rstrFind);
  Texts(window.acFilter, rstrFilter);
  Texts(window.acReport, rstrReport);
  Texts(window.actSelectAll, rstrCheckAll);
  Texts(window.actDeselectAll, rstrUnCheckAll);
  Texts(window.actInvertAll, rstrInvertCheck);
  // The select-all, deselect-all and invert actions appear only when the list shows marks.
  for (QAction* action : {window.actSelectAll, window.actDeselectAll, window.actInvertAll}) action->setVisible(marks);
  data::DataSet* groups = window.MainDataSet();
  // A window with no main dataset gets its action texts but no column table.
  if (!groups) return;
  // The mark column is hidden along with the selection actions when `marks` is false.
  comunits::ApplyColumnTable(*groups,
                             {{.field = "ISVISIBLE", .text = Q(vrstrSelect), .width = 8, .hidden = !marks},
                              {.field = "GROUP_ID", .hidden = true},
                              {.field = "NAME_GROUP", .hidden = true},
                              {.field = "NAME_GROUP_ANSI", .text = Q(rstrName), .width = 40, .stretch = true}});
}

void OpenMembersOfCurrent(TdmMain& dm, const data::DataSet& groups, QWidget* parent) {
  if (!groups.IsActive() || groups.IsEmpty()) return;
  const QVariant id = groups.FieldValue("GROUP_ID");
  // A row with a null GROUP_ID opens nothing, just like an empty or closed list.
  if (id.isNull()) return;
  ShowSubscriberSelect(parent, dm, id.toLongLong(), groups.FieldValue("NAME_GROUP_ANSI").toString().toStdString());
}

}  // namespace jvr::webadmin
