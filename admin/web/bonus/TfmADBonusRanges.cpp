/*
 * Builds the window for one range table. A grid shows the range text and the percent, a navigator
 * only moves between rows, and add, edit and delete actions call the table and then recompute
 * which actions can be used. Whether the login may change the ranges is fixed at construction and
 * decides whether the actions are shown. The data set's reset, open and close signals keep edit
 * and delete in step with whether any row exists.
 */
#include "admin/web/bonus/TfmADBonusRanges.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/JvrBaseForm.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnOrder.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/FormAction.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/bonus/BonusRules.h"
#include "admin/web/bonus/TADBonusRanges.h"

namespace jvr::webadmin {

using comunits::Q;

namespace {

// Glyphs of the framework: insert, edit and delete of the navigator.
constexpr int kAddGlyph = 106;
constexpr int kEditGlyph = 107;
constexpr int kDeleteGlyph = 108;

}  // namespace

TfmADBonusRanges::TfmADBonusRanges(TADBonusRanges& ranges, bool canChange, QWidget* parent)
    : QDialog(parent), ranges_(ranges), canChange_(canChange) {
  setObjectName("fmADBonusRanges");
  setWindowTitle(Q(rstrBonusRanges));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  data::DataSet& rows = ranges_.Ranges();
  // Only the range text and the percent are shown, the percent at kPercentDecimals places. The id
  // and the raw borders stay in the data set but are hidden.
  comunits::ApplyColumnTable(rows,
                             {{.field = "RANGE_SHOWN", .text = Q(rstrRange), .width = 24, .stretch = true},
                              {.field = "PERCENT", .text = Q(rstrPercent), .width = 14, .decimals = kPercentDecimals},
                              {.field = "BONUS_RANGE", .hidden = true},
                              {.field = "AD_RANGES_ID", .hidden = true},
                              {.field = "LEFT_RANGE_BORDER", .hidden = true},
                              {.field = "RIGHT_RANGE_BORDER", .hidden = true}});
  dbgRanges = new comunits::DBGrid(this);
  dbgRanges->setObjectName("dbgRanges");
  dbgRanges->SetDataSet(&rows);
  comunits::ShowColumnsInOrder(*dbgRanges, {"RANGE_SHOWN", "PERCENT"});
  layout->addWidget(dbgRanges, 1);

  tbRanges = new QToolBar(this);
  tbRanges->setObjectName("tbRanges");
  tbRanges->setIconSize(QSize(16, 16));
  DBNavigator1 = new comunits::DBNavigator(tbRanges);
  DBNavigator1->setObjectName("DBNavigator1");
  // Only the browse buttons are shown, so rows change through the actions and never through the
  // navigator.
  DBNavigator1->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  DBNavigator1->SetDataSet(&rows);
  comunits::TJvrBaseForm::SetNavigatorGlyphs(*DBNavigator1);
  comunits::TJvrBaseForm::SetNavigatorHints(*DBNavigator1);
  tbRanges->addWidget(DBNavigator1);
  // The separator before the actions is hidden together with them for a login that may not change
  // the ranges.
  tbRanges->addSeparator()->setVisible(canChange_);
  const auto action = [this](const char* name, int glyph, const std::string& hint, const QKeySequence& key,
                             std::function<void()> run) {
    QAction* made = comunits::MakeFormAction(this, name, comunits::GlyphIcon(glyph), key, std::move(run));
    // The delete action passes no hint, so it keeps whatever text and tooltip MakeFormAction gave
    // it.
    if (!hint.empty()) {
      made->setToolTip(Q(hint));
      made->setText(Q(hint));
    }
    tbRanges->addAction(made);
    return made;
  };
  btnAdd = action("btnAdd", kAddGlyph, rstrAddRange, QKeySequence(Qt::Key_Insert), [this] {
    ranges_.AddRange(this);
    UpdateActions();
  });
  btnEdit = action("btnEdit", kEditGlyph, rstrEditRange, QKeySequence(Qt::Key_F2), [this] {
    ranges_.EditRange(this);
    UpdateActions();
  });
  btnDel = action("btnDel", kDeleteGlyph, {}, {}, [this] {
    ranges_.DeleteRange();
    UpdateActions();
  });
  layout->addWidget(tbRanges);

  // The grid stays usable for a read-only login, so the double click checks canChange_ itself.
  comunits::ConnectGuarded(dbgRanges, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    if (!canChange_) return;
    ranges_.EditRange(this);
    UpdateActions();
  });
  // These signals re-run UpdateActions whenever the rows are reset, opened or closed, so edit and
  // delete follow the row count.
  for (auto signal : {&data::DataSet::rowsReset, &data::DataSet::afterOpen, &data::DataSet::afterClose}) {
    connect(&rows, signal, this, &TfmADBonusRanges::UpdateActions);
  }
  UpdateActions();
  resize(340, 320);
}

// For example, a login that may change the ranges, on an empty table, sees all three actions with
// add enabled and edit and delete disabled. A read-only login sees all three hidden and disabled.
void TfmADBonusRanges::UpdateActions() {
  const data::DataSet& rows = ranges_.Ranges();
  const bool any = rows.IsActive() && !rows.IsEmpty();
  btnAdd->setVisible(canChange_);
  btnEdit->setVisible(canChange_);
  btnDel->setVisible(canChange_);
  btnAdd->setEnabled(canChange_);
  btnEdit->setEnabled(canChange_ && any);
  btnDel->setEnabled(canChange_ && any);
}

}  // namespace jvr::webadmin
