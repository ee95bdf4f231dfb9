#include "ComUnits/widgets/WindowMargins.h"

#include <QApplication>
#include <QLayout>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace jvr::comunits {

int WindowMargin(const QWidget* window) {
  const QStyle* style = window ? window->style() : QApplication::style();
  // The margin of a window's own layout, asked as for a window whatever widget the layout is set
  // on: a list window's client area is a child, yet its controls keep the window's distance.
  QStyleOption option;
  option.state |= QStyle::State_Window;
  const int margin = style->pixelMetric(QStyle::PM_LayoutLeftMargin, &option);
  return margin < 0 ? 11 : margin;
}

void SetWindowMargins(QLayout& layout, const QWidget* window) {
  const int margin = WindowMargin(window);
  layout.setContentsMargins(margin, margin, margin, margin);
}

int ControlSpacing(const QWidget* window) {
  const QStyle* style = window ? window->style() : QApplication::style();
  int spacing = style->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
  if (spacing < 0) spacing = style->layoutSpacing(QSizePolicy::LineEdit, QSizePolicy::PushButton, Qt::Vertical);
  return spacing < 0 ? 6 : spacing;
}

}  // namespace jvr::comunits
