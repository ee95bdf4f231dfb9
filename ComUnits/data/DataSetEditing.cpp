// Editing a dataset: edit, insert, post, cancel, delete; calculated fields.
#include <stdexcept>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/FieldValue.h"
#include "platform/db/Session.h"

namespace jvr::data {

// Copies every field of the current row, calculated ones included, into buffer_ as owned text, so
// the store is untouched until Post; calling it while already editing does nothing.
void DataSet::Edit() {
  RequireActive("edit");
  if (IsEditing()) return;
  if (readOnly_)
    throw std::logic_error(QString("%1: Cannot modify a read-only dataset").arg(objectName()).toStdString());
  // An empty view has no row to copy, so Edit becomes an Insert, which appends.
  if (IsEmpty()) {
    Insert();
    return;
  }
  buffer_.assign(fields_.size(), std::nullopt);
  for (int f = 0; f < FieldCount(); ++f) {
    if (const auto v = StoredValue(current_, f)) buffer_[static_cast<std::size_t>(f)] = std::string(*v);
  }
  SetState(DataSetState::Edit);
  emit afterEdit();
}

// Adds an all-NULL record at rowsIndex in rows_ and shows it at viewRow, with a new bookmark; any
// edit in progress is posted first.
void DataSet::InsertAt(int viewRow, std::size_t rowsIndex) {
  RequireActive("insert into");
  if (IsEditing()) Post();
  if (readOnly_)
    throw std::logic_error(QString("%1: Cannot modify a read-only dataset").arg(objectName()).toStdString());
  // A negative viewRow appends: with 5 rows in the view and 8 in rows_, the new row becomes view
  // row 5 and rows_ entry 8.
  if (viewRow < 0) {
    viewRow = RecordCount();
    rowsIndex = rows_.size();
  }
  const std::vector<std::optional<std::string_view>> empty(fields_.size());
  emit rowsAboutToBeInserted(viewRow, viewRow);
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(rowsIndex), Entry{store_.Add(empty), nextId_++});
  // Entries at or after rowsIndex moved up one in rows_: view [2,5] with current row 1, inserting
  // at rowsIndex 5, becomes [2,6] here and [2,5,6] after the next line.
  for (int& i : view_) {
    if (i >= static_cast<int>(rowsIndex)) ++i;
  }
  view_.insert(view_.begin() + viewRow, static_cast<int>(rowsIndex));
  buffer_.assign(fields_.size(), std::nullopt);
  insertedAt_ = viewRow;
  current_ = viewRow;
  bof_ = eof_ = false;
  // The state changes before rowsInserted and afterInsert, so their receivers already see Insert
  // mode and the empty buffer.
  SetState(DataSetState::Insert);
  emit rowsInserted(viewRow, viewRow);
  emit afterInsert();
  emit afterScroll();
  NotifyCurrent();
}

// The new row goes before the current one in both the view and rows_ order; with an empty view it
// is appended.
void DataSet::Insert() {
  if (IsEmpty()) {
    InsertAt(-1, 0);
    return;
  }
  InsertAt(current_, static_cast<std::size_t>(view_[static_cast<std::size_t>(current_)]));
}

void DataSet::Append() { InsertAt(-1, 0); }

// Only Data fields can be written; the value is stored as wire text for the field's type, and
// NotifyRow lets views repaint the current row from the buffer.
void DataSet::SetFieldValue(int field, const QVariant& value) {
  if (!IsEditing()) {
    throw std::logic_error(QString("%1: Dataset not in edit or insert mode").arg(objectName()).toStdString());
  }
  if (field < 0 || field >= FieldCount())
    throw std::out_of_range(QString("%1: no field %2").arg(objectName()).arg(field).toStdString());
  const FieldDef& f = fields_[static_cast<std::size_t>(field)];
  if (f.readOnly || f.kind != FieldKind::Data) {
    throw std::logic_error(QString("%1: Field '%2' cannot be modified").arg(objectName(), f.name).toStdString());
  }
  buffer_[static_cast<std::size_t>(field)] = ToWire(value, f.type);
  NotifyRow(current_);
}

void DataSet::SetFieldValue(const QString& name, const QVariant& value) {
  const int f = FieldIndex(name);
  if (f < 0)
    throw std::out_of_range(QString("%1: Field '%2' not found").arg(objectName(), name.toUpper()).toStdString());
  SetFieldValue(f, value);
}

// values holds views, so buffer_ and the texts FillCalculated writes into must stay alive until
// store_.Add has taken the row.
RowStore::Record DataSet::RecordFromBuffer() {
  std::vector<std::optional<std::string_view>> values(buffer_.size());
  for (std::size_t i = 0; i < buffer_.size(); ++i) {
    if (buffer_[i]) values[i] = *buffer_[i];
  }
  std::vector<std::string> texts;
  // Calculated and lookup fields sit after the data columns, so they are filled only when there
  // are more fields than columns.
  if (fields_.size() > static_cast<std::size_t>(dataColumns_)) FillCalculated(fields_, calc_, values, texts);
  return store_.Add(values);
}

// Each parameter takes its field's value from the edit buffer while editing, or from the stored
// current row otherwise, converted for the field's type; an unknown field throws before the
// routine is called, and its answer is not used.
void DataSet::RunRoutine(const RoutineBinding& binding) {
  RequireSession();
  db::Params params;
  for (const auto& [param, fieldName] : binding.params) {
    const int f = FieldIndex(fieldName);
    if (f < 0)
      throw std::out_of_range(QString("%1: Field '%2' not found").arg(objectName(), fieldName.toUpper()).toStdString());
    const auto text = IsEditing() ? (buffer_[static_cast<std::size_t>(f)]
                                         ? std::optional<std::string_view>(*buffer_[static_cast<std::size_t>(f)])
                                         : std::nullopt)
                                  : StoredValue(current_, f);
    params.Set(param.toStdString(), ToDbValue(text, fields_[static_cast<std::size_t>(f)].type));
  }
  (void)session_->Call(binding.routine.toStdString(), params);
}

// Does nothing outside Edit or Insert; the routine runs before anything changes, so if it throws
// the buffer and state stay as they were.
void DataSet::Post() {
  if (!IsEditing()) return;
  emit beforePost();
  // A failing routine leaves the row in edit: nothing is lost, the user may correct or cancel.
  if (!postRoutine_.routine.isEmpty()) RunRoutine(postRoutine_);
  const RowStore::Record record = RecordFromBuffer();
  const int row = current_;
  // The entry keeps its bookmark and only gets the new record.
  rows_[static_cast<std::size_t>(view_[static_cast<std::size_t>(row)])].record = record;
  buffer_.clear();
  insertedAt_ = -1;
  SetState(DataSetState::Browse);
  // The entry stays in rows_; only the view drops it. Posting row 3 of 4: current_ becomes 2 and
  // Eof is true; posting row 1: current_ stays 1, now on the former row 2.
  if (!RowMatches(record)) {
    // The row no longer passes the filter: it leaves the view; the cursor stays at its place, on the next row.
    emit rowsAboutToBeRemoved(row, row);
    view_.erase(view_.begin() + row);
    const bool wasLast = row >= RecordCount();
    current_ = IsEmpty() ? -1 : std::min(row, RecordCount() - 1);
    eof_ = IsEmpty() || wasLast;
    bof_ = IsEmpty();
    emit rowsRemoved(row, row);
    emit afterPost();
    emit afterScroll();
    NotifyCurrent();
    return;
  }
  NotifyRow(row);
  emit afterPost();
}

// Removes the entry from rows_ and the view, lowering view indexes past it. Removing row 2 of 3
// leaves current_ 1 with Eof true; removing row 0 of 3 leaves current_ 0 with Bof true.
void DataSet::RemoveViewRow(int row) {
  const int index = view_[static_cast<std::size_t>(row)];
  emit rowsAboutToBeRemoved(row, row);
  rows_.erase(rows_.begin() + index);
  view_.erase(view_.begin() + row);
  for (int& i : view_) {
    if (i > index) --i;
  }
  current_ = IsEmpty() ? -1 : std::min(row, RecordCount() - 1);
  bof_ = IsEmpty() || current_ == 0;
  eof_ = IsEmpty() || row >= RecordCount();
  emit rowsRemoved(row, row);
}

// Buffer and state are cleared before the row is removed, so receivers of rowsRemoved and
// afterCancel see a browsing dataset.
void DataSet::Cancel() {
  if (!IsEditing()) return;
  const bool inserting = state_ == DataSetState::Insert;
  const int row = current_;
  buffer_.clear();
  insertedAt_ = -1;
  SetState(DataSetState::Browse);
  if (inserting) {
    RemoveViewRow(row);
    emit afterCancel();
    emit afterScroll();
    NotifyCurrent();
    return;
  }
  NotifyRow(row);
  emit afterCancel();
}

// A row being inserted is only dropped and counts as deleted; an edit is cancelled first, so the
// stored row is the one deleted. The delete routine runs before the row leaves; if it throws the
// row stays.
bool DataSet::Delete() {
  RequireActive("delete from");
  if (state_ == DataSetState::Insert) {
    Cancel();
    return true;
  }
  if (IsEditing()) Cancel();
  if (IsEmpty()) return false;
  bool abort = false;
  emit beforeDelete(&abort);
  if (abort) return false;
  if (!deleteRoutine_.routine.isEmpty()) RunRoutine(deleteRoutine_);
  RemoveViewRow(current_);
  emit afterDelete();
  emit afterScroll();
  NotifyCurrent();
  return true;
}

// --- Calculated and lookup fields -----------------------------------------------------------------

void DataSet::AddField(const FieldDef& field, CalcSlot slot) {
  // Names are compared in any letter case, so "note" and "NOTE" clash.
  if (FieldIndex(field.name) >= 0) {
    throw std::logic_error(
        QString("%1: Field '%2' already exists").arg(objectName(), field.name.toUpper()).toStdString());
  }
  FieldDef def = field;
  def.name = def.name.toUpper();
  const bool active = IsActive();
  // An open dataset posts any edit and resets its views, because every record is rebuilt with one
  // more column.
  if (active) {
    if (IsEditing()) Post();
    emit rowsAboutToReset();
  }
  fields_.push_back(def);
  calc_.push_back(std::move(slot));
  if (active) {
    // Every row gets the new column, filled as after a fetch.
    RowStore store(FieldCount());
    std::vector<std::optional<std::string_view>> values(fields_.size());
    std::vector<std::string> texts;
    for (Entry& e : rows_) {
      // The new field is last: the other columns are copied and it starts NULL for FillCalculated;
      // values is reused, with every slot set again for each row.
      for (int c = 0; c < FieldCount() - 1; ++c) values[static_cast<std::size_t>(c)] = store_.Value(e.record, c);
      values.back() = std::nullopt;
      FillCalculated(fields_, calc_, values, texts);
      e.record = store.Add(values);
    }
    // Every entry now points into the new store, so it replaces the old one only after all rows
    // are rebuilt.
    store_ = std::move(store);
    emit rowsReset();
  }
  emit fieldsChanged();
}

void DataSet::AddDecodedField(const QString& source, const QString& name) {
  FieldDef f;
  // With no name given, source "note" gives "NOTE_ANSI"; label and width come from the source
  // field when it exists.
  f.name = name.isEmpty() ? source.toUpper() + "_ANSI" : name;
  f.kind = FieldKind::Calculated;
  f.type = oid::kText;
  f.decodes = source.toUpper();
  if (const FieldDef* s = FindField(source)) {
    f.label = s->label;
    f.width = s->width;
  }
  AddField(f, CalcSlot{});
}

void DataSet::AddCalculatedField(const FieldDef& field, QObject* context, Calculator calculate) {
  FieldDef f = field;
  f.kind = FieldKind::Calculated;
  CalcSlot slot;
  slot.context = context;
  // bound records whether a context was given at all, which a null QPointer alone would not tell.
  slot.bound = context != nullptr;
  slot.calculate = std::move(calculate);
  AddField(f, std::move(slot));
}

void DataSet::AddLookupField(const FieldDef& field, const QString& keyField, DataSet* source, const QString& lookupKey,
                             const QString& resultField) {
  // Lookup fields are always read-only; their names are kept upper case both in the field and in
  // the slot.
  FieldDef f = field;
  f.kind = FieldKind::Lookup;
  f.readOnly = true;
  f.keyField = keyField.toUpper();
  f.lookupKey = lookupKey.toUpper();
  f.lookupResult = resultField.toUpper();
  CalcSlot slot;
  slot.source = source;
  slot.keyField = f.keyField;
  slot.lookupKey = f.lookupKey;
  slot.resultField = f.lookupResult;
  AddField(f, std::move(slot));
}

}  // namespace jvr::data
