#pragma once

namespace jvr::data {
class DataSet;
}  // namespace jvr::data

namespace jvr::webadmin {

// The check marks of the client list (its local field ISVISIBLE, 1 checked). Marks are set on
// every row, also on rows the filter hides; what counts (SelectedCount, the invitations, the group
// edit) is the checked rows under the filter.
enum class SelectionChange { All, None, Invert };

// Turns the current row's mark over; false when the list has no current row.
bool ToggleSelected(data::DataSet& clients);
// Marks, clears or turns over the mark of every row, also those the filter hides; the filter, its
// state and the current row stay as they were.
void ChangeSelection(data::DataSet& clients, SelectionChange change);
// The checked rows under the filter (every row when it is off).
[[nodiscard]] int SelectedCount(const data::DataSet& clients);
// Whether a row of the list's view is checked.
[[nodiscard]] bool RowSelected(const data::DataSet& clients, int row);

}  // namespace jvr::webadmin
