/*
 * List window over one dataset. The constructor adds a browse-only navigator to the tool bar, puts
 * a grid and an exit row in the client area, and connects UpdateActions to the list's reset, open
 * and close signals. OpenList reloads the list and binds it to the grid and navigator; done closes
 * the list when the window closes.
 */
#include "ComUnits/forms/ListJvr.h"

#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"

namespace jvr::comunits {

TfmListJVR::TfmListJVR(QWidget* owner, data::DataSet& list, const char* gridName, const char* navigatorName)
    : TfmMainJVR(owner), list_(list) {
  navigator_ = new DBNavigator(tbMain);
  navigator_->setObjectName(navigatorName);
  navigator_->SetVisibleButtons(DBNavigator::kBrowseButtons);
  tbMain->addWidget(navigator_);
  tbMain->addSeparator();
  tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  sbMain->hide();

  auto* layout = new QVBoxLayout(pnlClient);
  SetWindowMargins(*layout, this);
  grid_ = new DBGrid(pnlClient);
  grid_->setObjectName(gridName);
  layout->addWidget(grid_, 1);
  layout->addLayout(ExitRow(*this, pnlClient, btnExit));
  // One connection per signal, and each one only reruns UpdateActions.
  for (auto signal : {&data::DataSet::rowsReset, &data::DataSet::afterOpen, &data::DataSet::afterClose}) {
    connect(&list_, signal, this, [this] { UpdateActions(); });
  }
}

void TfmListJVR::OpenList() {
  // Closing before opening makes the list read afresh even when it is already open.
  list_.Close();
  list_.Open();
  // SetTexts runs after Open, so texts for the columns can find the fields of the open list.
  SetTexts();
  grid_->SetDataSet(&list_);
  navigator_->SetDataSet(&list_);
  UpdateActions();
}

void TfmListJVR::done(int result) {
  // Closing leaves nothing open: the list is read again when the window shows it next time.
  list_.Close();
  TfmMainJVR::done(result);
}

}  // namespace jvr::comunits
