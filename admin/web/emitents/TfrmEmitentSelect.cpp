/*
 * Runs the emitent settings window over the data module's list oqEmitentSelect. A navigator and
 * actions sit on the toolbar, and the grid's three mark columns are toggled by a click or, for the
 * unload mark, by the space bar. Each change goes through ChangeThenReload, which runs it, reads
 * the list again at the same emitent or row, and updates the actions. The actions' enabled state
 * follows the list's signals and its current row, and one login loses the order actions.
 * ShowEmitentSettings refreshes the list before the window opens and brings it back to the
 * caller's emitent after it closes.
 */
#include "admin/web/emitents/TfrmEmitentSelect.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/GridCellPainter.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/EmitentDialogs.h"
#include "admin/web/emitents/EmitentsCalls.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/limits/LimitsWindows.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// The column title of the visibility of new points (the list's own, not a word of the vocabulary).
constexpr const char* kNewPosVisibleTitle = "Видимость новых ТО";
// The mark columns: painted as marks by PaintGridCell, toggled by a cell click, and passed over by
// the double click.
const QStringList kMarkFields{"UNLOAD", "ISVISIBLE", "HIDE_DISCONT"};
// The columns in the order they are shown.
const QStringList kShownOrder{"UNLOAD",        "ISVISIBLE",         "HIDE_DISCONT",    "EMITENT_NUMBER",
                              "FILIAL_NUMBER", "EMITENT_NAME_ANSI", "TYPE_CHANGE_STR", "SHARING_FOLDER",
                              "E_MAIL",        "ORDER_UNLOAD"};

// The login of the regional administrators: the order of the emitents is not theirs.
constexpr const char* kManagerLogin = "WGE_SFEHXQN";

}  // namespace

TfrmEmitentSelect::TfrmEmitentSelect(QWidget* owner, TdmMain& dm) : comunits::TfmMainJVR(owner), dm_(dm) {
  setObjectName("frmEmitentSelect");
  data::DataSet* list = dm_.oqEmitentSelect;

  dbnEmitents = new comunits::DBNavigator(tbMain);
  dbnEmitents->setObjectName("dbnEmitents");
  // Only the navigation and refresh buttons show; the list is not edited through the navigator.
  dbnEmitents->SetVisibleButtons((1u << comunits::DBNavigator::nbFirst) | (1u << comunits::DBNavigator::nbPrior) |
                                 (1u << comunits::DBNavigator::nbNext) | (1u << comunits::DBNavigator::nbLast) |
                                 (1u << comunits::DBNavigator::nbRefresh));
  dbnEmitents->SetDataSet(list);
  tbMain->addWidget(dbnEmitents);
  tbMain->addSeparator();
  tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  // Each action is made, added to the toolbar and returned for its member; its caption comes later
  // from ApplyTexts.
  const auto action = [this](const char* name, const QIcon& icon, std::function<void()> body) {
    QAction* made = comunits::MakeFormAction(this, name, icon, {}, std::move(body));
    tbMain->addAction(made);
    return made;
  };
  acEmitentEditParams = action("acEmitentEditParams", comunits::GlyphIcon(107), [this] { EditChangeParams(); });
  actBillingSettingsEdit =
      action("actBillingSettingsEdit", comunits::GlyphIcon(comunits::kBillingGlyph), [this] { EditBillingSettings(); });
  actEmitentPosVisible =
      action("actEmitentPosVisible", comunits::GlyphIcon(comunits::kVisibilityGlyph), [this] { ShowPosVisibility(); });
  actEditLimits = action("actEditLimits", comunits::GlyphIcon(comunits::kLimitsGlyph), [this] { EditLimits(); });
  tbMain->addSeparator();
  actOrderUpdate =
      action("actOrderUpdate", comunits::GlyphIcon(comunits::kUnloadOrderGlyph), [this] { OrderUnload(); });
  acOrderDownload =
      action("acOrderDownload", comunits::GlyphIcon(comunits::kDownloadOrderGlyph), [this] { OrderDownload(); });
  tbMain->addSeparator();
  tbMain->addActions({acFind, acReport});
  // The list keeps its own order and shows every emitent.
  for (QAction* hidden : {acSort, acFilter}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  sbMain->hide();

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  grEmitents = new comunits::DBGrid(pnlClient);
  grEmitents->SetTextsKeptWhole(true);
  grEmitents->setObjectName("grEmitents");
  grEmitents->SetDataSet(list);
  layout->addWidget(grEmitents, 1);
  layout->addLayout(comunits::ExitRow(*this, pnlClient, btnClose, "btnClose"));

  comunits::ConnectGuarded(grEmitents, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // A double click on a mark has already turned it over once.
    const data::DataSet* ds = grEmitents->GetDataSet();
    if (ds && index.isValid() && kMarkFields.contains(ds->Field(grEmitents->FieldOfColumn(index.column())).name))
      return;
    // Other columns open the exchange dialog only while its action is enabled, that is while the
    // list has rows.
    if (acEmitentEditParams->isEnabled()) EditChangeParams();
  });
  // Each open, close, scroll, refresh or reset of the list recomputes the enabled actions, since
  // they depend on the current row.
  for (auto signal : {&data::DataSet::afterOpen, &data::DataSet::afterClose, &data::DataSet::afterScroll,
                      &data::DataSet::afterRefresh, &data::DataSet::rowsReset}) {
    connect(list, signal, this, &TfrmEmitentSelect::UpdateActions);
  }
  resize(1100, 520);
}

TfrmEmitentSelect::~TfrmEmitentSelect() = default;

void TfrmEmitentSelect::FormCreate() {
  comunits::TfmMainJVR::FormCreate();
  // The grid's options, painting, click and key handlers are set only when GridInterface yields an
  // interface; otherwise the grid keeps its defaults.
  if (comunits::IDBGrid* grid = GridInterface(grEmitents)) {
    grid->SetOptions(comunits::dgTitles | comunits::dgIndicator | comunits::dgColumnResize | comunits::dgColLines |
                     comunits::dgRowLines | comunits::dgTabs | comunits::dgRowSelect);
    grid->SetOnDrawCell(
        [](comunits::IDBGrid& g, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
           comunits::GridField field) { return comunits::PaintGridCell(g, painter, state, rect, field, kMarkFields); });
    grid->SetOnCellClick([this](comunits::IDBGrid&, comunits::GridField field) {
      // A click outside the fields or on a non-mark column does nothing.
      if (!field) return;
      const QString name = field.dataSet->Field(field.index).name;
      if (kMarkFields.contains(name)) comunits::Guard(this, [&] { ToggleMark(name); });
    });
    grid->SetOnKeyDown([this](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers) {
      if (key != Qt::Key_Space) return;
      // Space toggles the export mark whatever column has the focus; setting the key to 0 keeps
      // the grid from also handling it.
      key = 0;
      comunits::Guard(this, [this] { ToggleMark("UNLOAD"); });
    });
  }
  // The order of the emitents is the administrator's alone.
  const bool manager = dm_.ConnectedUser == kManagerLogin;
  for (QAction* order : {actOrderUpdate, acOrderDownload}) {
    order->setVisible(!manager);
    order->setEnabled(!manager);
  }
  ApplyTexts();
  UpdateActions();
  grEmitents->setFocus();
}

void TfrmEmitentSelect::ApplyColumns() {
  data::DataSet& list = *dm_.oqEmitentSelect;
  // A list with no fields yet has nothing to lay out, so the columns are left as they are.
  if (list.FieldCount() == 0) return;
  // Every field is hidden first, so only the ten named in kShownOrder show.
  for (int field = 0; field < list.FieldCount(); ++field) list.Field(field).visible = false;
  comunits::ApplyColumnTable(list, {{.field = "UNLOAD", .text = Q(rstrUnLoad), .width = 9},
                                    {.field = "ISVISIBLE", .text = Q(kNewPosVisibleTitle), .width = 11},
                                    {.field = "HIDE_DISCONT", .text = Q(vrstrEmitentShowDiscount), .width = 11},
                                    {.field = "EMITENT_NUMBER", .text = Q(rstrNum), .width = 7},
                                    {.field = "FILIAL_NUMBER", .text = Q(rstrBranch), .width = 6},
                                    {.field = "EMITENT_NAME_ANSI", .text = Q(rstrName), .width = 26, .stretch = true},
                                    {.field = "TYPE_CHANGE_STR", .text = Q(rstrTypeChange), .width = 11},
                                    {.field = "SHARING_FOLDER", .text = Q(rstrExchangeFolder), .width = 20},
                                    {.field = "E_MAIL", .text = Q(rstrEmailAddr), .width = 18},
                                    {.field = "ORDER_UNLOAD", .text = Q(rstrOrderUpdate), .width = 9}});
  for (const QString& name : kShownOrder) list.FieldByName(name).visible = true;
  list.NotifyFieldsChanged();
  // Shown in the order of the settings, whatever the order of the list's columns.
  QHeaderView* header = grEmitents->horizontalHeader();
  for (int place = 0; place < kShownOrder.size(); ++place) {
    const int column = list.FieldIndex(kShownOrder[place]);
    // Places are filled from 0 upward and each section is moved from a visual index at or past its
    // place, so a later move never shifts one already placed; a negative field index is skipped.
    if (column >= 0) header->moveSection(header->visualIndex(column), place);
  }
}

void TfrmEmitentSelect::ApplyTexts() {
  setWindowTitle(Q(vrstrEmitentSettings));
  const auto texts = [](QAction* action, const std::string& caption) {
    action->setText(Q(caption));
    action->setToolTip(Q(caption));
  };
  texts(acEmitentEditParams, rstrChangeSettingsChange);
  texts(actEmitentPosVisible, vrstrEmitentPosCaption);
  texts(actOrderUpdate, rstrOrderUpdate);
  texts(acOrderDownload, rstrOrderDownload);
  texts(actEditLimits, vrstrEditMaxLimits);
  texts(actBillingSettingsEdit, vrstrEditBillingSettings);
  texts(acFind, rstrFind);
  texts(acReport, rstrReport);
  btnClose->setText(Q(rstrClose));
  grEmitents->setToolTip(Q(vrstrEmitentSettings));
  // Columns are laid out last, so their titles come from the same vocabulary as the actions.
  ApplyColumns();
}

bool TfrmEmitentSelect::HasRows() const {
  const data::DataSet& list = *dm_.oqEmitentSelect;
  return list.IsActive() && !list.IsEmpty();
}

int TfrmEmitentSelect::CurrentId() const {
  // With no rows the id is 0.
  return HasRows() ? dm_.oqEmitentSelect->FieldValue("EMITENT_ID_WEB").toInt() : 0;
}

void TfrmEmitentSelect::UpdateActions() {
  const bool rows = HasRows();
  acEmitentEditParams->setEnabled(rows);
  actBillingSettingsEdit->setEnabled(rows);
  actEditLimits->setEnabled(rows);
  // The visibility window needs a current row whose ISVISIBLE is 1; any other value leaves it
  // disabled.
  actEmitentPosVisible->setEnabled(rows && dm_.oqEmitentSelect->FieldValue("ISVISIBLE").toInt() == 1);
}

// The return point passes the id key, or an empty key name when byRowNumber, together with the
// current id and row number; the change runs inside StoreAndReturn, and UpdateActions follows.
void TfrmEmitentSelect::ChangeThenReload(const std::function<void()>& change, bool byRowNumber) {
  data::DataSet& list = *dm_.oqEmitentSelect;
  // The list shows what the database holds before a refusal is shown.
  comunits::StoreAndReturn(list, this, {byRowNumber ? "" : "EMITENT_ID_WEB", {CurrentId()}, list.RecNo()}, change,
                           [this] { UpdateActions(); });
}

void TfrmEmitentSelect::ToggleMark(const QString& field) {
  if (!HasRows()) return;
  const data::DataSet& list = *dm_.oqEmitentSelect;
  const int id = CurrentId();
  // Id and value are taken from the row under the cursor before the change runs.
  const int value = list.FieldValue(field).toInt();
  db::Session& session = dm_.Session();
  // Marks return by row number (the final true), so the cursor comes back to the same line after
  // the reload.
  ChangeThenReload(
      [&] {
        if (field == "UNLOAD") {
          // 1 - value turns 1 into 0 and 0 into 1; ISVISIBLE below uses the same rule.
          ChangeEmitUnload(session, id, 1 - value);
        } else if (field == "ISVISIBLE") {
          SetPosVisible(session, id, 1 - value);
        } else {
          SetEmitentHideDiscont(session, id, value);
        }
      },
      true);
}

void TfrmEmitentSelect::EditChangeParams() {
  if (!HasRows()) return;
  // The dialog's result is ignored: the list is read again at the same emitent id whether or not
  // anything was stored.
  ChangeThenReload([this] { (void)EditEmitChangeParams(this, dm_); }, false);
}

void TfrmEmitentSelect::EditBillingSettings() {
  if (!HasRows()) return;
  ChangeThenReload([this] { (void)webadmin::EditBillingSettings(this, dm_); }, false);
}

void TfrmEmitentSelect::ShowPosVisibility() {
  // Gated by the action's state, so a call with no rows or with ISVISIBLE other than 1 does
  // nothing.
  if (!actEmitentPosVisible->isEnabled()) return;
  ShowEmitentPosVisibility(this, dm_);
  UpdateActions();
}

void TfrmEmitentSelect::OrderUnload() {
  // For the login without order actions the action is disabled and the window never opens; the
  // actions are updated either way.
  if (actOrderUpdate->isEnabled()) (void)ShowOrderUnload(this, dm_);
  UpdateActions();
}

void TfrmEmitentSelect::OrderDownload() {
  if (acOrderDownload->isEnabled()) (void)ShowOrderDownload(this, dm_);
  UpdateActions();
}

void TfrmEmitentSelect::EditLimits() {
  // The limits open for the current emitent id, and the list is not read again afterwards.
  if (HasRows()) ShowEmitentMaxLimits(this, dm_, CurrentId());
}

void ShowEmitentSettings(QWidget* owner, TdmMain& dm, int shownEmitent) {
  data::DataSet& list = *dm.oqEmitentSelect;
  // Starts from the list's own current emitent when it has one, else shownEmitent; e.g. an empty
  // list with shownEmitent 12 is refreshed at 12.
  const int current = list.IsActive() && !list.IsEmpty() ? list.FieldValue("EMITENT_ID_WEB").toInt() : shownEmitent;
  list.RefreshAt("EMITENT_ID_WEB", {current});
  auto form = comunits::MakeForm<TfrmEmitentSelect>(owner, dm);
  (void)comunits::ExecModal(*form);
  // Wherever the window left the cursor, say on 30, the list goes back to shownEmitent, 12; a
  // closed list is left alone.
  if (list.IsActive()) (void)list.Locate("EMITENT_ID_WEB", {shownEmitent});
}

}  // namespace jvr::webadmin
