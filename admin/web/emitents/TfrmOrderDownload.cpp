/*
 * Edits the download priority groups in memory and stores them on Apply. A DownloadOrder read from
 * the session is held in order_. The left table lists its groups, and the right one lists the
 * emitents of the group at the current row, which CurrentGroup maps back to a group number. Every
 * editing button changes order_ and then calls FillGroups with the group to keep current, which
 * redraws both tables and the buttons' enabled state. accept stores a planned copy and keeps it
 * only on success; reject asks before it drops changes.
 */
#include "admin/web/emitents/TfrmOrderDownload.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/EmitentsCalls.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/emitents/MemoryTable.h"
#include "admin/web/emitents/TfrmEmitentSelection.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Index of the emitent name among the three emitent columns (number, branch, name), passed to
// SetMemoryTitles.
constexpr int kEmitentNameColumn = 2;

QPushButton* Button(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TfrmOrderDownload::TfrmOrderDownload(QWidget* owner, db::Session& session, DownloadOrder order)
    : comunits::TJvrBaseForm(owner), session_(session), order_(std::move(order)) {
  setObjectName("frmOrderDownload");
  auto* root = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* groups = new QVBoxLayout;
  grGroups = MakeMemoryTable(this, "grGroups");
  grGroups->setMinimumWidth(220);
  groups->addWidget(grGroups, 1);
  auto* groupButtons = new QGridLayout;
  btnAddPriority = Button(this, "btnAddPriority");
  btnDelPriority = Button(this, "btnDelPriority");
  btnUp = Button(this, "btnUp");
  btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  btnDown = Button(this, "btnDown");
  btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  groupButtons->addWidget(btnAddPriority, 0, 0);
  groupButtons->addWidget(btnDelPriority, 0, 1);
  groupButtons->addWidget(btnUp, 1, 0);
  groupButtons->addWidget(btnDown, 1, 1);
  groups->addLayout(groupButtons);
  body->addLayout(groups, 2);

  auto* emitents = new QVBoxLayout;
  grEmitents = MakeMemoryTable(this, "grEmitents");
  emitents->addWidget(grEmitents, 1);
  auto* emitentButtons = new QHBoxLayout;
  btnAddEmitent = Button(this, "btnAddEmitent");
  btnDeleteEmitent = Button(this, "btnDeleteEmitent");
  emitentButtons->addWidget(btnAddEmitent);
  emitentButtons->addWidget(btnDeleteEmitent);
  emitentButtons->addStretch(1);
  emitents->addLayout(emitentButtons);
  body->addLayout(emitents, 3);
  root->addLayout(body, 1);
  root->addLayout(
      comunits::OkCancelRow(*this, comunits::DialogTexts().apply, comunits::DialogTexts().cancel, btnOK, btnCancel));

  comunits::ConnectGuarded(btnAddPriority, &QPushButton::clicked, this, [this] { AddPriority(); });
  comunits::ConnectGuarded(btnDelPriority, &QPushButton::clicked, this, [this] { DeletePriority(); });
  comunits::ConnectGuarded(btnUp, &QPushButton::clicked, this, [this] { MoveUp(); });
  comunits::ConnectGuarded(btnDown, &QPushButton::clicked, this, [this] { MoveDown(); });
  comunits::ConnectGuarded(btnAddEmitent, &QPushButton::clicked, this, [this] { AddEmitent(); });
  comunits::ConnectGuarded(btnDeleteEmitent, &QPushButton::clicked, this, [this] { DeleteEmitent(); });
  // Moving to another group row redraws that group's emitents before the buttons are rechecked, as
  // UpdateButtons reads the emitent table's current row.
  connect(grGroups, &QTableWidget::currentCellChanged, this, [this] {
    FillEmitents();
    UpdateButtons();
  });
  connect(grEmitents, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
  ApplyTexts();
  // Starts at the first group; this and CurrentGroup rely on Groups() holding at least one group.
  FillGroups(order_.Groups().front());
  resize(820, 460);
}

TfrmOrderDownload::~TfrmOrderDownload() = default;

void TfrmOrderDownload::ApplyTexts() {
  setWindowTitle(Q(rstrOrderDownload));
  SetMemoryTitles(*grGroups, {Q(vrstrDownloadPriority)}, 0);
  SetMemoryTitles(*grEmitents, {Q(rstrNum), Q(rstrBranch), Q(rstrName)}, kEmitentNameColumn);
  btnAddPriority->setText(Q(vrstrAddPriority));
  btnDelPriority->setText(Q(vrstrDelPriority));
  btnUp->setText(Q(rstrUpOrderUpdate));
  btnDown->setText(Q(rstrDownOrderUpdate));
  btnAddEmitent->setText(Q(vrstrAddEmitent));
  btnDeleteEmitent->setText(Q(vrstrDeleteEmitent));
  btnOK->setText(Q(comunits::DialogTexts().apply));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
  // Redraws the group titles in the new language and keeps the group at the current row; this is
  // skipped while the table has no rows.
  if (grGroups->rowCount() > 0) FillGroups(CurrentGroup());
}

QString TfrmOrderDownload::GroupTitle(int group) const {
  const QString number = QString::number(group);
  // E.g. if group 3 is the last one, its title is "3 ( " + vrstrNoPriority + ")"; any other group
  // shows only its number.
  return order_.IsLast(group) ? number + " ( " + Q(vrstrNoPriority) + ")" : number;
}

int TfrmOrderDownload::CurrentGroup() const {
  const int row = grGroups->currentRow();
  const std::vector<int>& groups = order_.Groups();
  // With no current row (-1), or a row past the list, the first group is answered.
  return row >= 0 && row < static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(row)] : groups.front();
}

void TfrmOrderDownload::FillGroups(int current) {
  std::vector<QStringList> rows;
  int currentRow = 0;
  const std::vector<int>& groups = order_.Groups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    rows.push_back({GroupTitle(groups[i])});
    // If `current` is no longer among the groups (e.g. just deleted), currentRow stays 0 and the
    // first group becomes current.
    if (groups[i] == current) currentRow = static_cast<int>(i);
  }
  FillMemoryTable(*grGroups, rows, currentRow);
  grGroups->setCurrentCell(currentRow, 0);
  // currentCellChanged fires only when the current cell moves, so when the same row stays current
  // these calls are what refresh the emitents and the buttons.
  FillEmitents();
  UpdateButtons();
}

void TfrmOrderDownload::FillEmitents() {
  std::vector<QStringList> rows;
  for (const GroupedEmitent& e : order_.EmitentsOf(CurrentGroup())) {
    rows.push_back(
        {QString::number(e.emitent.emitentNumber), QString::number(e.emitent.filialNumber), Q(e.emitent.name)});
  }
  FillMemoryTable(*grEmitents, rows, 0);
  // An empty group leaves no current emitent row, which keeps btnDeleteEmitent disabled.
  if (!rows.empty()) grEmitents->setCurrentCell(0, 0);
}

void TfrmOrderDownload::ChooseGroup(int group) { FillGroups(group); }

void TfrmOrderDownload::UpdateButtons() {
  const int group = CurrentGroup();
  btnDelPriority->setEnabled(order_.CanDeletePriority(group));
  btnUp->setEnabled(order_.CanMoveUp(group));
  btnDown->setEnabled(order_.CanMoveDown(group));
  // Adding needs both the group's permission and at least one emitent without priority to offer.
  btnAddEmitent->setEnabled(order_.CanAddEmitent(group) && !order_.Unprioritized().empty());
  btnDeleteEmitent->setEnabled(order_.CanDeleteEmitent(group) && grEmitents->currentRow() >= 0);
}

void TfrmOrderDownload::AddPriority() { FillGroups(order_.AddPriority()); }

void TfrmOrderDownload::DeletePriority() {
  const int group = CurrentGroup();
  if (!order_.CanDeletePriority(group)) return;
  order_.DeletePriority(group);
  FillGroups(group);
}

void TfrmOrderDownload::MoveUp() { FillGroups(order_.MoveUp(CurrentGroup())); }

void TfrmOrderDownload::MoveDown() { FillGroups(order_.MoveDown(CurrentGroup())); }

void TfrmOrderDownload::AddEmitent() {
  const int group = CurrentGroup();
  if (!order_.CanAddEmitent(group)) return;
  // The selection dialog offers only the emitents without priority; cancel or an empty choice
  // leaves the order untouched.
  const std::vector<int> chosen = SelectEmitents(this, order_.Unprioritized());
  if (chosen.empty()) return;
  order_.AddEmitents(group, chosen);
  FillGroups(group);
}

void TfrmOrderDownload::DeleteEmitent() {
  const int group = CurrentGroup();
  const int row = grEmitents->currentRow();
  // FillEmitents lists EmitentsOf in the same order, so the current table row indexes this vector
  // directly.
  const std::vector<GroupedEmitent> members = order_.EmitentsOf(group);
  if (!order_.CanDeleteEmitent(group) || row < 0 || row >= static_cast<int>(members.size())) return;
  (void)order_.DeleteEmitent(members[static_cast<std::size_t>(row)].emitent.emitentIdWeb);
  FillGroups(group);
}

void TfrmOrderDownload::accept() {
  comunits::Guard(this, [&] {
    // The plan is made on a copy: if ApplyDownloadOrder throws, order_ is not replaced and the
    // form stays open, because the accept below is not reached.
    DownloadOrder planned = order_;
    ApplyDownloadOrder(session_, planned.PlanApply());
    order_ = std::move(planned);
    comunits::TJvrBaseForm::accept();
  });
}

void TfrmOrderDownload::reject() {
  // Without changes the form closes at once; with changes, only a Yes closes it.
  if (order_.Changed() && comunits::MessageDlgLang(vrstrOdrDownloadConfMsg, comunits::mtWarning, comunits::kMbYesNo, 0,
                                                   this) != comunits::mrYes) {
    return;
  }
  comunits::TJvrBaseForm::reject();
}

bool ShowOrderDownload(QWidget* owner, TdmMain& dm) {
  auto form =
      comunits::MakeForm<TfrmOrderDownload>(owner, dm.Session(), DownloadOrder(ReadDownloadOrder(dm.Session())));
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  // After Apply, the data module's emitent list is read again if it is open.
  if (dm.oqEmitentSelect->IsActive()) dm.oqEmitentSelect->Refresh();
  return true;
}

}  // namespace jvr::webadmin
