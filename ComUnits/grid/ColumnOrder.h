#pragma once

#include <QStringList>

namespace jvr::comunits {

class DBGrid;

// Shows the grid's columns of `fields` first, in that order (a decoded "_ANSI" field, which the
// dataset puts after its columns, where the list wants it); the other columns follow as they
// were. A name the dataset lacks is passed over. Run it again after the dataset is reopened with
// other fields.
void ShowColumnsInOrder(DBGrid& grid, const QStringList& fields);

}  // namespace jvr::comunits
