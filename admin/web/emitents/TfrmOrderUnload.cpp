/*
 * Reorders the owner emitents for the export in memory and stores the changed positions on Apply.
 * order_ holds the rows, and Fill redraws the table from it with a given row current and rechecks
 * the arrows. MoveUp and MoveDown take their index from the current table row. They pass the index
 * that order_ answers on to Fill, so the moved row stays selected.
 */
#include "admin/web/emitents/TfrmOrderUnload.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/EmitentsCalls.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/emitents/MemoryTable.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// The name is the first of the three columns, the one passed to SetMemoryTitles.
constexpr int kNameColumn = 0;

}  // namespace

TfrmOrderUnload::TfrmOrderUnload(QWidget* owner, db::Session& session, UnloadOrder order)
    : comunits::TJvrBaseForm(owner), session_(session), order_(std::move(order)) {
  setObjectName("frmOrderUnload");
  auto* root = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  grEmitents = MakeMemoryTable(this, "grEmitents");
  body->addWidget(grEmitents, 1);
  auto* side = new QVBoxLayout;
  btnUp = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), {}, this);
  btnUp->setObjectName("btnUp");
  btnDown = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), {}, this);
  btnDown->setObjectName("btnDown");
  side->addWidget(btnUp);
  side->addWidget(btnDown);
  side->addStretch(1);
  body->addLayout(side);
  root->addLayout(body, 1);
  root->addLayout(
      comunits::OkCancelRow(*this, comunits::DialogTexts().apply, comunits::DialogTexts().cancel, btnOK, btnCancel));
  // Ctrl+Up and Ctrl+Down move the current row; the arrow buttons trigger these same actions, so
  // both paths run MoveUp and MoveDown.
  QAction* up = comunits::MakeFormAction(this, "acUp", {}, QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { MoveUp(); });
  QAction* down =
      comunits::MakeFormAction(this, "acDown", {}, QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { MoveDown(); });
  connect(btnUp, &QPushButton::clicked, up, &QAction::trigger);
  connect(btnDown, &QPushButton::clicked, down, &QAction::trigger);
  connect(grEmitents, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
  ApplyTexts();
  // The first emitent starts as current.
  Fill(0);
  resize(620, 440);
}

TfrmOrderUnload::~TfrmOrderUnload() = default;

void TfrmOrderUnload::ApplyTexts() {
  setWindowTitle(Q(rstrOrderUpdate));
  SetMemoryTitles(*grEmitents, {Q(rstrName), Q(rstrNum), Q(rstrBranch)}, kNameColumn);
  btnUp->setText(Q(rstrUpOrderUpdate));
  btnDown->setText(Q(rstrDownOrderUpdate));
  btnOK->setText(Q(comunits::DialogTexts().apply));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

void TfrmOrderUnload::Fill(int current) {
  std::vector<QStringList> rows;
  for (int i = 0; i < order_.Count(); ++i) {
    const UnloadEmitent& e = order_.Row(i);
    rows.push_back({Q(e.name), QString::number(e.emitentNumber), QString::number(e.filialNumber)});
  }
  FillMemoryTable(*grEmitents, rows, current);
  // Called here as well, since currentCellChanged does not fire when the same row stays current.
  UpdateButtons();
}

int TfrmOrderUnload::Current() const { return grEmitents->currentRow(); }

void TfrmOrderUnload::UpdateButtons() {
  // The arrows follow the current row, which is -1 when none is current, so they are rechecked on
  // every move of it.
  btnUp->setEnabled(order_.CanMoveUp(Current()));
  btnDown->setEnabled(order_.CanMoveDown(Current()));
}

void TfrmOrderUnload::MoveUp() { Fill(order_.MoveUp(Current())); }

void TfrmOrderUnload::MoveDown() { Fill(order_.MoveDown(Current())); }

void TfrmOrderUnload::accept() {
  comunits::Guard(this, [&] {
    // Only the changed positions are stored; if that throws, accept is not reached and the window
    // stays open.
    ApplyUnloadOrder(session_, order_.Changes());
    comunits::TJvrBaseForm::accept();
  });
}

bool ShowOrderUnload(QWidget* owner, TdmMain& dm) {
  auto form = comunits::MakeForm<TfrmOrderUnload>(owner, dm.Session(), UnloadOrder(ReadUnloadOrder(dm.Session())));
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  // After Apply stored the order, the main emitent list is read again if it is open.
  if (dm.oqEmitentSelect->IsActive()) dm.oqEmitentSelect->Refresh();
  return true;
}

}  // namespace jvr::webadmin
