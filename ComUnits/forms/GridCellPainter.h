#pragma once

#include <QStringList>

#include "ComUnits/grid/DBGridInterface.h"

class QPainter;
class QRect;
class QStyleOptionViewItem;

namespace jvr {

// Paints one cell of a dialog-family grid: a field named exactly as one of `checkFields` as a
// check box on the button face (checked when its integer value is 1, inactive when the dataset has
// no rows, no text); any other cell as text on the button face (no rows), the highlight (selected)
// or the window colour. Always paints (answers true).
bool PaintGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                   GridField field, const QStringList& checkFields);

}  // namespace jvr
