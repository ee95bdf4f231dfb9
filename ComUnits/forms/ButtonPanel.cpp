#include "ComUnits/forms/ButtonPanel.h"

#include <QPushButton>
#include <QResizeEvent>

namespace jvr {

namespace {
constexpr const char* kRightGap = "anchorRightGap";
}

TButtonPanel::TButtonPanel(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  setFixedHeight(41);
}

QPushButton* TButtonPanel::AddButton(const QString& name, const QString& caption, int left) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  b->setGeometry(left, 6, 100, 30);
  return b;
}

void TButtonPanel::SetAnchorRight(QPushButton* button, int gap) {
  button->setProperty(kRightGap, gap >= 0 ? QVariant(gap) : QVariant());
  if (gap >= 0 && button->parentWidget()) button->move(button->parentWidget()->width() - gap, button->y());
}

bool TButtonPanel::AnchoredRight(const QPushButton* button) { return button->property(kRightGap).isValid(); }

void TButtonPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (QPushButton* b : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    if (AnchoredRight(b)) b->move(width() - b->property(kRightGap).toInt(), b->y());
  }
}

}  // namespace jvr
