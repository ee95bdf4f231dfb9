#include "ComUnits/forms/MainJvrBaseSelect.h"

#include <optional>
#include <utility>
#include <vector>

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::comunits {

namespace {

constexpr const char* kMarkField = "ISVISIBLE";

enum class MarkRun { Select, Deselect, Invert };

// Gives the rows marked in a run that was refused their old marks back, in the list only: the
// database kept none of the run.
void PutBackLocally(data::DataSet& ds, const std::vector<std::pair<data::Bookmark, QVariant>>& marked) noexcept {
  const data::DataSet::RoutineBinding routine = ds.PostRoutine();
  try {
    ds.Cancel();
    ds.SetPostRoutine({});
    for (const auto& [bookmark, mark] : marked) {
      if (!ds.GotoBookmark(bookmark)) continue;
      ds.Edit();
      ds.SetFieldValue(kMarkField, mark);
      ds.Post();
    }
  } catch (...) {
    ds.Cancel();  // the refusal that brought us here is the error to report
  }
  ds.SetPostRoutine(routine);
}

// Gives every row of the dataset (the filter off for the run) its new mark in one pass. Marks that
// a routine stores are written in one unit of work: a refused row stores none of the run, and the
// list shows the old marks again. Filter, controls and the current row are restored whatever happens.
void MarkAll(data::DataSet& ds, MarkRun run) {
  if (!ds.IsActive()) return;
  if (ds.IsEditing()) ds.Post();
  const int field = ds.FieldIndex(kMarkField);
  if (field < 0) (void)ds.FieldByName(kMarkField);  // throws "Field 'ISVISIBLE' not found"
  const data::Bookmark bookmark = ds.GetBookmark();
  const bool filtered = ds.Filtered();
  ds.DisableControls();
  auto restore = [&] {
    ds.Cancel();
    ds.SetFiltered(filtered);
    if (ds.BookmarkValid(bookmark)) ds.GotoBookmark(bookmark);
    ds.EnableControls();
  };
  db::Session* session = ds.PostRoutine().routine.isEmpty() ? nullptr : ds.GetSession();
  std::optional<db::UnitOfWork> unit;
  std::vector<std::pair<data::Bookmark, QVariant>> marked;  // with their old marks
  try {
    if (session) unit.emplace(*session);
    ds.SetFiltered(false);
    for (int row = 0; row < ds.RecordCount(); ++row) {
      // NULL is no mark, and differs from both.
      const int mark = ds.IsNull(row, field) ? -1 : ds.Value(row, field).toInt();
      const int target = run == MarkRun::Select ? 1 : run == MarkRun::Deselect ? 0 : mark == 1 ? 0 : 1;
      if (run != MarkRun::Invert && mark == target) continue;
      ds.MoveTo(row);
      const QVariant old = ds.Value(row, field);
      TfrmMainJvrBaseSelect::SetMark(ds, target);
      if (unit) marked.emplace_back(ds.BookmarkOf(row), old);
    }
    if (unit) unit->Commit();
  } catch (...) {
    if (unit) {
      unit.reset();  // rolled back
      PutBackLocally(ds, marked);
    }
    restore();
    throw;
  }
  restore();
}

}  // namespace

TfrmMainJvrBaseSelect::TfrmMainJvrBaseSelect(QWidget* parent) : TfmMainJVR(parent) {
  setObjectName("frmMainJvrBaseSelect");
  setMinimumSize(500, 400);
  auto* client = new QVBoxLayout(pnlClient);
  client->setContentsMargins(0, 0, 0, 0);
  client->setSpacing(0);

  pnlMain = new QWidget(pnlClient);
  pnlMain->setObjectName("pnlMain");
  auto* main = new QVBoxLayout(pnlMain);
  // The grid stands the window margin from the edges, as the button row below it does.
  const int margin = WindowMargin(this);
  main->setContentsMargins(margin, margin, margin, 0);
  main->setSpacing(0);
  dbgMain = new DBGrid(pnlMain);
  dbgMain->setObjectName("dbgMain");
  dbgMain->setToolTip("Эмитент");
  dbgMain->setContextMenuPolicy(Qt::CustomContextMenu);
  main->addWidget(dbgMain, 1);

  tlbMain = new QToolBar(pnlMain);
  tlbMain->setObjectName("tlbMain");
  tlbMain->setIconSize(QSize(16, 16));
  dbnavMain = new DBNavigator(tlbMain);
  dbnavMain->setObjectName("dbnavMain");
  dbnavMain->SetVisibleButtons(DBNavigator::kBrowseButtons);
  tlbMain->addWidget(dbnavMain);
  tlbMain->addSeparator();
  const auto selection = [this](const char* name, const QString& hint, void (TfrmMainJvrBaseSelect::*run)()) {
    QAction* action = MakeFormAction(this, name, {}, {}, [this, run] { (this->*run)(); });
    action->setText(hint);
    action->setToolTip(hint);
    action->setProperty("category", "RCHECK");
    return action;
  };
  actSelectAll = selection("actSelectAll", "Выделить все", &TfrmMainJvrBaseSelect::actSelectAllExecute);
  actDeselectAll = selection("actDeselectAll", "Снять выделение", &TfrmMainJvrBaseSelect::actDeselectAllExecute);
  actInvertAll = selection("actInvertAll", "Обратить выделение", &TfrmMainJvrBaseSelect::actInvertAllExecute);
  AddMarkingActions(*tlbMain, actSelectAll, actDeselectAll, actInvertAll);
  main->addWidget(tlbMain);
  client->addWidget(pnlMain, 1);

  pnlButtons = new QWidget(pnlClient);
  pnlButtons->setObjectName("pnlButtons");
  auto* buttons = new ButtonRow(ButtonRow::Place::Right, pnlButtons);
  // The buttons keep the grid's margin from the edges, a control's spacing under the tool bar.
  buttons->setContentsMargins(margin, ControlSpacing(this), margin, margin);
  btnApply = buttons->AddButton(pnlButtons, "btnApply", "Выполнить", ButtonRow::kApplyGlyph);
  btnApply->setDefault(true);
  btnCancel = buttons->AddButton(pnlButtons, "btnCancel", "Выход", ButtonRow::kCloseGlyph);
  client->addWidget(pnlButtons);
  connect(btnApply, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc as well

  ppMenu = new QMenu(this);
  ppMenu->setObjectName("ppMenu");
  ppMenu->addActions({acFind, acSort, acFilter, acReport});
  connect(dbgMain, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppMenu->popup(dbgMain->viewport()->mapToGlobal(at)); });

  resize(600, 420);
}

TfrmMainJvrBaseSelect::~TfrmMainJvrBaseSelect() = default;

void TfrmMainJvrBaseSelect::FormCreate() {
  TfmMainJVR::FormCreate();
  if (IDBGrid* grid = GridInterface(dbgMain)) {
    grid->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                     dgCancelOnExit | dgRowSelect);
    grid->SetOnCellClick([this](IDBGrid&, GridField field) { Guard(this, [&] { dbgMainCellClick(field); }); });
    grid->SetOnKeyDown([this](IDBGrid&, int& key, Qt::KeyboardModifiers modifiers) {
      Guard(this, [&] { dbgMainKeyDown(key, modifiers); });
    });
  }
}

void TfrmMainJvrBaseSelect::SetMainDataSet(data::DataSet* dataSet) {
  dsMain_ = dataSet;
  dbgMain->SetDataSet(dataSet);
  dbnavMain->SetDataSet(dataSet);
}

void TfrmMainJvrBaseSelect::SetMark(data::DataSet& dataSet, int value) {
  dataSet.Edit();
  dataSet.SetFieldValue(kMarkField, value);
  dataSet.Post();
}

void TfrmMainJvrBaseSelect::SelectAll(data::DataSet& dataSet) { MarkAll(dataSet, MarkRun::Select); }
void TfrmMainJvrBaseSelect::DeselectAll(data::DataSet& dataSet) { MarkAll(dataSet, MarkRun::Deselect); }
void TfrmMainJvrBaseSelect::InvertAll(data::DataSet& dataSet) { MarkAll(dataSet, MarkRun::Invert); }

void TfrmMainJvrBaseSelect::actSelectAllExecute() {
  if (dsMain_) SelectAll(*dsMain_);
}
void TfrmMainJvrBaseSelect::actDeselectAllExecute() {
  if (dsMain_) DeselectAll(*dsMain_);
}
void TfrmMainJvrBaseSelect::actInvertAllExecute() {
  if (dsMain_) InvertAll(*dsMain_);
}

void TfrmMainJvrBaseSelect::ToggleCurrentMark() {
  data::DataSet* ds = dbgMain->GetDataSet();
  if (!ds || !ds->IsActive() || ds->IsEmpty() || ds->State() == data::DataSetState::Insert) return;
  const QVariant mark = ds->FieldValue(kMarkField);
  SetMark(*ds, !mark.isNull() && mark.toInt() == 1 ? 0 : 1);
}

void TfrmMainJvrBaseSelect::dbgMainCellClick(GridField field) {
  if (!field || field.dataSet->Field(field.index).name != kMarkField) return;
  ToggleCurrentMark();
}

void TfrmMainJvrBaseSelect::dbgMainKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Space) return;
  ToggleCurrentMark();
  key = 0;
}

}  // namespace jvr::comunits
