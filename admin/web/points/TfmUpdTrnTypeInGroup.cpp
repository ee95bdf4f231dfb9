/*
 * Lets the user choose which transaction types belong to one group. The list offers the types in
 * that group or in none, marked "+" or "-" in RCHECK, and toolbar actions check, uncheck or invert
 * the marks in the grid. The list opens when the form is shown and again through OpenList, which
 * also reapplies the column table and the actions' state. On accept, MarkedTypes gathers the
 * numbers of the "+" rows and SetTypesOfGroup stores them for the group; the dialog closes only
 * when that call does not throw.
 */
#include "admin/web/points/TfmUpdTrnTypeInGroup.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/MainJvr.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/points/PointsCalls.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// rcheck is '+' for a type already in :group_id and '-' for a type in no group; types of other
// groups are left out. Both parameters are cast to integer, and the name goes through
// jvr_utils__trans_text with :lang_id.
constexpr const char* kOfferedSql =
    "SELECT * FROM (SELECT CASE WHEN t.group_id = CAST(:group_id AS integer) THEN '+' ELSE '-' END AS rcheck, "
    "t.trntype_number, &shema.jvr_utils__trans_text(t.trntype_name, CAST(:lang_id AS integer), 1) AS trntype_name\n"
    "  FROM &shema.v_jvr_trntype_list t\n"
    " WHERE t.group_id IS NULL OR t.group_id = CAST(:group_id AS integer)) tt";

}  // namespace

TfmUpdTrnTypeInGroup::TfmUpdTrnTypeInGroup(QWidget* owner, const QString& schema, db::Session* session, int languageId,
                                           int groupId)
    : comunits::TDlgBaseForm(owner, 0, false, schema, session), groupId_(groupId) {
  setObjectName("fmUpdTrnTypeInGroup");
  OraQuery1->SetSql(kOfferedSql);
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  OraQuery1->SetMacro("FIELD", "TRNTYPE_NAME");
  // Rows are keyed on TRNTYPE_NUMBER, the field MarkedTypes reads next to RCHECK.
  OraQuery1->SetKeyFields("TRNTYPE_NUMBER");
  OraQuery1->SetParam("group_id", std::int64_t{groupId_});
  OraQuery1->SetParam("lang_id", std::int64_t{languageId});
  // SetTexts hides TRNTYPE_NAME and shows TRNTYPE_NAME_ANSI as the name column.
  OraQuery1->AddDecodedField("TRNTYPE_NAME");

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);
  tbChecks = new QToolBar(pnlClient);
  tbChecks->setObjectName("tbChecks");
  tbChecks->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const auto action = [this](const char* name, std::function<void()> body) {
    return comunits::MakeFormAction(this, name, {}, {}, std::move(body));
  };
  acCheckAll = action("acCheckAll", [this] { CheckAll(dbgTypes); });
  acUnCheckAll = action("acUnCheckAll", [this] { UncheckAll(dbgTypes); });
  acInvertCheck = action("acInvertCheck", [this] { InvertCheck(dbgTypes); });
  comunits::AddMarkingActions(*tbChecks, acCheckAll, acUnCheckAll, acInvertCheck);
  layout->addWidget(tbChecks);
  dbgTypes = new comunits::DBGrid(pnlClient);
  dbgTypes->setObjectName("dbgTypes");
  dbgTypes->setProperty("gridClass", "TwwDBGrid");
  dbgTypes->SetDataSet(OraQuery1);
  layout->addWidget(dbgTypes, 1);
  // The marking actions follow whether the list has rows each time it is reset, opened or closed,
  // not only when OpenList runs.
  for (auto signal : {&data::DataSet::rowsReset, &data::DataSet::afterOpen, &data::DataSet::afterClose}) {
    connect(OraQuery1, signal, this, &TfmUpdTrnTypeInGroup::UpdateActions);
  }
  // Nothing is open yet, so the three marking actions start disabled.
  UpdateActions();
  setMinimumSize(460, 380);
  resize(560, 520);
}

void TfmUpdTrnTypeInGroup::DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) {
  // dbgTypes got the gridClass property "TwwDBGrid" above; any other grid gets the plain class.
  cls = grid == dbgTypes ? comunits::GridIntClass::TwwDBGridIntObj : comunits::GridIntClass::TDBGridIntObj;
}

void TfmUpdTrnTypeInGroup::SetTexts() {
  comunits::TDlgBaseForm::SetTexts();
  setWindowTitle(Q(rstrTrnTypes));
  acCheckAll->setText(Q(rstrCheckAll));
  acUnCheckAll->setText(Q(rstrUnCheckAll));
  acInvertCheck->setText(Q(rstrInvertCheck));
  OkBtn->setText(Q(comunits::DialogTexts().apply));
  CancelBtn->setText(Q(comunits::DialogTexts().canceling));
  comunits::ApplyColumnTable(*OraQuery1,
                             {{.field = "RCHECK", .text = Q(vrstrChoose), .width = 7},
                              {.field = "TRNTYPE_NUMBER", .hidden = true},
                              {.field = "TRNTYPE_NAME", .hidden = true},
                              {.field = "TRNTYPE_NAME_ANSI", .text = Q(rstrName), .width = 40, .stretch = true}});
}

void TfmUpdTrnTypeInGroup::FormShow() {
  comunits::TDlgBaseForm::FormShow();
  comunits::Guard(this, [this] { OpenList(); });
}

void TfmUpdTrnTypeInGroup::OpenList() {
  OraQuery1->Close();
  OraQuery1->Open();
  // The column table is applied again after every open, so titles and widths hold for the reopened
  // fields.
  SetTexts();
  UpdateActions();
}

void TfmUpdTrnTypeInGroup::UpdateActions() {
  const bool rows = OraQuery1->IsActive() && !OraQuery1->IsEmpty();
  for (QAction* action : {acCheckAll, acUnCheckAll, acInvertCheck}) action->setEnabled(rows);
}

std::vector<int> TfmUpdTrnTypeInGroup::MarkedTypes() const {
  std::vector<int> types;
  const data::DataSet& ds = *OraQuery1;
  // A closed list yields no types. Rows are read by index, not by moving the cursor; for rows (3,
  // "+"), (5, "-"), (7, "+") the result is {3, 7}.
  if (!ds.IsActive()) return types;
  const int mark = ds.FieldIndex("RCHECK");
  const int number = ds.FieldIndex("TRNTYPE_NUMBER");
  for (int row = 0; row < ds.RecordCount(); ++row) {
    if (ds.Value(row, mark).toString() == "+") types.push_back(ds.Value(row, number).toInt());
  }
  return types;
}

void TfmUpdTrnTypeInGroup::accept() {
  db::Session* session = GetSession();
  if (!session) return;
  // A mark still being edited is posted first so that MarkedTypes counts it.
  if (OraQuery1->IsEditing()) OraQuery1->Post();
  const std::vector<int> types = MarkedTypes();
  const bool stored = comunits::Guard(this, [&] {
    try {
      SetTypesOfGroup(*session, groupId_, types);
    } catch (...) {
      // Nothing was stored: show what the database holds, then report the refusal.
      try {
        // A failure to reopen is swallowed so the error from SetTypesOfGroup is the one rethrown
        // to Guard.
        OpenList();
      } catch (...) {
      }
      throw;
    }
  });
  // Guard's result is false when the store threw, and the dialog then stays open on the reread
  // list.
  if (stored) comunits::TDlgBaseForm::accept();
}

}  // namespace jvr::webadmin
