/*
 * Shows, for the owner emitent current in the main list, whether the points of each listed emitent
 * are visible, and turns those marks over one at a time or all at once. ShowEmitentPosVisibility
 * opens the data module's oqEmitentPos for that owner, runs the form modally and closes the list
 * again. Each change is written through the session inside ChangeThenReload. That method hands the
 * change to StoreAndReturn together with the current record number to return to.
 */
#include "admin/web/emitents/TfrmSelectEmitentPos.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/EmitentsCalls.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/emitents/PosVisibility.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

TfrmSelectEmitentPos::TfrmSelectEmitentPos(QWidget* owner, TdmMain& dm) : comunits::TfmMainJVR(owner), dm_(dm) {
  setObjectName("frmSelectEmitentPos");
  const auto action = [this](const char* name, int target) {
    return comunits::MakeFormAction(this, name, {}, {}, [this, target] { SetAll(target); });
  };
  acCheckAll = action("acCheckAll", 1);
  acUnCheckAll = action("acUnCheckAll", 0);
  acInvertCheck = action("acInvertCheck", -1);
  tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  comunits::AddMarkingActions(*tbMain, acCheckAll, acUnCheckAll, acInvertCheck);
  // The toolbar carries the marking actions; the status bar is not used.
  sbMain->hide();

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  grEmitents = new comunits::DBGrid(pnlClient);
  grEmitents->setObjectName("grEmitents");
  // The grid draws the ISVISIBLE field as a check mark.
  grEmitents->SetCheckFieldName("ISVISIBLE");
  grEmitents->SetDataSet(dm_.oqEmitentPos);
  layout->addWidget(grEmitents, 1);
  layout->addLayout(comunits::ExitRow(*this, pnlClient, btnClose, "btnClose"));
  resize(620, 420);
}

TfrmSelectEmitentPos::~TfrmSelectEmitentPos() = default;

void TfrmSelectEmitentPos::FormCreate() {
  // The base FormCreate runs first; the grid handlers and texts below are set on top of it.
  comunits::TfmMainJVR::FormCreate();
  if (comunits::IDBGrid* grid = GridInterface(grEmitents)) {
    grid->SetOptions(comunits::dgTitles | comunits::dgIndicator | comunits::dgColumnResize | comunits::dgColLines |
                     comunits::dgRowLines | comunits::dgTabs | comunits::dgRowSelect);
    grid->SetOnCellClick([this](comunits::IDBGrid&, comunits::GridField field) {
      // A click on no field, or on any column but ISVISIBLE, changes nothing.
      if (!field || field.dataSet->Field(field.index).name != "ISVISIBLE") return;
      comunits::Guard(this, [this] { ToggleCurrent(); });
    });
    grid->SetOnKeyDown([this](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers) {
      if (key != Qt::Key_Space) return;
      // The key is zeroed so Space counts as handled; the toggle then runs under Guard, the same
      // as a click.
      key = 0;
      comunits::Guard(this, [this] { ToggleCurrent(); });
    });
  }
  ApplyTexts();
  grEmitents->setFocus();
}

void TfrmSelectEmitentPos::ApplyTexts() {
  setWindowTitle(Q(vrstrEmitentPosCaption));
  grEmitents->setToolTip(Q(vrstrEmitentPosCaption));
  const auto texts = [](QAction* action, const std::string& caption) {
    action->setText(Q(caption));
    action->setToolTip(Q(caption));
  };
  texts(acCheckAll, rstrCheckAll);
  texts(acUnCheckAll, rstrUnCheckAll);
  texts(acInvertCheck, rstrInvertCheck);
  btnClose->setText(Q(rstrClose));
  data::DataSet& list = *dm_.oqEmitentPos;
  // Every field is hidden first, so that only the two set visible below show as columns.
  for (int field = 0; field < list.FieldCount(); ++field) list.Field(field).visible = false;
  comunits::ApplyColumnTable(list,
                             {{.field = "ISVISIBLE", .text = Q(rstrVisibility), .width = 10},
                              {.field = "EMITENT_CAPTION_ANSI", .text = Q(rstrEmitent), .width = 40, .stretch = true}});
  list.FieldByName("ISVISIBLE").visible = true;
  list.FieldByName("EMITENT_CAPTION_ANSI").visible = true;
  // Tells the grid that the field settings changed, so it takes up the new titles, widths and
  // visibility.
  list.NotifyFieldsChanged();
}

void TfrmSelectEmitentPos::ChangeThenReload(const std::function<void()>& change) {
  data::DataSet& list = *dm_.oqEmitentPos;
  comunits::StoreAndReturn(list, this, {.recNo = list.RecNo()}, change);
}

void TfrmSelectEmitentPos::ToggleCurrent() {
  data::DataSet& list = *dm_.oqEmitentPos;
  if (!list.IsActive() || list.IsEmpty()) return;
  // Id and mark are read before the change, since the list is read again afterwards; a value of 1
  // becomes 0, and any other value, 0 included, becomes 1.
  const int id = list.FieldValue("EMITENT_ID_WEB").toInt();
  const int value = list.FieldValue("ISVISIBLE").toInt();
  ChangeThenReload([&] { SetPosVisible(dm_.Session(), id, value == 1 ? 0 : 1); });
}

void TfrmSelectEmitentPos::SetAll(int target) {
  data::DataSet& list = *dm_.oqEmitentPos;
  if (!list.IsActive() || list.IsEmpty()) return;
  std::vector<PosVisibleRow> rows;
  // Rows are read by index rather than by moving the cursor; each pair is the emitent's web id and
  // its current mark.
  for (int row = 0; row < list.RecordCount(); ++row) {
    rows.push_back({list.Value(row, list.FieldIndex("EMITENT_ID_WEB")).toInt(),
                    list.Value(row, list.FieldIndex("ISVISIBLE")).toInt()});
  }
  // The writes are worked out from the rows before the change and are stored together by one call.
  const std::vector<PosVisibleWrite> writes = PosVisibleWrites(rows, target);
  ChangeThenReload([&] { SetPosVisibleAll(dm_.Session(), writes); });
}

void ShowEmitentPosVisibility(QWidget* owner, TdmMain& dm) {
  const data::DataSet& emitents = *dm.oqEmitentSelect;
  if (!emitents.IsActive() || emitents.IsEmpty()) return;
  data::DataSet& list = *dm.oqEmitentPos;
  list.Close();
  // The owner is the emitent at the cursor of the main list; its int id is passed as a 64-bit
  // parameter.
  list.SetParam("P_EMITENT_ID_WEB_OWNER", std::int64_t{emitents.FieldValue("EMITENT_ID_WEB").toInt()});
  list.Open();
  // With no rows the window is not opened, and the list is closed again after the warning.
  if (list.IsEmpty()) {
    (void)comunits::MessageDlgCaption(vrstrNoDataToShow, comunits::DialogTexts().warning, comunits::mtWarning,
                                      comunits::kMbOK, owner);
    list.Close();
    return;
  }
  auto form = comunits::MakeForm<TfrmSelectEmitentPos>(owner, dm);
  (void)comunits::ExecModal(*form);
  // The list is closed whatever the form's result.
  list.Close();
}

}  // namespace jvr::webadmin
