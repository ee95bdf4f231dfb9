/*
 * Keeps one process-wide marking function, set by SetRowMarker, and forwards each MarkRows call to
 * it; a function-local static exists on first use whatever the initialization order.
 */
#include "ComUnits/grid/RowMarks.h"

#include <stdexcept>
#include <utility>

namespace jvr::comunits {
namespace {

RowMarker& Marker() {
  static RowMarker marker;
  return marker;
}

}  // namespace

void SetRowMarker(RowMarker marker) { Marker() = std::move(marker); }

void MarkRows(data::DataSet* dataSet, std::uint8_t mode, SelectEvent before, SelectEvent after,
              const QString& checkFieldName) {
  if (!Marker()) throw std::logic_error("the grid dialogs are not registered (RegisterGridDialogs)");
  Marker()(dataSet, mode, std::move(before), std::move(after), checkFieldName);
}

}  // namespace jvr::comunits
