/*
 * A modal dialog for picking one emitent. ShowSelectEmitent builds a list of its own on the
 * module's session and schema, covering either all emitents or the current manager's, and opens it
 * on the current emitent. It hands the list to the window by reference. The window shows only the
 * caption column and returns the web id of the current row when accepted. Cancel and an empty list
 * both give no value.
 */
#include "admin/web/main/TfrmSelectEmitent.h"

#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/main/EmitentSelect.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

// The list is keyed by EMITENT_ID_WEB; RefreshAt positions by that key and SelectedEmitent returns
// it.
void SetUpEmitentChoice(data::DataSet& emitents) {
  emitents.setObjectName("oqEmitentChoice");
  emitents.SetSql(
      "SELECT e.emitent_id_web, concat('[', e.emitent_number, ', ', e.filial_number, '] ', e.emitent_name) "
      "AS emitent_caption, e.emitent_number, e.filial_number "
      "FROM &shema.jvr_utils__get_selected_emitent(CAST(:P_ALL_EMITENT AS integer), CAST(:P_MANAGER_ID AS integer)) e "
      "ORDER BY e.emitent_number, e.filial_number");
  emitents.SetKeyFields("EMITENT_ID_WEB");
  emitents.AddDecodedField("EMITENT_CAPTION");
}

TfrmSelectEmitent::TfrmSelectEmitent(QWidget* parent, data::DataSet& emitents)
    : comunits::TfmMainJVR(parent), emitents_(emitents) {
  setObjectName("frmSelectEmitent");
  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  grEmitents = new comunits::DBGrid(pnlClient);
  grEmitents->setObjectName("grEmitents");
  grEmitents->SetDataSet(&emitents_);
  layout->addWidget(grEmitents, 1);
  tbMain->addActions({acFind, acSort, acFilter, acReport});
  tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addLayout(comunits::OkCancelRow(*this, vrstrSelect, comunits::DialogTexts().cancel, btnOK, btnCancel, false));
  // A double click accepts just as the OK button does, and the current row is returned.
  connect(grEmitents, &QTableView::doubleClicked, this, &QDialog::accept);
  resize(520, 420);
}

TfrmSelectEmitent::~TfrmSelectEmitent() = default;

void TfrmSelectEmitent::FormCreate() {
  comunits::TfmMainJVR::FormCreate();
  setWindowTitle(Q(rstrEmitentSelect));
  acFind->setText(Q(rstrFind));
  acSort->setText(Q(rstrSort));
  acFilter->setText(Q(rstrFilter));
  acReport->setText(Q(rstrReport));
  // Every field is hidden first, so the only column shown is the stretched caption;
  // NotifyFieldsChanged then lets the grid take the new columns.
  for (int field = 0; field < emitents_.FieldCount(); ++field) emitents_.Field(field).visible = false;
  comunits::ApplyColumnTable(emitents_, {{.field = "EMITENT_CAPTION_ANSI", .text = Q(rstrEmitent), .stretch = true}});
  emitents_.NotifyFieldsChanged();
  grEmitents->setFocus();
}

// Also returns -1 when the list is closed.
int TfrmSelectEmitent::SelectedEmitent() const {
  if (!emitents_.IsActive() || emitents_.IsEmpty()) return -1;
  return emitents_.FieldValue("EMITENT_ID_WEB").toInt();
}

std::optional<int> ShowSelectEmitent(TdmMain& dm, bool allEmitents, int currentEmitentId, QWidget* parent) {
  data::DataSet emitents;
  SetUpEmitentChoice(emitents);
  emitents.SetSession(&dm.Session());
  comunits::fSetShemaComponent(&emitents, Q(dm.ActiveScheme));
  // With allEmitents, the flag is 1 and the manager is -1; otherwise the flag is 0 and the current
  // manager's id is passed.
  emitents.SetParam("P_ALL_EMITENT", std::int64_t{allEmitents ? 1 : 0});
  emitents.SetParam("P_MANAGER_ID", std::int64_t{allEmitents ? -1 : dm.CurrentManagerId});
  // Opens with the cursor on the current emitent, so choosing "Select" without moving returns that
  // same emitent.
  emitents.RefreshAt("EMITENT_ID_WEB", {currentEmitentId});
  // emitents is declared before window, so the list is destroyed after the window that refers to
  // it.
  auto window = comunits::MakeForm<TfrmSelectEmitent>(parent, emitents);
  if (comunits::ExecModal(*window) != QDialog::Accepted) return std::nullopt;
  const int chosen = window->SelectedEmitent();
  if (chosen < 0) return std::nullopt;
  return chosen;
}

}  // namespace jvr::webadmin
