/*
 * Paints the grid cells of the dialog family. PaintGridCell decides for each cell whether it
 * belongs to a field listed in checkFields. If so, it is drawn as a check box through
 * PaintCheckBox. Otherwise the model's display text is drawn over a background chosen by whether
 * the dataset is empty and whether the cell is selected. Both functions save and restore the
 * painter, so callers get it back unchanged.
 */
#include "ComUnits/forms/GridCellPainter.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/grid/DBGrid.h"

namespace jvr::comunits {

void PaintCheckBox(QPainter& painter, const QRect& rect, const QString& label, CheckLook look, const QPalette& palette,
                   const QWidget* widget) {
  painter.save();
  painter.fillRect(rect, palette.button());
  QStyle* style = widget ? widget->style() : QApplication::style();
  // With a label, the box is centred in the first 25 pixels of the cell; without one, in the whole
  // cell.
  const QRect area = label.isEmpty() ? rect : QRect(rect.left(), rect.top(), 25, rect.height());
  // The style's indicator size is clipped to the area, so a cell narrower or shorter than the
  // indicator still gets a box that fits inside it.
  const int w = std::min(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget), area.width());
  const int h = std::min(style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget), area.height());
  QStyleOptionButton box;
  box.palette = palette;
  // A black WindowText keeps the box frame black whatever the grid's palette is.
  box.palette.setColor(QPalette::WindowText, Qt::black);
  // For example, a 25 by 20 area with a 13 by 13 indicator puts the box (25 - 13) / 2 = 6 pixels
  // from the left and (20 - 13) / 2 = 3 pixels down, using integer division.
  box.rect = QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
  box.state = look == CheckLook::Checked ? QStyle::State_On : QStyle::State_Off;
  // Without State_Enabled the style draws the box greyed, which marks a dataset with no rows.
  if (look != CheckLook::Inactive) box.state |= QStyle::State_Enabled;
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, widget);
  if (!label.isEmpty()) {
    painter.setPen(Qt::black);
    painter.drawText(QRect(rect.left() + 30, rect.top(), rect.width() - 30, rect.height()), Qt::AlignVCenter, label);
  }
  painter.restore();
}

bool PaintGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                   GridField field, const QStringList& checkFields) {
  data::DataSet* ds = grid.GetDataSet();
  const bool empty = !ds || ds->IsEmpty();
  DBGrid* view = grid.GetGrid();
  // The row is found from the cell's centre, because the painter receives a rectangle rather than
  // a model index.
  const QModelIndex index = view ? view->indexAt(rect.center()) : QModelIndex();
  painter.save();
  if (field && checkFields.contains(field.dataSet->Field(field.index).name)) {
    const int row = index.isValid() ? index.row() : -1;
    // Only an integer value of 1 checks the box; any other value, or no row under the rectangle,
    // leaves it unchecked.
    const bool checked = !empty && row >= 0 && ds->Value(row, field.index).toInt() == 1;
    PaintCheckBox(painter, rect, {},
                  empty     ? CheckLook::Inactive
                  : checked ? CheckLook::Checked
                            : CheckLook::Unchecked,
                  state.palette, state.widget);
    painter.restore();
    return true;
  }
  const bool selected = state.state & QStyle::State_Selected;
  // The highlight follows whether the window is active, so a selected row in an inactive window
  // gets the inactive highlight colour.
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
    // Text is inset 3 pixels on each side and cut off with an ellipsis when it is too wide.
    const QRect textRect = rect.adjusted(3, 0, -3, 0);
    // AlignVCenter is added to whatever alignment the model returns, so text stays vertically
    // centred even when the model gives only a horizontal alignment.
    painter.drawText(textRect, static_cast<int>(alignment | Qt::AlignVCenter),
                     state.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
  }
  painter.restore();
  return true;
}

}  // namespace jvr::comunits
