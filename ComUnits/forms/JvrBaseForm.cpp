#include "ComUnits/forms/JvrBaseForm.h"

#include <QAction>

namespace jvr {

TJvrBaseForm::TJvrBaseForm(QWidget* parent) : QDialog(parent) {
  setObjectName("JvrBaseForm");
  actCtrlDelBlock = new QAction(this);
  actCtrlDelBlock->setObjectName("actCtrlDelBlock");
  actCtrlDelBlock->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  actCtrlDelBlock->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(actCtrlDelBlock, &QAction::triggered, this, [this] { actCtrlDelBlockExecute(); });
  addAction(actCtrlDelBlock);
}

void TJvrBaseForm::FormCreate() {}

}  // namespace jvr
