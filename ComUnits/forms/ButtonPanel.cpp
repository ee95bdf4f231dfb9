/*
 * Builds the fixed-height bottom button panel of the data windows and stacks a form's stretching
 * client area above it. Buttons go at hand-computed places. An anchored button stores its right
 * gap as a dynamic property, so resizeEvent can re-place it from the new width without any other
 * state.
 */
#include "ComUnits/forms/ButtonPanel.h"

#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace jvr::comunits {

namespace {
constexpr const char* kRightGap = "anchorRightGap";
}

ButtonPanel::ButtonPanel(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  setFixedHeight(41);
}

QPushButton* ButtonPanel::AddButton(const QString& name, const QString& caption, int left) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  // The button is 30 high from y 6, so its bottom is at 36, leaving 5 pixels to the 41-pixel
  // panel's bottom edge.
  b->setGeometry(left, 6, 100, 30);
  return b;
}

void ButtonPanel::SetAnchorRight(QPushButton* button, int gap) {
  // An invalid QVariant removes the property, which is what AnchoredRight and resizeEvent test.
  button->setProperty(kRightGap, gap >= 0 ? QVariant(gap) : QVariant());
  // The gap runs from the right edge to the button's left side: with a 500-wide parent and gap 110
  // the button goes to x 390, leaving 10 pixels right of a 100-wide button.
  if (gap >= 0 && button->parentWidget()) button->move(button->parentWidget()->width() - gap, button->y());
}

bool ButtonPanel::AnchoredRight(const QPushButton* button) { return button->property(kRightGap).isValid(); }

void ButtonPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only direct children are re-placed, so anchored buttons nested in inner widgets are not kept.
  for (QPushButton* b : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    if (AnchoredRight(b)) b->move(width() - b->property(kRightGap).toInt(), b->y());
  }
}

QWidget* LayOutClientAbove(QWidget* form, QWidget* panel) {
  // The form must not already have a layout, or Qt keeps the old one and this layout is not
  // installed.
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* client = new QWidget(form);
  client->setObjectName("pnlClient");
  // Stretch 1 for the client and 0 for the panel gives all extra height to the client and keeps
  // the panel at the bottom.
  layout->addWidget(client, 1);
  layout->addWidget(panel);
  return client;
}

QFrame* MakeBaseBevel(QWidget* panel) {
  auto* bevel = new QFrame(panel);
  bevel->setObjectName("BaseBevelDlg");
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  return bevel;
}

}  // namespace jvr::comunits
