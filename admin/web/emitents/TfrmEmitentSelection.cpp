/*
 * Shows the offered emitents in a memory table with a check mark on each row and, on OK, answers
 * the web ids of the checked ones. The marks live in checked_, a vector parallel to offered_ and
 * to the table rows. Each change edits checked_, whether it comes from a click on column 0, Space,
 * or the three toolbar actions through SetAll. ShowChecks then copies all of checked_ back into
 * the table. SelectEmitents runs the form modally and reads Chosen only after OK.
 */
#include "admin/web/emitents/TfrmEmitentSelection.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/MainJvr.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/MemoryTable.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Column 0 holds only the mark: every row gets an empty text there, so the item shows the check
// box alone.
constexpr int kCheckColumn = 0;
constexpr int kNameColumn = 3;

}  // namespace

TfrmEmitentSelection::TfrmEmitentSelection(QWidget* owner, std::vector<GroupedEmitent> offered)
    : comunits::TJvrBaseForm(owner), offered_(std::move(offered)), checked_(offered_.size(), false) {
  setObjectName("frmEmitentSelection");
  auto* root = new QVBoxLayout(this);
  tbMain = new QToolBar(this);
  tbMain->setObjectName("tbMain");
  tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Target 1 checks all, 0 clears all and -1 turns each mark over; all three go through SetAll.
  const auto action = [this](const char* name, int target) {
    return comunits::MakeFormAction(this, name, {}, {}, [this, target] { SetAll(target); });
  };
  acCheckAll = action("acCheckAll", 1);
  acUnCheckAll = action("acUnCheckAll", 0);
  acInvertCheck = action("acInvertCheck", -1);
  comunits::AddMarkingActions(*tbMain, acCheckAll, acUnCheckAll, acInvertCheck);
  root->addWidget(tbMain);
  grEmitents = MakeMemoryTable(this, "grEmitents");
  root->addWidget(grEmitents, 1);
  root->addLayout(
      comunits::OkCancelRow(*this, comunits::DialogTexts().ok, comunits::DialogTexts().canceling, btnOK, btnCancel));
  // The filter catches Space and Ctrl+Delete before the table handles them; see eventFilter.
  grEmitents->installEventFilter(this);
  connect(grEmitents, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == kCheckColumn) Toggle(row);
  });
  ApplyTexts();
  std::vector<QStringList> rows;
  for (const GroupedEmitent& e : offered_) {
    rows.push_back({QString(), QString::number(e.emitent.emitentNumber), QString::number(e.emitent.filialNumber),
                    Q(e.emitent.name)});
  }
  FillMemoryTable(*grEmitents, rows, 0);
  ShowChecks();
  // With nothing offered, the three marking actions stay disabled.
  for (QAction* made : {acCheckAll, acUnCheckAll, acInvertCheck}) made->setEnabled(!offered_.empty());
  resize(560, 400);
}

TfrmEmitentSelection::~TfrmEmitentSelection() = default;

void TfrmEmitentSelection::ApplyTexts() {
  setWindowTitle(Q(rstrEmitents));
  SetMemoryTitles(*grEmitents, {Q(vrstrSelect), Q(rstrNum), Q(rstrBranch), Q(rstrEmitent)}, kNameColumn);
  const auto texts = [](QAction* made, const std::string& caption) {
    made->setText(Q(caption));
    made->setToolTip(Q(caption));
  };
  texts(acCheckAll, rstrCheckAll);
  texts(acUnCheckAll, rstrUnCheckAll);
  texts(acInvertCheck, rstrInvertCheck);
  btnOK->setText(Q(comunits::DialogTexts().ok));
  btnCancel->setText(Q(comunits::DialogTexts().canceling));
}

void TfrmEmitentSelection::ShowChecks() {
  for (int row = 0; row < grEmitents->rowCount(); ++row) {
    QTableWidgetItem* item = grEmitents->item(row, kCheckColumn);
    if (!item) continue;
    // Without Qt::ItemIsUserCheckable the table cannot turn the box over by itself, so the shown
    // state comes only from checked_.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(checked_[static_cast<std::size_t>(row)] ? Qt::Checked : Qt::Unchecked);
  }
}

void TfrmEmitentSelection::Toggle(int row) {
  // currentRow() gives -1 when no row is current, so Space with no current row does nothing.
  if (row < 0 || row >= static_cast<int>(checked_.size())) return;
  checked_[static_cast<std::size_t>(row)] = !checked_[static_cast<std::size_t>(row)];
  ShowChecks();
}

void TfrmEmitentSelection::SetAll(int target) {
  const int current = grEmitents->currentRow();
  // E.g. marks {true, false} with -1 become {false, true}; with 0 both become false, with 1 both
  // become true.
  for (std::size_t row = 0; row < checked_.size(); ++row) checked_[row] = target < 0 ? !checked_[row] : target == 1;
  ShowChecks();
  if (current >= 0) grEmitents->selectRow(current);
}

std::vector<int> TfrmEmitentSelection::Chosen() const {
  std::vector<int> chosen;
  // Rows are walked in offered order, so the ids come in the order shown; with none checked the
  // vector is empty.
  for (std::size_t row = 0; row < offered_.size(); ++row) {
    if (checked_[row]) chosen.push_back(offered_[row].emitent.emitentIdWeb);
  }
  return chosen;
}

bool TfrmEmitentSelection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grEmitents && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      Toggle(grEmitents->currentRow());
      return true;
    }
    // Ctrl+Delete on the table is consumed and does nothing.
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) return true;
  }
  return comunits::TJvrBaseForm::eventFilter(watched, event);
}

std::vector<int> SelectEmitents(QWidget* owner, const std::vector<GroupedEmitent>& offered) {
  auto form = comunits::MakeForm<TfrmEmitentSelection>(owner, offered);
  // Cancel answers an empty vector, the same as OK with nothing checked.
  if (comunits::ExecModal(*form) != QDialog::Accepted) return {};
  return form->Chosen();
}

}  // namespace jvr::webadmin
