/*
 * Implements the dataset's source, field lookup, cursor moves and value reading. A shown row maps
 * through view_ to an entry of rows_, whose record indexes store_; while editing, the current row
 * reads from buffer_ instead. Cursor moves post a pending edit, set current_, and emit afterScroll
 * and currentChanged. While controls are disabled, change notices collapse into one pending flag,
 * which EnableControls turns into a single dataSetChanged.
 */
#include "ComUnits/data/DataSet.h"

#include <stdexcept>

#include "ComUnits/data/FieldValue.h"
#include "ComUnits/data/FilterExpression.h"
#include "platform/db/SqlText.h"

namespace jvr::data {

QVariant RowView::Value(int field) const {
  // field must be an index into fields_; the stored text is converted by that field's type.
  return FromWire(values_[static_cast<std::size_t>(field)], fields_[static_cast<std::size_t>(field)].type);
}

QVariant RowView::Value(const QString& name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // The first name match ignoring case wins; an unknown name gives an invalid value.
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return Value(static_cast<int>(i));
  }
  return {};
}

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// --- Source ---------------------------------------------------------------------------------------

void DataSet::SetSql(const QString& sql) {
  sql_ = sql;
  routine_.clear();
  // The routine is cleared and the dataset marked unprepared, so the next open prepares the new
  // text.
  prepared_ = false;
  // The text names its macros; values set before stay.
  for (const db::MacroRef& ref : db::FindMacros(sql.toStdString())) {
    const QString name = QString::fromStdString(ref.name);
    // A new macro is active with an empty value, under the name as FindMacros spells it.
    if (!FindMacro(name)) macros_.push_back(Macro{name, {}, true});
  }
}

void DataSet::SetRoutine(const QString& routine, const QString& cursorName) {
  routine_ = routine;
  // The cursor name is kept in upper case.
  cursorName_ = cursorName.toUpper();
  sql_.clear();
  prepared_ = false;
}

Macro* DataSet::FindMacro(const QString& name) {
  for (auto& m : macros_) {
    if (m.name.compare(name, Qt::CaseInsensitive) == 0) return &m;
  }
  return nullptr;
}

// The non-const search changes nothing, so the const form reuses it.
const Macro* DataSet::FindMacro(const QString& name) const { return const_cast<DataSet*>(this)->FindMacro(name); }

void DataSet::SetMacro(const QString& name, const QString& value) {
  // An existing macro keeps its active flag; a new one is added active, with its name in upper
  // case.
  if (Macro* m = FindMacro(name))
    m->value = value;
  else
    macros_.push_back(Macro{name.toUpper(), value, true});
}

void DataSet::SetMacroActive(const QString& name, bool active) {
  // An unknown name is added with an empty value and the given flag.
  if (Macro* m = FindMacro(name))
    m->active = active;
  else
    macros_.push_back(Macro{name.toUpper(), {}, active});
}

bool DataSet::HasMacro(const QString& name) const { return FindMacro(name) != nullptr; }

QString DataSet::MacroValue(const QString& name) const {
  const Macro* m = FindMacro(name);
  return m ? m->value : QString();
}

bool DataSet::MacroActive(const QString& name) const {
  const Macro* m = FindMacro(name);
  return m && m->active;
}

void DataSet::SetParam(const QString& name, db::Value value) { params_.Set(name.toStdString(), std::move(value)); }

QVariant DataSet::ParamValue(const QString& name) const {
  const db::Value* v = params_.Find(name.toStdString());
  if (!v) return {};
  // Each db::Value alternative becomes its QVariant counterpart; any alternative not listed
  // becomes its ToString text.
  return std::visit(
      [](const auto& x) -> QVariant {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, db::Null>)
          return {};
        else if constexpr (std::is_same_v<T, bool>)
          return x;
        else if constexpr (std::is_same_v<T, std::int64_t>)
          return static_cast<qlonglong>(x);
        else if constexpr (std::is_same_v<T, double>)
          return x;
        else if constexpr (std::is_same_v<T, std::string>)
          return QString::fromStdString(x);
        else if constexpr (std::is_same_v<T, db::Bytes>)
          return QByteArray(x.data.data(), static_cast<qsizetype>(x.data.size()));
        else
          return QString::fromStdString(x.ToString());
      },
      *v);
}

QString DataSet::KeyFields() const {
  // Without explicit key fields, the first field's name is the key; with no fields it is empty.
  if (!keyFields_.isEmpty()) return keyFields_;
  return fields_.empty() ? QString() : fields_.front().name;
}

// --- Fields ---------------------------------------------------------------------------------------

int DataSet::FieldIndex(const QString& name) const noexcept {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

FieldDef* DataSet::FindField(const QString& name) noexcept {
  const int i = FieldIndex(name);
  return i < 0 ? nullptr : &fields_[static_cast<std::size_t>(i)];
}

const FieldDef* DataSet::FindField(const QString& name) const noexcept {
  const int i = FieldIndex(name);
  return i < 0 ? nullptr : &fields_[static_cast<std::size_t>(i)];
}

FieldDef& DataSet::FieldByName(const QString& name) {
  FieldDef* f = FindField(name);
  if (!f) {
    // For example, "Orders: Field 'NAME' not found" for a dataset whose objectName is Orders.
    throw std::out_of_range(QString("%1: Field '%2' not found").arg(objectName(), name.toUpper()).toStdString());
  }
  return *f;
}

QStringList DataSet::FieldNames() const {
  QStringList names;
  for (const auto& f : fields_) names.push_back(f.name);
  return names;
}

void DataSet::NotifyFieldsChanged() { emit fieldsChanged(); }

// --- Cursor ---------------------------------------------------------------------------------------

void DataSet::RequireActive(const char* operation) const {
  if (!IsActive()) {
    // For example, "Orders: cannot move in a closed dataset".
    throw std::logic_error(QString("%1: cannot %2 a closed dataset").arg(objectName(), operation).toStdString());
  }
}

void DataSet::SetCurrent(int row, bool notify) {
  // Without notify, only current_ changes and no signal is emitted.
  current_ = row;
  if (notify) {
    emit afterScroll();
    NotifyCurrent();
  }
}

void DataSet::NotifyCurrent() {
  if (ControlsDisabled())
    pendingChange_ = true;
  else
    emit currentChanged(current_);
}

void DataSet::NotifyRow(int row) {
  if (ControlsDisabled())
    pendingChange_ = true;
  else
    emit rowChanged(row);
}

void DataSet::EnableControls() {
  // Surplus calls never take the count below zero.
  if (controlsDisabled_ > 0) --controlsDisabled_;
  // However many changes were held, one dataSetChanged is emitted.
  if (controlsDisabled_ == 0 && pendingChange_) {
    pendingChange_ = false;
    emit dataSetChanged();
  }
}

bool DataSet::MoveTo(int row) {
  // An out-of-range row returns false and changes nothing, not even bof_ or eof_.
  if (!IsActive() || row < 0 || row >= RecordCount()) return false;
  // A pending edit is posted only when leaving the edited row.
  if (IsEditing() && row != current_) Post();
  // RecordCount is read again after Post, and the row is clamped to the last one.
  if (row >= RecordCount()) row = RecordCount() - 1;
  bof_ = false;
  eof_ = false;
  // Staying on the same row emits nothing, though bof_ and eof_ are still cleared.
  if (row != current_) SetCurrent(row, true);
  return true;
}

void DataSet::First() {
  RequireActive("move in");
  if (IsEditing()) Post();
  if (IsEmpty()) {
    // An empty dataset is at both ends at once.
    bof_ = eof_ = true;
    return;
  }
  MoveTo(0);
  // Set after MoveTo, because MoveTo clears bof_.
  bof_ = true;
}

void DataSet::Last() {
  RequireActive("move in");
  if (IsEditing()) Post();
  if (IsEmpty()) {
    bof_ = eof_ = true;
    return;
  }
  MoveTo(RecordCount() - 1);
  eof_ = true;
}

void DataSet::Next() {
  RequireActive("move in");
  if (IsEditing()) Post();
  // On the last row, Next only sets eof_ and emits nothing.
  if (current_ + 1 < RecordCount())
    MoveTo(current_ + 1);
  else
    eof_ = true;
}

void DataSet::Prior() {
  RequireActive("move in");
  if (IsEditing()) Post();
  if (current_ > 0)
    MoveTo(current_ - 1);
  else
    bof_ = true;
}

void DataSet::MoveBy(int distance) {
  RequireActive("move in");
  if (IsEditing()) Post();
  if (IsEmpty()) return;
  const int target = current_ + distance;
  // For example, current 2 and distance -5 give target -3, so the cursor goes to row 0 with bof_
  // set.
  if (target < 0) {
    MoveTo(0);
    bof_ = true;
  } else if (target >= RecordCount()) {
    MoveTo(RecordCount() - 1);
    eof_ = true;
  } else {
    MoveTo(target);
  }
}

// Record numbers start at 1, so recNo 1 is row 0; an out-of-range number is ignored.
void DataSet::SetRecNo(int recNo) { MoveTo(recNo - 1); }

// --- Values ---------------------------------------------------------------------------------------

std::optional<std::string_view> DataSet::StoredValue(int row, int field) const {
  // An out-of-range cell reads as null.
  if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount()) return std::nullopt;
  // The row being edited reads from the edit buffer, where an empty entry is null.
  if (IsEditing() && row == current_) {
    const auto& v = buffer_[static_cast<std::size_t>(field)];
    return v ? std::optional<std::string_view>(*v) : std::nullopt;
  }
  // The shown row maps through view_ to its entry of rows_, whose record is read from store_.
  return store_.Value(rows_[static_cast<std::size_t>(view_[static_cast<std::size_t>(row)])].record, field);
}

QVariant DataSet::Value(int row, int field) const {
  if (field < 0 || field >= FieldCount()) return {};
  // An out-of-range field gives an invalid value rather than a converted null.
  return FromWire(StoredValue(row, field), fields_[static_cast<std::size_t>(field)].type);
}

// An out-of-range cell counts as null.
bool DataSet::IsNull(int row, int field) const { return !StoredValue(row, field).has_value(); }

QString DataSet::DisplayText(int row, int field) const {
  const auto v = StoredValue(row, field);
  if (!v) return {};
  // StoredValue has already checked field, so indexing here stays within fields_.
  const FieldDef& def = fields_[static_cast<std::size_t>(field)];
  return data::DisplayText(*v, def.type, def.midnightAsDate, def.decimals);
}

std::string DataSet::RawText(int row, int field) const {
  const auto v = StoredValue(row, field);
  // A null value and an empty text both give "".
  return v ? std::string(*v) : std::string();
}

// An unknown name gives index -1, which Value turns into an invalid value.
QVariant DataSet::FieldValue(const QString& name) const { return Value(current_, FieldIndex(name)); }

void DataSet::SetState(DataSetState state) {
  // Setting the same state again emits nothing.
  if (state_ == state) return;
  state_ = state;
  emit stateChanged(state);
}

}  // namespace jvr::data
