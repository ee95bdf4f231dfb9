/*
 * Builds the regional administrators window: managers on the left, and on the right the emitents
 * of the current manager, which is a detail list bound by MANAGER_ID. Each toolbar action reads
 * the current row, runs one ManagersCalls function and shows a ManagerRefused text in an error
 * box. It then rereads the affected list, positioned on a chosen key. UpdateActions is tied to
 * every open, close, reset and row change of both lists, so action enablement follows the data.
 */
#include "admin/web/managers/TfmManager.h"

#include <QAction>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/managers/ManagersCalls.h"
#include "admin/web/managers/ManagersWindows.h"
#include "admin/web/managers/TfmManagerEdit.h"
#include "platform/db/Session.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Builds one side of the splitter: a toolbar holding a browse-only navigator, with a grid below
// it, both bound to `rows`. The out-parameters hand the created widgets back to the form's fields.
QWidget* ListPanel(QWidget* parent, const char* name, QToolBar*& bar, comunits::DBNavigator*& navigator,
                   comunits::DBGrid*& grid, data::DataSet* rows) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  bar = new QToolBar(panel);
  // Child names come from the panel name, e.g. "pnlManagers" gives "tbManagers", "dbnManagers" and
  // "grdManagers".
  bar->setObjectName(QString(name).replace("pnl", "tb"));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  navigator = new comunits::DBNavigator(bar);
  navigator->setObjectName(QString(name).replace("pnl", "dbn"));
  navigator->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  navigator->SetDataSet(rows);
  bar->addWidget(navigator);
  bar->addSeparator();
  layout->addWidget(bar);
  grid = new comunits::DBGrid(panel);
  grid->setObjectName(QString(name).replace("pnl", "grd"));
  grid->SetDataSet(rows);
  // Stretch factor 1 gives the grid all spare height under the toolbar.
  layout->addWidget(grid, 1);
  return panel;
}

}  // namespace

TfmManager::TfmManager(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TMainBaseForm(owner, schema, session) {
  setObjectName("fmManager");
  // The base form's own query serves as the managers list.
  qryManagers = OraQuery1;
  // Ordering by id after name keeps equal names in a stable order.
  qryManagers->SetSql("SELECT manager_id, manager_name FROM &shema.v_wge_sfehxqn ORDER BY manager_name, manager_id");
  qryManagers->SetKeyFields("MANAGER_ID");
  // The decoded field is what the grid shows as MANAGER_NAME_ANSI; the raw MANAGER_NAME stays
  // hidden.
  qryManagers->AddDecodedField("MANAGER_NAME");
  qryEmitents = new data::DataSet(this);
  qryEmitents->setObjectName("qryEmitents");
  qryEmitents->SetSql(
      "SELECT manager_id, emitent_id_web, emitent_number, filial_number, emitent_name\n"
      "  FROM &shema.v_emitent_wge_sfehxqn\n WHERE manager_id = CAST(:MANAGER_ID AS integer)\n"
      " ORDER BY emitent_number, filial_number");
  qryEmitents->SetKeyFields("EMITENT_ID_WEB");
  // -1 is the parameter's value until the master link supplies the current manager's id.
  qryEmitents->SetParam("MANAGER_ID", std::int64_t{-1});
  qryEmitents->AddDecodedField("EMITENT_NAME");
  // Linking MANAGER_ID to the master makes the emitent list follow the current manager row.
  qryEmitents->SetMaster(qryManagers, {{"MANAGER_ID", "MANAGER_ID"}});

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  auto* splitter = new QSplitter(Qt::Horizontal, pnlClient);
  splitter->setObjectName("splManagers");
  // Neither list can be collapsed to zero width. The stretch factors below give them a 2:3 share
  // of extra width.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(ListPanel(splitter, "pnlManagers", tbManagers, dbnManagers, grdManagers, qryManagers));
  splitter->addWidget(ListPanel(splitter, "pnlEmitents", tbEmitents, dbnEmitents, grdEmitents, qryEmitents));
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  layout->addWidget(splitter, 1);

  // Each action gets a glyph icon, is placed on its list's toolbar, and calls the given member
  // function through the pointer when triggered. The add actions share one glyph and the delete
  // actions share another.
  const auto action = [this](QToolBar* bar, const char* name, int glyph, void (TfmManager::*run)()) {
    QAction* made =
        comunits::MakeFormAction(this, name, comunits::GlyphIcon(glyph), {}, [this, run] { (this->*run)(); });
    bar->addAction(made);
    return made;
  };
  actAddManager = action(tbManagers, "actAddManager", 106, &TfmManager::AddManagerClick);
  actEditPassword = action(tbManagers, "actEditPassword", 107, &TfmManager::EditPasswordClick);
  actDeleteManager = action(tbManagers, "actDeleteManager", 108, &TfmManager::DeleteManagerClick);
  actAddEmitent = action(tbEmitents, "actAddEmitent", 106, &TfmManager::AddEmitentClick);
  actDeleteEmitent = action(tbEmitents, "actDeleteEmitent", 108, &TfmManager::DeleteEmitentClick);

  // Enablement depends on both lists, so any open, close, reset or row change in either list
  // reruns UpdateActions.
  const auto update = [this] { UpdateActions(); };
  for (data::DataSet* list : {qryManagers, qryEmitents}) {
    connect(list, &data::DataSet::afterOpen, this, update);
    connect(list, &data::DataSet::afterClose, this, update);
    connect(list, &data::DataSet::rowsReset, this, update);
    connect(list, &data::DataSet::currentChanged, this, update);
  }
  // Sets the initial state while the lists are still closed. Only actAddManager stays enabled,
  // because UpdateActions never touches it.
  UpdateActions();
  resize(900, 480);
}

void TfmManager::SetTexts() {
  comunits::TMainBaseForm::SetTexts();
  setWindowTitle(Q(vrstrManager));
  // Each action shows the same text as its caption and its tooltip.
  const std::pair<QAction*, const std::string*> hints[] = {{actAddManager, &vrstrAddAdmin},
                                                           {actEditPassword, &vrstrEditPassword},
                                                           {actDeleteManager, &vrstrDeleteAdmin},
                                                           {actAddEmitent, &vrstrAddEmitent},
                                                           {actDeleteEmitent, &vrstrDeleteEmitent}};
  for (const auto& [action, text] : hints) {
    action->setText(Q(*text));
    action->setToolTip(Q(*text));
  }
  // In this window the base OK button serves as exit.
  OkBtn->setText(Q(rstrExitShort));
  SetColumnTitles();
}

void TfmManager::SetColumnTitles() {
  // The shown login column is the decoded MANAGER_NAME_ANSI, stretched to fill the grid. The key
  // and raw name are hidden.
  comunits::ApplyColumnTable(*qryManagers, {{.field = "MANAGER_ID", .hidden = true},
                                            {.field = "MANAGER_NAME", .hidden = true},
                                            {.field = "MANAGER_NAME_ANSI", .text = Q(rstrLogin), .stretch = true}});
  comunits::ApplyColumnTable(*qryEmitents,
                             {{.field = "MANAGER_ID", .hidden = true},
                              {.field = "EMITENT_ID_WEB", .hidden = true},
                              {.field = "EMITENT_NUMBER", .text = Q(rstrEmitent), .width = 9},
                              {.field = "FILIAL_NUMBER", .text = Q(rstrBranch), .width = 9},
                              {.field = "EMITENT_NAME", .hidden = true},
                              {.field = "EMITENT_NAME_ANSI", .text = Q(rstrName), .width = 30, .stretch = true}});
}

void TfmManager::FormShow() {
  comunits::TMainBaseForm::FormShow();
  // Opening the lists runs inside comunits::Guard rather than directly in FormShow.
  comunits::Guard(this, [&] { OpenLists(); });
}

void TfmManager::OpenLists() {
  // An already open list is left as it is, not reread.
  if (!qryManagers->IsActive()) qryManagers->Open();
  // Titles are applied again once the lists are open.
  SetColumnTitles();
  UpdateActions();
}

void TfmManager::UpdateActions() {
  // Managing passwords, deletion and emitent assignment needs a current manager. Removing an
  // emitent also needs a current emitent row.
  const bool manager = qryManagers->IsActive() && !qryManagers->IsEmpty();
  actEditPassword->setEnabled(manager);
  actDeleteManager->setEnabled(manager);
  actAddEmitent->setEnabled(manager);
  actDeleteEmitent->setEnabled(manager && qryEmitents->IsActive() && !qryEmitents->IsEmpty());
}

std::int64_t TfmManager::CurrentManager() const {
  // Callers treat 0 as "no current manager" and return early on it.
  return qryManagers->IsActive() && !qryManagers->IsEmpty() ? qryManagers->FieldValue("MANAGER_ID").toLongLong() : 0;
}

// Chooses where to land after the current row is removed. With keys 10, 20, 30: on row 0 it gives
// 20, on row 2 it gives 20, and on a single row it gives an empty QVariant. No current row or an
// unknown field also gives an empty QVariant.
QVariant TfmManager::NeighbourKey(const data::DataSet& list, const char* field) {
  const int row = list.CurrentRow();
  const int index = list.FieldIndex(field);
  if (row < 0 || index < 0) return {};
  if (row + 1 < list.RecordCount()) return list.Value(row + 1, index);
  return row > 0 ? list.Value(row - 1, index) : QVariant();
}

// Rereads the list and asks the dataset to position on `key` in `field`.
void TfmManager::Reopen(data::DataSet& list, const char* field, const QVariant& key) { list.RefreshAt(field, {key}); }

void TfmManager::ShowError(const std::string& text) { comunits::ShowErrorBox(this, text); }

void TfmManager::AddManagerClick() {
  // Opened in add mode; TfmManagerEdit starts that way unless SetPasswordMode is called.
  auto form = comunits::MakeForm<TfmManagerEdit>(this, GetShema(), GetSession());
  // A cancelled dialog leaves the list untouched, with no reread.
  if (comunits::ExecModal(*form) != QDialog::Accepted) return;
  QVariant made;
  try {
    // On success the new manager's id becomes the row to land on.
    made = QVariant::fromValue(CreateManager(*GetSession(), form->Login(), form->Password()));
  } catch (const ManagerRefused& e) {
    // On a refusal `made` stays empty, so the fallback below keeps the current manager if there is
    // one.
    ShowError(e.what());
  }
  // Read again in any case: what the others did meanwhile.
  if (!made.isValid() && CurrentManager() != 0) made = QVariant::fromValue(CurrentManager());
  Reopen(*qryManagers, "MANAGER_ID", made);
  UpdateActions();
}

void TfmManager::EditPasswordClick() {
  const std::int64_t manager = CurrentManager();
  // 0 means no current manager, so there is nothing to edit.
  if (manager == 0) return;
  auto form = comunits::MakeForm<TfmManagerEdit>(this, GetShema(), GetSession());
  // The dialog shows the decoded name that the grid shows, and asks to confirm the change.
  form->SetPasswordMode(qryManagers->FieldValue("MANAGER_NAME_ANSI").toString().toStdString());
  if (comunits::ExecModal(*form) != QDialog::Accepted) return;
  try {
    // No list is reread, since a password change alters nothing that the grid shows.
    UpdateManagerPassword(*GetSession(), manager, form->Password());
  } catch (const ManagerRefused& e) {
    ShowError(e.what());
  }
}

void TfmManager::DeleteManagerClick() {
  const std::int64_t manager = CurrentManager();
  if (manager == 0) return;
  // The first "%s" in the question is replaced by the manager's shown name.
  const QString question = Q(vrstrDeleteLogin).replace("%s", qryManagers->FieldValue("MANAGER_NAME_ANSI").toString());
  // Only an explicit Cancel stops here; any other answer goes on to the delete.
  if (comunits::MessageDlgLang(question.toStdString(), comunits::mtWarning, comunits::kMbOKCancel, 0, this) ==
      comunits::mrCancel) {
    return;
  }
  // The neighbour is taken before the delete, while the current row still exists.
  QVariant next = NeighbourKey(*qryManagers, "MANAGER_ID");
  try {
    DeleteManager(*GetSession(), manager);
  } catch (const ManagerRefused& e) {
    ShowError(e.what());
    // After a refusal the manager still exists, so the list lands back on it.
    next = QVariant::fromValue(manager);
  }
  Reopen(*qryManagers, "MANAGER_ID", next);
  UpdateActions();
}

void TfmManager::AddEmitentClick() {
  const std::int64_t manager = CurrentManager();
  if (manager == 0) return;
  (void)AddEmitentsForManager(this, GetShema().toStdString(), *GetSession(), manager);
  qryEmitents->Refresh();
  UpdateActions();
}

void TfmManager::DeleteEmitentClick() {
  const std::int64_t manager = CurrentManager();
  // Needs both a current manager and a current emitent row, the same condition UpdateActions uses
  // to enable the action.
  if (manager == 0 || !qryEmitents->IsActive() || qryEmitents->IsEmpty()) return;
  const QVariant emitent = qryEmitents->FieldValue("EMITENT_ID_WEB");
  // Read before the call, while the emitent is still the current row.
  QVariant next = NeighbourKey(*qryEmitents, "EMITENT_ID_WEB");
  try {
    DeleteEmitentForManager(*GetSession(), manager, emitent.toLongLong());
  } catch (const ManagerRefused& e) {
    ShowError(e.what());
    // After a refusal the list lands back on the same emitent.
    next = emitent;
  }
  Reopen(*qryEmitents, "EMITENT_ID_WEB", next);
  UpdateActions();
}

}  // namespace jvr::webadmin
