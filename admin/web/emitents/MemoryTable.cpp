/*
 * Builds and fills the read-only grids of the order windows: MakeMemoryTable makes a table with
 * single whole-row selection, SetMemoryTitles sets its columns, and FillMemoryTable puts rows of
 * texts into it. Titles must come before filling, since filling writes only as many columns as the
 * table already has.
 */
#include "admin/web/emitents/MemoryTable.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

namespace jvr::webadmin {

QTableWidget* MakeMemoryTable(QWidget* parent, const char* name) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setAlternatingRowColors(false);
  // Row height follows the font: its line height plus 8 pixels.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setHighlightSections(false);
  return table;
}

void SetMemoryTitles(QTableWidget& table, const QStringList& titles, int stretchColumn) {
  table.setColumnCount(static_cast<int>(titles.size()));
  table.setHorizontalHeaderLabels(titles);
  QHeaderView* header = table.horizontalHeader();
  for (int column = 0; column < titles.size(); ++column) {
    header->setSectionResizeMode(column,
                                 column == stretchColumn ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
}

void FillMemoryTable(QTableWidget& table, const std::vector<QStringList>& rows, int current) {
  // The table's own signals stay blocked while it is cleared and refilled, so listeners see no
  // change per cell.
  const QSignalBlocker blocker(table);
  table.clearContents();
  table.setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < table.rowCount(); ++row) {
    const QStringList& texts = rows[static_cast<std::size_t>(row)];
    // A row shorter than the column count leaves its last cells empty, and texts beyond the last
    // column are dropped.
    for (int column = 0; column < table.columnCount() && column < texts.size(); ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      // Numbers stand at the right, as in the data grids.
      bool number = false;
      (void)texts[column].toLongLong(&number);
      // "42" reads as a number and goes to the right; "4.2", "" or "abc" fail toLongLong and stay
      // at the left.
      if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table.setItem(row, column, item);
    }
  }
  if (current >= 0 && current < table.rowCount()) table.selectRow(current);
}

}  // namespace jvr::webadmin
