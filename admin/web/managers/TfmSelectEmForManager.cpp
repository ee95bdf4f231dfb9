/*
 * Builds a checkable list of the emitents not yet assigned to one manager, read from a database
 * function keyed by that manager's id. ManagersWindows calls OpenRows before running the dialog
 * and reads MarkedEmitents after it is accepted. Each row's ISVISIBLE column holds the mark; a
 * value of 1 counts as marked.
 */
#include "admin/web/managers/TfmSelectEmForManager.h"

#include <QAction>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

TfmSelectEmForManager::TfmSelectEmForManager(QWidget* owner, const QString& schema, db::Session* session,
                                             std::int64_t managerId)
    : comunits::TfrmMainJvrBaseSelect(owner) {
  setObjectName("fmSelectEmForManager");
  qryFreeEmitents = new data::DataSet(this);
  qryFreeEmitents->setObjectName("qryFreeEmitents");
  qryFreeEmitents->SetSql("SELECT * FROM &shema.jvr_utils__get_free_emitent(CAST(:P_MANAGER_ID AS integer))");
  // The schema macro is set to the fixed value "JVR", after the schema parameter has been handed
  // to the base through fSetShema below.
  qryFreeEmitents->SetMacro("shema", "JVR");
  qryFreeEmitents->SetKeyFields("EMITENT_ID_WEB");
  // The manager's id is bound once here, so a given picker always serves that one manager.
  qryFreeEmitents->SetParam("P_MANAGER_ID", managerId);
  qryFreeEmitents->AddDecodedField("EMITENT_NAME");
  comunits::fSetSession(this, session);
  comunits::fSetShema(this, schema);
  // Registers the dataset as the base window's main list, which the grid and the selection actions
  // work on.
  SetMainDataSet(qryFreeEmitents);
  // The sort action is hidden in this window.
  acSort->setVisible(false);
  resize(620, 440);
}

void TfmSelectEmForManager::FormCreate() {
  comunits::TfrmMainJvrBaseSelect::FormCreate();
  // Texts are set once the base window has been created.
  SetTexts();
}

void TfmSelectEmForManager::SetTexts() {
  setWindowTitle(Q(vrstrAddEmitent));
  dbgMain->setToolTip(Q(vrstrAddEmitent));
  btnApply->setText(Q(rstrAdd));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
  // Here it gives up the choice: the cancel glyph instead of the base's close.
  btnCancel->setIcon(comunits::GlyphIcon(comunits::ButtonRow::kCancelGlyph));
  const std::pair<QAction*, const std::string*> selection[] = {
      {actSelectAll, &rstrCheckAll}, {actDeselectAll, &rstrUnCheckAll}, {actInvertAll, &rstrInvertCheck}};
  for (const auto& [action, text] : selection) {
    action->setText(Q(*text));
    action->setToolTip(Q(*text));
  }
  // The mark column comes first. The ids and the raw name are hidden, and the decoded name
  // stretches to fill the grid.
  comunits::ApplyColumnTable(*qryFreeEmitents,
                             {{.field = "ISVISIBLE", .text = Q(vrstrSelect), .width = 8},
                              {.field = "EMITENT_ID_WEB", .hidden = true},
                              {.field = "EMITENT_NUMBER", .text = Q(rstrEmitent), .width = 9},
                              {.field = "FILIAL_NUMBER", .text = Q(rstrBranch), .width = 9},
                              {.field = "EMITENT_NAME", .hidden = true},
                              {.field = "EMITENT_NAME_ANSI", .text = Q(rstrName), .width = 30, .stretch = true}});
}

void TfmSelectEmForManager::OpenRows() {
  qryFreeEmitents->Open();
  // The texts and column table are applied again to the rows now opened.
  SetTexts();
}

std::vector<std::int64_t> TfmSelectEmForManager::MarkedEmitents() const {
  std::vector<std::int64_t> marked;
  const data::DataSet& ds = *qryFreeEmitents;
  // A dataset that was never opened gives an empty list, which the caller treats as nothing
  // chosen.
  if (!ds.IsActive()) return marked;
  const int mark = ds.FieldIndex("ISVISIBLE");
  const int id = ds.FieldIndex("EMITENT_ID_WEB");
  for (int row = 0; row < ds.RecordCount(); ++row) {
    // Only a mark of exactly 1 counts. The ids are collected in row order.
    if (ds.Value(row, mark).toInt() == 1) marked.push_back(ds.Value(row, id).toLongLong());
  }
  return marked;
}

}  // namespace jvr::webadmin
