/*
 * Reads and changes the ISVISIBLE check marks of the client list. Each mark change edits and posts
 * the current row. ChangeSelection walks every row with the filter lifted, then restores the
 * filter, the current row and control updates, on the exception path too.
 */
#include "admin/web/main/ClientSelection.h"

#include <vector>

#include "ComUnits/data/CheckMark.h"
#include "ComUnits/data/DataSet.h"

namespace jvr::webadmin {

namespace {

const QString kMark = "ISVISIBLE";

// Works on the current row, so callers must position it first; CheckValue turns the bool into a
// value of the field's own type.
void SetMark(data::DataSet& clients, int field, bool checked) {
  clients.Edit();
  clients.SetFieldValue(field, data::CheckValue(clients.Field(field).type, checked));
  clients.Post();
}

}  // namespace

bool RowSelected(const data::DataSet& clients, int row) {
  const int field = clients.FieldIndex(kMark);
  // A missing mark field, or a row outside the view, counts as unchecked.
  if (field < 0 || row < 0 || row >= clients.RecordCount()) return false;
  return data::IsChecked(clients.Field(field).type, clients.Value(row, field));
}

bool ToggleSelected(data::DataSet& clients) {
  // An inactive or empty list has no current row to toggle.
  if (!clients.IsActive() || clients.IsEmpty()) return false;
  const int field = clients.FieldIndex(kMark);
  if (field < 0) return false;
  SetMark(clients, field, !RowSelected(clients, clients.CurrentRow()));
  return true;
}

void ChangeSelection(data::DataSet& clients, SelectionChange change) {
  if (!clients.IsActive()) return;
  const int field = clients.FieldIndex(kMark);
  if (field < 0) return;
  // A pending edit is posted first, so the bookmark and the walk see saved values.
  if (clients.IsEditing()) clients.Post();
  const data::Bookmark current = clients.GetBookmark();
  const bool filtered = clients.Filtered();
  // Controls stay detached during the walk and are enabled again on both the normal and the
  // throwing path.
  clients.DisableControls();
  try {
    // The filter is lifted so that hidden rows are marked too.
    clients.SetFiltered(false);
    // Collected first: a posted row may move in the view.
    std::vector<data::Bookmark> rows;
    rows.reserve(static_cast<std::size_t>(clients.RecordCount()));
    for (int row = 0; row < clients.RecordCount(); ++row) rows.push_back(clients.BookmarkOf(row));
    for (const data::Bookmark row : rows) {
      // A row that can no longer be reached is skipped.
      if (!clients.GotoBookmark(row)) continue;
      const bool checked = RowSelected(clients, clients.CurrentRow());
      // Invert flips each mark; only rows whose mark actually differs are written.
      const bool wanted = change == SelectionChange::All ? true : change == SelectionChange::None ? false : !checked;
      if (wanted != checked) SetMark(clients, field, wanted);
    }
    clients.SetFiltered(filtered);
    // Falls back to the first row when the old current row is gone.
    if (!clients.GotoBookmark(current)) clients.First();
  } catch (...) {
    clients.SetFiltered(filtered);
    clients.EnableControls();
    throw;
  }
  clients.EnableControls();
}

int SelectedCount(const data::DataSet& clients) {
  int count = 0;
  // RecordCount covers the rows under the current filter, so hidden checked rows are not counted.
  for (int row = 0; row < clients.RecordCount(); ++row) count += RowSelected(clients, row) ? 1 : 0;
  return count;
}

}  // namespace jvr::webadmin
