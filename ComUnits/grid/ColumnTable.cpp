/*
 * Copies a column table's settings onto the dataset's matching fields and signals the change once;
 * it also wraps a title's words into lines of bounded length.
 */
#include "ComUnits/grid/ColumnTable.h"

#include "ComUnits/data/DataSet.h"

namespace jvr::comunits {

void ApplyColumnTable(data::DataSet& dataSet, const ColumnTable& table) {
  // A dataset with no fields has nothing to match, so no change signal is sent.
  if (dataSet.FieldCount() == 0) return;
  for (const GridColumn& column : table) {
    data::FieldDef* field = dataSet.FindField(column.field);
    if (!field) continue;
    if (!column.text.isEmpty()) field->label = column.text;
    if (column.width > 0) field->width = column.width;
    field->visible = !column.hidden;
    field->stretch = column.stretch;
    field->midnightAsDate = column.midnightAsDate;
    field->decimals = column.decimals;
  }
  dataSet.NotifyFieldsChanged();
}

QString TitleLines(const QString& title, int longest) {
  QString lines;
  int lineLength = 0;
  for (const QString& word : title.split(' ', Qt::SkipEmptyParts)) {
    // Example with longest 10 and "Date of last payment": "Date of" reaches 7, and adding "last"
    // would make 12, so a break follows. Then "last" plus "payment" would make 12, so the result
    // is "Date of\nlast\npayment".
    if (lineLength > 0 && lineLength + 1 + word.size() > longest) {
      lines += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      lines += ' ';
      ++lineLength;
    }
    lines += word;
    lineLength += static_cast<int>(word.size());
  }
  return lines;
}

}  // namespace jvr::comunits
