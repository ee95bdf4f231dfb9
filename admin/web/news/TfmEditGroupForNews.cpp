/*
 * Lists every subscriber group through the group-list routine, with P_NEWS_ID left null, and lets
 * the user add, rename and delete groups or open the members of a group. Each action takes the
 * current row's GROUP_ID (0 when there is no row), calls one unit of work from NewsCalls, then
 * reads the list again on a chosen row. UpdateActions keeps the row actions enabled only while the
 * list has rows.
 */
#include "admin/web/news/TfmEditGroupForNews.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/widgets/FormAction.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/GroupListForms.h"
#include "admin/web/news/NewsCalls.h"
#include "admin/web/news/NewsForms.h"
#include "admin/web/news/NewsQueries.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

TfmEditGroupForNews::TfmEditGroupForNews(QWidget* owner, TdmMain& dm)
    : comunits::TfrmMainJvrBaseSelect(owner), dm_(dm) {
  setObjectName("fmEditGroupForNews");
  ospGetGroupList = new data::DataSet(this);
  SetUpGroupListQuery(*ospGetGroupList);
  BindToProgram(*ospGetGroupList, dm_);
  SetMainDataSet(ospGetGroupList);
  // Every toolbar action is built with its glyph and calls the given member through a pointer to
  // member, so the three group actions share one builder.
  const auto action = [this](const char* name, int glyph, void (TfmEditGroupForNews::*run)()) {
    QAction* made =
        comunits::MakeFormAction(this, name, comunits::GlyphIcon(glyph), {}, [this, run] { (this->*run)(); });
    tbMain->addAction(made);
    return made;
  };
  actAddGroup = action("actAddGroup", 106, &TfmEditGroupForNews::actAddGroupExecute);
  actUpdGroup = action("actUpdGroup", 107, &TfmEditGroupForNews::actUpdGroupExecute);
  actDelGroup = action("actDelGroup", 108, &TfmEditGroupForNews::actDelGroupExecute);
  tbMain->addSeparator();
  actSelectSubscriber = AddMembersAction(*this, [this] { actSelectSubscriberExecute(); });
  tbMain->addActions({acFind, acFilter, acReport});
  sbMain->hide();
  // Apply is hidden because every change is stored as soon as its action ends, which leaves the
  // window only a close button.
  btnApply->hide();
  btnCancel->setDefault(true);
  comunits::ConnectGuarded(dbgMain, &QAbstractItemView::doubleClicked, this,
                           [this](const QModelIndex&) { actUpdGroupExecute(); });
  // A reset, open, close or removed row can change whether the list has rows, so each of them
  // reruns UpdateActions.
  for (auto signal : {&data::DataSet::rowsReset, &data::DataSet::afterOpen, &data::DataSet::afterClose}) {
    connect(ospGetGroupList, signal, this, &TfmEditGroupForNews::UpdateActions);
  }
  connect(ospGetGroupList, &data::DataSet::rowsRemoved, this, &TfmEditGroupForNews::UpdateActions);
  SetTexts();
  UpdateActions();
  resize(560, 440);
}

TfmEditGroupForNews::~TfmEditGroupForNews() = default;

void TfmEditGroupForNews::SetTexts() {
  setWindowTitle(Q(vrstrEditGroupCaption));
  btnCancel->setText(Q(rstrClose));
  const std::pair<QAction*, const std::string*> hints[] = {
      {actAddGroup, &vrstrAddGroup}, {actUpdGroup, &vrstrUpdGroup}, {actDelGroup, &vrstrDeleteGroup}};
  for (const auto& [act, text] : hints) {
    act->setText(Q(*text));
    act->setToolTip(Q(*text));
  }
  SetGroupListTexts(*this, false);
}

void TfmEditGroupForNews::showEvent(QShowEvent* event) {
  comunits::TfrmMainJvrBaseSelect::showEvent(event);
  if (!shown_) comunits::Guard(this, [this] { FormShow(); });
}

void TfmEditGroupForNews::FormShow() {
  // shown_ is set first, so a FormShow that fails under Guard is not tried again on the next show.
  // ReloadAt(0) opens the list on its first row, because 0 stands for no group, as in
  // CurrentGroupId.
  shown_ = true;
  ReloadAt(0);
  dbgMain->setFocus();
}

void TfmEditGroupForNews::UpdateActions() {
  const bool rows = ospGetGroupList->IsActive() && !ospGetGroupList->IsEmpty();
  for (QAction* act : {actUpdGroup, actDelGroup, actSelectSubscriber}) act->setEnabled(rows);
}

std::int64_t TfmEditGroupForNews::CurrentGroupId() const {
  // 0 means no group; the rename and delete actions return early on it.
  if (!ospGetGroupList->IsActive() || ospGetGroupList->IsEmpty()) return 0;
  return ospGetGroupList->FieldValue("GROUP_ID").toLongLong();
}

void TfmEditGroupForNews::ReloadAt(std::int64_t groupId) {
  ospGetGroupList->RefreshAt("GROUP_ID", {QVariant::fromValue(groupId)});
  SetGroupListTexts(*this, false);
  UpdateActions();
}

void TfmEditGroupForNews::actAddGroupExecute() {
  const std::optional<std::string> name = EditGroupName(dm_, this, true, {});
  if (!name) return;
  // id stays 0 when CreateGroup throws. The error is shown and the list is still read again, on
  // its first row, or on the new group when the group was stored.
  std::int64_t id = 0;
  try {
    id = CreateGroup(dm_.Session(), *name);
  } catch (const std::exception& e) {
    comunits::ShowErrorBox(this, vrstrAddGroupError + "\n" + e.what());
  }
  ReloadAt(id);
}

void TfmEditGroupForNews::actUpdGroupExecute() {
  const std::int64_t id = CurrentGroupId();
  if (id == 0) return;
  // The editor starts from the NAME_GROUP_ANSI column of the current row.
  const std::optional<std::string> name =
      EditGroupName(dm_, this, false, ospGetGroupList->FieldValue("NAME_GROUP_ANSI").toString().toStdString());
  if (!name) return;
  try {
    UpdateGroup(dm_.Session(), id, *name);
  } catch (const std::exception& e) {
    comunits::ShowErrorBox(this, vrstrUpdGroupError + "\n" + e.what());
  }
  // The list is read again even after a refused rename, so the row shows the stored name.
  ReloadAt(id);
}

void TfmEditGroupForNews::actDelGroupExecute() {
  const std::int64_t id = CurrentGroupId();
  if (id == 0) return;
  if (comunits::MessageDlgLang(vrstrDeleteGroupQuestion, comunits::mtWarning, comunits::kMbOKCancel, 0, this) !=
      comunits::mrOk) {
    return;
  }
  // The neighbour is taken before the delete, from the list as it stands. With ids {5, 8, 9} and
  // row 1 (8) current it is 9; with row 2 (9) current it is 8; with a single row it is 0.
  const std::int64_t neighbour = NeighbourId(RowIds(*ospGetGroupList, "GROUP_ID"), ospGetGroupList->CurrentRow());
  comunits::ListPlace place{"GROUP_ID", {QVariant::fromValue(id)}};
  comunits::StoreAndReturn(
      *ospGetGroupList, this, place,
      [&] {
        DeleteGroup(dm_.Session(), id);
        // place moves to the neighbour only after DeleteGroup has returned, so a refused delete
        // keeps the list on the same group.
        place.values = {QVariant::fromValue(neighbour)};
      },
      [this] {
        SetGroupListTexts(*this, false);
        UpdateActions();
      });
}

void TfmEditGroupForNews::actSelectSubscriberExecute() { OpenMembersOfCurrent(dm_, *ospGetGroupList, this); }

}  // namespace jvr::webadmin
