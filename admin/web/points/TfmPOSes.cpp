/*
 * Runs the service-point list window over a data set owned by the caller, writing every change
 * straight to the database through the session. The constructor throws on a null session or list,
 * so session_ and points_ are always bound. There are three write paths. ToggleCurrent serves a
 * cell click or Space, SetAllFlags the six marking buttons, and EditCurrent the button, a double
 * click or Enter. Each reads rows into PosRow with RowPoint and writes the new values. Afterwards
 * the list is brought back to the same point by its POS_NUM_WEB key. Without the changePoints
 * right every action is hidden, and each write path returns early.
 */
#include "admin/web/points/TfmPOSes.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <stdexcept>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/points/PointsWindows.h"
#include "platform/db/Session.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

db::Session& RequireSession(db::Session* session) {
  if (!session) throw std::invalid_argument("TfmPOSes: no session");
  return *session;
}

data::DataSet& RequireList(data::DataSet* points) {
  if (!points) throw std::invalid_argument("TfmPOSes: no point list");
  return *points;
}

}  // namespace

TfmPOSes::TfmPOSes(QWidget* owner, const QString& schema, db::Session* session, data::DataSet* points,
                   PointsRights rights)
    : comunits::TfmListJVR(owner, RequireList(points), "dbgPOSes", "dbnPOSes"),
      session_(RequireSession(session)),
      schema_(schema),
      points_(&RequireList(points)),
      rights_(rights) {
  setObjectName("fmPOSes");
  setMinimumSize(640, 400);

  // The base class creates the grid and navigator under the names passed above; these members only
  // point at them.
  dbgPOSes = ListGrid();
  dbnPOSes = ListNavigator();
  const auto action = [this](const char* name, std::function<void()> body) {
    return comunits::MakeFormAction(this, name, {}, {}, std::move(body));
  };
  acUpdPOS = action("acUpdPOS", [this] { EditCurrent(); });
  tbMain->addAction(acUpdPOS);
  // Two trios of marking buttons, each after the name of the column it marks.
  const auto label = [this](const char* name) {
    auto* made = new QLabel(tbMain);
    made->setObjectName(name);
    made->setContentsMargins(6, 0, 2, 0);
    return made;
  };
  tbMain->addSeparator();
  // Visibility trio: target 1 sets, 0 clears and -1 inverts, as PosFlagChanges reads it.
  acCheckAll = action("acCheckAll", [this] { SetAllFlags(PosFlag::Visible, 1); });
  acUnCheckAll = action("acUnCheckAll", [this] { SetAllFlags(PosFlag::Visible, 0); });
  acInvertCheck = action("acInvertCheck", [this] { SetAllFlags(PosFlag::Visible, -1); });
  lbVisibleMarks = label("lbVisibleMarks");
  // The returned bar action carries the label, so UpdateActions can hide the label together with
  // its buttons.
  visibleMarks_ = comunits::AddMarkingActions(*tbMain, acCheckAll, acUnCheckAll, acInvertCheck, lbVisibleMarks);
  tbMain->addSeparator();
  acSelectAllUpdate = action("acSelectAllUpdate", [this] { SetAllFlags(PosFlag::Update, 1); });
  acUnSelectAllUpdate = action("acUnSelectAllUpdate", [this] { SetAllFlags(PosFlag::Update, 0); });
  acInvertSelectUpdate = action("acInvertSelectUpdate", [this] { SetAllFlags(PosFlag::Update, -1); });
  lbUpdateMarks = label("lbUpdateMarks");
  updateMarks_ =
      comunits::AddMarkingActions(*tbMain, acSelectAllUpdate, acUnSelectAllUpdate, acInvertSelectUpdate, lbUpdateMarks);

  comunits::ConnectGuarded(dbgPOSes, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // A click on a mark has already turned it over.
    const QString field = points_->Field(dbgPOSes->FieldOfColumn(index.column())).name;
    // Only columns other than the two marks open the dialog, and only while acUpdPOS is enabled,
    // that is with rights and a non-empty list.
    if (field == "ISVISIBLE" || field == "ISUPDATE") return;
    if (acUpdPOS->isEnabled()) EditCurrent();
  });
  // SetTexts needs every action and label created above, since it sets text on each.
  SetTexts();
  UpdateActions();
  resize(900, 520);
}

void TfmPOSes::FormCreate() {
  comunits::TfmListJVR::FormCreate();
  // The click and key handlers exist only when the grid exposes IDBGrid; otherwise clicks and keys
  // keep the grid's default behaviour.
  if (comunits::IDBGrid* grid = GridInterface(dbgPOSes)) {
    grid->SetOnCellClick([this](comunits::IDBGrid&, comunits::GridField field) {
      if (!field) return;
      const QString name = field.dataSet->Field(field.index).name;
      // Each toggle runs under Guard, so a refusal is reported instead of leaving the grid
      // callback as an exception.
      if (name == "ISVISIBLE") comunits::Guard(this, [this] { ToggleCurrent(PosFlag::Visible); });
      if (name == "ISUPDATE") comunits::Guard(this, [this] { ToggleCurrent(PosFlag::Update); });
    });
    grid->SetOnKeyDown([this](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers modifiers) {
      // Only unmodified keys (the keypad modifier allowed) are handled; Shift+Space, Ctrl+Enter
      // and the like go to the grid.
      if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier) return;
      if (key == Qt::Key_Space) {
        // Zeroing the key consumes it, so the grid does not act on it too. Space toggles only
        // visibility, never the update flag.
        key = 0;
        comunits::Guard(this, [this] { ToggleCurrent(PosFlag::Visible); });
      } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && acUpdPOS->isEnabled()) {
        key = 0;
        comunits::Guard(this, [this] { EditCurrent(); });
      }
    });
  }
}

void TfmPOSes::SetTexts() {
  setWindowTitle(Q(rstrPOSes));
  acUpdPOS->setText(Q(rstrChange));
  acUpdPOS->setToolTip(Q(rstrChangePOS));
  // Action and text pairs, so one loop gives each marking button the same text as its tooltip.
  const std::pair<QAction*, const std::string*> marks[] = {{acCheckAll, &rstrCheckAll},
                                                           {acUnCheckAll, &rstrUnCheckAll},
                                                           {acInvertCheck, &rstrInvertCheck},
                                                           {acSelectAllUpdate, &vrstrSelectAllUpdate},
                                                           {acUnSelectAllUpdate, &vrstrUnSelectAllUpdate},
                                                           {acInvertSelectUpdate, &vrstrInvertSelectUpdate}};
  for (const auto& [mark, text] : marks) {
    mark->setText(Q(*text));
    mark->setToolTip(Q(*text));
  }
  lbVisibleMarks->setText(Q(rstrVisibility) + ':');
  lbUpdateMarks->setText(QString("Обновлять") + ':');
  btnExit->setText(Q(rstrExitShort));
  // The ids, the raw name and address, and the other listed columns are hidden. The grid shows the
  // *_ANSI columns, while RowPoint reads the raw POS_NAME and POS_ADDRESS for writing.
  comunits::ApplyColumnTable(*points_,
                             {{.field = "POS_NUM_WEB", .hidden = true},
                              {.field = "EMITENT_ID", .hidden = true},
                              {.field = "EMITENT_NUMBER", .hidden = true},
                              {.field = "FILIAL_NUMBER", .hidden = true},
                              {.field = "POS_NUMBER", .hidden = true},
                              {.field = "POS_NAME", .hidden = true},
                              {.field = "POS_ADDRESS", .hidden = true},
                              {.field = "POS_NAME_ANSI", .hidden = true},
                              {.field = "IS_DELETED", .hidden = true},
                              {.field = "ISVISIBLE", .text = Q(rstrVisibility), .width = 10},
                              {.field = "ISUPDATE", .text = "Обновлять", .width = 10},
                              {.field = "POS_CAPTION_ANSI", .text = Q(rstrPOSfull), .width = 40},
                              {.field = "POS_ADDRESS_ANSI", .text = Q(rstrAddress), .width = 40, .stretch = true}});
}

void TfmPOSes::UpdateActions() {
  // A closed or empty list leaves the actions visible (given rights) but disabled.
  const bool rows = points_->IsActive() && !points_->IsEmpty();
  for (QAction* action : {acUpdPOS, acCheckAll, acUnCheckAll, acInvertCheck, acSelectAllUpdate, acUnSelectAllUpdate,
                          acInvertSelectUpdate}) {
    action->setVisible(rights_.changePoints);
    action->setEnabled(rights_.changePoints && rows);
  }
  // Without changePoints both labels are hidden along with their buttons.
  for (QAction* label : {visibleMarks_, updateMarks_}) label->setVisible(rights_.changePoints);
}

PosRow TfmPOSes::RowPoint(int row) const {
  const data::DataSet& ds = *points_;
  const auto value = [&](const char* name) { return ds.Value(row, ds.FieldIndex(name)).toString().toStdString(); };
  // Flags are normalised to 0 or 1: any stored value other than 1, including null, reads as 0.
  const auto flag = [&](const char* name) { return ds.Value(row, ds.FieldIndex(name)).toInt() == 1 ? 1 : 0; };
  PosRow point;
  point.posWebId = ds.Value(row, ds.FieldIndex("POS_NUM_WEB")).toLongLong();
  point.emitentNumber = value("EMITENT_NUMBER");
  point.filialNumber = value("FILIAL_NUMBER");
  point.posNumber = value("POS_NUMBER");
  point.name = text::DecodeUnicodeEscapes(value("POS_NAME"));
  point.address = text::DecodeUnicodeEscapes(value("POS_ADDRESS"));
  point.visible = flag("ISVISIBLE");
  point.update = flag("ISUPDATE");
  return point;
}

PosRow TfmPOSes::CurrentPoint() const { return RowPoint(points_->CurrentRow()); }

void TfmPOSes::ToggleCurrent(PosFlag flag) {
  data::DataSet& ds = *points_;
  // Returns without writing when rights are missing or the list is closed, empty or read-only.
  if (!rights_.changePoints || !ds.IsActive() || ds.IsEmpty() || ds.ReadOnly()) return;
  const PosRow point = CurrentPoint();
  // Target -1 inverts only this flag. For example, visible 1 is written as 0 while the update flag
  // keeps its value.
  const std::vector<PosRow> changed = PosFlagChanges({point}, flag, -1);
  // StoreAndReturn runs the write and brings the list back to this point by its POS_NUM_WEB, with
  // the record number also given.
  comunits::StoreAndReturn(ds, this, {"POS_NUM_WEB", {QVariant::fromValue(point.posWebId)}, ds.RecNo()},
                           [&] { UpdatePos(session_, changed.front()); });
}

void TfmPOSes::SetAllFlags(PosFlag flag, int target) {
  data::DataSet& ds = *points_;
  if (!rights_.changePoints || !ds.IsActive() || ds.IsEmpty()) return;
  // The record number and key of the current point are taken before the write so the list can
  // return to it.
  const int recNo = ds.RecNo();
  const std::int64_t current = CurrentPoint().posWebId;
  std::vector<PosRow> rows;
  rows.reserve(static_cast<std::size_t>(ds.RecordCount()));
  // Every row is read first. PosFlagChanges then gives each row its new value, and ApplyPosChanges
  // writes them in one unit of work. For example, visible 1, 0, 1 with target -1 are written as 0,
  // 1, 0.
  for (int row = 0; row < ds.RecordCount(); ++row) rows.push_back(RowPoint(row));
  // A refusal writes nothing: the list shows what the database holds before the refusal is reported.
  comunits::StoreAndReturn(ds, this, {"POS_NUM_WEB", {QVariant::fromValue(current)}, recNo},
                           [&] { ApplyPosChanges(session_, PosFlagChanges(rows, flag, target)); });
}

void TfmPOSes::EditCurrent() {
  data::DataSet& ds = *points_;
  if (!rights_.changePoints || !ds.IsActive() || ds.IsEmpty()) return;
  const PosRow point = CurrentPoint();
  const int recNo = ds.RecNo();
  // Only an accepted dialog has written anything, so only then is the list read again at the
  // point's key and record number.
  if (EditPos(this, schema_.toStdString(), session_, point)) {
    ds.RefreshAt("POS_NUM_WEB", {QVariant::fromValue(point.posWebId)}, recNo);
  }
}

}  // namespace jvr::webadmin
