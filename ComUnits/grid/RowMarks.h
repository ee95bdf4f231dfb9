#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "ComUnits/grid/DBGridInterface.h"

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// Checks (mode 0), unchecks (1) or inverts (3) the marks of a dataset's check field, running a
// window's steps before and after.
using RowMarker = std::function<void(data::DataSet* dataSet, std::uint8_t mode, SelectEvent before, SelectEvent after,
                                     const QString& checkFieldName)>;

// The grid dialogs register the marking (RegisterGridDialogs); a grid only calls it, so the grid
// layer never includes the dialogs above it.
void SetRowMarker(RowMarker marker);
// Throws std::logic_error when nothing was registered.
void MarkRows(data::DataSet* dataSet, std::uint8_t mode, SelectEvent before, SelectEvent after,
              const QString& checkFieldName);

}  // namespace jvr::comunits
