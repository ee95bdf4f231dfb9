#pragma once

#include <vector>

#include <QStringList>

class QTableWidget;
class QWidget;

namespace jvr::webadmin {

// The grids of the order windows over their in-memory tables: read-only, whole rows selected.
QTableWidget* MakeMemoryTable(QWidget* parent, const char* name);
// Titles of the columns (their count is the table's): one column stretching, the others as wide
// as their contents.
void SetMemoryTitles(QTableWidget& table, const QStringList& titles, int stretchColumn);
// Fills the table with rows of texts and puts the cursor on `current` (none when out of range).
void FillMemoryTable(QTableWidget& table, const std::vector<QStringList>& rows, int current);

}  // namespace jvr::webadmin
