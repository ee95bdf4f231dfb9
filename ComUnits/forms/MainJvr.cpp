/*
 * Main-window base of the dialog family. It stacks a menu bar, a tool bar with 16-pixel icons, a
 * client panel and a status bar with no margins, and adds find, sort, filter and report actions.
 * Each action works on the dataset of the grid that has focus, passing the grid's tooltip as the
 * hint along with the UI language. Find remembers, for each dataset, the field where it last found
 * a match, so the next search starts there. showEvent hides the bars that are empty and keeps the
 * window within the screen.
 */
#include "ComUnits/forms/MainJvr.h"

#include <QAction>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/texts/UILanguage.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/ScreenFit.h"

namespace jvr::comunits {

TfmMainJVR::TfmMainJVR(QWidget* parent) : TJvrBaseForm(parent) {
  setObjectName("fmMainJVR");
  mainLayout = new QVBoxLayout(this);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  // setMenuBar places the menu above every other layout item rather than inside the vertical
  // stack.
  mainLayout->setMenuBar(MainMenu);
  tbMain = new QToolBar(this);
  tbMain->setObjectName("tbMain");
  tbMain->setIconSize(QSize(16, 16));
  mainLayout->addWidget(tbMain);
  pnlClient = new QWidget(this);
  pnlClient->setObjectName("pnlClient");
  mainLayout->addWidget(pnlClient, 1);
  sbMain = new QStatusBar(this);
  sbMain->setObjectName("sbMain");
  sbMain->setSizeGripEnabled(false);
  mainLayout->addWidget(sbMain);

  // The helper gives each action the same caption as its text and its tooltip, and calls the given
  // member function on this form.
  const auto action = [this](const char* name, const QString& caption, int image, QKeySequence shortcut,
                             void (TfmMainJVR::*execute)()) {
    QAction* made =
        MakeFormAction(this, name, MainActionImage(image), shortcut, [this, execute] { (this->*execute)(); });
    made->setText(caption);
    made->setToolTip(caption);
    return made;
  };
  acFind = action("acFind", comres::kFind, 0, QKeySequence(Qt::CTRL | Qt::Key_F), &TfmMainJVR::acFindExecute);
  acSort = action("acSort", comres::kSort, 1, QKeySequence(Qt::CTRL | Qt::Key_S), &TfmMainJVR::acSortExecute);
  acFilter = action("acFilter", comres::kFilter, 8, QKeySequence(Qt::CTRL | Qt::Key_A), &TfmMainJVR::acFilterExecute);
  acReport = action("acReport", comres::kReport, 15, QKeySequence(Qt::CTRL | Qt::Key_R), &TfmMainJVR::acReportExecute);
}

TfmMainJVR::~TfmMainJVR() = default;

QIcon TfmMainJVR::MainActionImage(int image) {
  // image -> glyph id
  static const std::pair<int, int> glyphs[] = {{0, 1}, {1, 2}, {8, 4}, {9, 10}, {10, 11}, {11, 12}, {15, 3}};
  for (const auto& [index, id] : glyphs) {
    if (index == image) return GlyphIcon(id);
  }
  // An image number with no pair in the table gives a null icon.
  return {};
}

void TfmMainJVR::FormCreate() {
  TJvrBaseForm::FormCreate();
  // Found fields remembered earlier are forgotten when the form is created.
  foundFields_.clear();
}

void TfmMainJVR::showEvent(QShowEvent* event) {
  // Visibility is settled here, before the base showEvent, so the bars are final when the tool
  // bars are tidied.
  MainMenu->setVisible(!MainMenu->actions().isEmpty());
  tbMain->setVisible(!tbMain->actions().isEmpty());
  // An empty status bar would be a strip under the window's buttons: it shows while it holds a
  // panel (the main windows') or a message.
  sbMain->setVisible(!sbMain->currentMessage().isEmpty() ||
                     !sbMain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
  KeepWithinScreen(*this, true);
  TJvrBaseForm::showEvent(event);
}

int TfmMainJVR::LangId() const { return comres::GetUILanguage(); }

// Only a grid that itself has focus counts; focus on any other widget leaves every action without
// a dataset.
DBGrid* TfmMainJVR::GetActiveGrid() const { return qobject_cast<DBGrid*>(focusWidget()); }

data::DataSet* TfmMainJVR::ActiveDataSet(QString* hint) const {
  DBGrid* grid = GetActiveGrid();
  if (!grid) return nullptr;
  if (hint) *hint = grid->toolTip();
  return grid->GetDataSet();
}

GridField TfmMainJVR::FoundField(const data::DataSet* dataSet) const {
  if (!dataSet) return {};
  // The first field of the dataset, in field order, that is in the list.
  GridField first;
  // For example, entries for this dataset at indexes 5 and 2 give index 2.
  for (const Found& f : foundFields_) {
    if (f.dataSet == dataSet && (!first || f.index < first.index))
      first = GridField{const_cast<data::DataSet*>(dataSet), f.index};
  }
  return first;
}

void TfmMainJVR::RememberFoundField(GridField field) {
  if (!field) return;
  // A field that is already remembered is left as it is, so no duplicate entry is added.
  for (const Found& f : foundFields_) {
    if (f.dataSet == field.dataSet && f.index == field.index) return;
  }
  // The dataset's earlier entry is removed first, so each dataset keeps a single entry; with field
  // 2 remembered, a find in field 5 replaces 2 with 5.
  if (const GridField old = FoundField(field.dataSet)) {
    for (auto it = foundFields_.begin(); it != foundFields_.end(); ++it) {
      if (it->dataSet == old.dataSet && it->index == old.index) {
        foundFields_.erase(it);
        break;
      }
    }
  }
  // Entries of datasets that are gone go with it.
  std::erase_if(foundFields_, [](const Found& f) { return !f.dataSet; });
  foundFields_.push_back(Found{field.dataSet, field.index});
}

void TfmMainJVR::acFindExecute() {
  QString hint;
  data::DataSet* ds = ActiveDataSet(&hint);
  // Find and report do nothing on a closed or empty dataset; sort and filter only need the dataset
  // of the focused grid.
  if (!ds || !ds->IsActive() || ds->IsEmpty()) return;
  const GridField start = FoundField(ds);
  // The search starts at the remembered field, or at field 0 the first time.
  int index = start ? start.index : 0;
  (void)FindByDBGridExBIni(ds, hint, index, 1, LangId());
  // Only an index that lies inside the dataset's field range after the search is remembered.
  if (index >= 0 && index < ds->FieldCount()) RememberFoundField(GridField{ds, index});
}

void TfmMainJVR::acSortExecute() {
  QString hint;
  if (data::DataSet* ds = ActiveDataSet(&hint)) SortDBGridBIni(ds, hint, 1, LangId());
}

void TfmMainJVR::acFilterExecute() {
  QString hint;
  if (data::DataSet* ds = ActiveDataSet(&hint)) FilterByDBGridBIni(ds, hint, 1, LangId());
}

void TfmMainJVR::acReportExecute() {
  QString hint;
  data::DataSet* ds = ActiveDataSet(&hint);
  if (!ds || !ds->IsActive() || ds->IsEmpty()) return;
  GridReportIni(ds, nullptr, hint, 0, 0, 1, LangId());
}

}  // namespace jvr::comunits
