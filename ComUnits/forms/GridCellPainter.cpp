#include "ComUnits/forms/GridCellPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/grid/DBGrid.h"

namespace jvr {

namespace {

void PaintCheck(QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect, bool empty, bool checked) {
  painter.fillRect(rect, state.palette.button());
  QStyle* style = state.widget ? state.widget->style() : QApplication::style();
  QStyleOptionButton box;
  box.palette = state.palette;
  box.palette.setColor(QPalette::WindowText, Qt::black);
  const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, state.widget);
  const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, state.widget);
  box.rect = QRect(rect.x() + (rect.width() - w) / 2, rect.y() + (rect.height() - h) / 2, w, h);
  box.state = checked ? QStyle::State_On : QStyle::State_Off;
  if (!empty) box.state |= QStyle::State_Enabled;
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, state.widget);
}

}  // namespace

bool PaintGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                   GridField field, const QStringList& checkFields) {
  data::DataSet* ds = grid.GetDataSet();
  const bool empty = !ds || ds->IsEmpty();
  DBGrid* view = grid.GetGrid();
  const QModelIndex index = view ? view->indexAt(rect.center()) : QModelIndex();
  painter.save();
  if (field && checkFields.contains(field.dataSet->Field(field.index).name)) {
    const int row = index.isValid() ? index.row() : -1;
    const bool checked = !empty && row >= 0 && ds->Value(row, field.index).toInt() == 1;
    PaintCheck(painter, state, rect, empty, checked);
    painter.restore();
    return true;
  }
  const bool selected = state.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = (state.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
  QBrush brush = empty      ? state.palette.button()
                 : selected ? state.palette.brush(group, QPalette::Highlight)
                            : state.palette.base();
  painter.fillRect(rect, brush);
  if (index.isValid()) {
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant align = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment =
        align.isValid() ? Qt::Alignment(align.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    painter.setFont(state.font);
    painter.setPen(selected ? state.palette.color(group, QPalette::HighlightedText)
                            : state.palette.color(QPalette::Text));
    const QRect textRect = rect.adjusted(3, 0, -3, 0);
    painter.drawText(textRect, static_cast<int>(alignment | Qt::AlignVCenter),
                     state.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
  }
  painter.restore();
  return true;
}

}  // namespace jvr
