#pragma once

#include <QStringList>

#include "ComUnits/grid/DBGridInterface.h"

class QPainter;
class QPalette;
class QRect;
class QStyleOptionViewItem;
class QWidget;

namespace jvr::comunits {

// How a check-box cell looks: ticked, empty, or greyed out (the dataset has no rows).
enum class CheckLook { Checked, Unchecked, Inactive };

// The one check-box painter of the framework's grids: fills `rect` with the button face and draws a
// check-box frame in its middle, in black. With a label the box takes the first 25 pixels of `rect`
// and the label is drawn from 30 pixels on. `widget` (may be none) gives the style and its metrics.
void PaintCheckBox(QPainter& painter, const QRect& rect, const QString& label, CheckLook look, const QPalette& palette,
                   const QWidget* widget = nullptr);

// Paints one cell of a dialog-family grid: a field named exactly as one of `checkFields` as a
// check box on the button face (checked when its integer value is 1, inactive when the dataset has
// no rows, no text); any other cell as text on the button face (no rows), the highlight (selected)
// or the window colour. Always paints (answers true).
bool PaintGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                   GridField field, const QStringList& checkFields);

}  // namespace jvr::comunits
