/*
 * Moves the header section of each listed field to the next place at the front, so the listed
 * fields lead in list order.
 */
#include "ComUnits/grid/ColumnOrder.h"

#include <QHeaderView>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/grid/DBGrid.h"

namespace jvr::comunits {

void ShowColumnsInOrder(DBGrid& grid, const QStringList& fields) {
  const data::DataSet* dataSet = grid.GetDataSet();
  if (!dataSet) return;
  QHeaderView& header = *grid.horizontalHeader();
  int place = 0;
  for (const QString& name : fields) {
    const int column = dataSet->FieldIndex(name);
    if (column < 0 || column >= header.count()) continue;
    // Each earlier move shifts the other sections, so the section's current visual place is looked
    // up anew each time.
    const int at = header.visualIndex(column);
    if (at != place) header.moveSection(at, place);
    ++place;
  }
}

}  // namespace jvr::comunits
