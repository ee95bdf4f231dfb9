// Opening, fetching, refreshing and describing a dataset; master-detail.
#include <algorithm>

#include "ComUnits/LangUtils.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/FieldValue.h"
#include "ComUnits/data/FilterExpression.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"

namespace jvr::data {
namespace {

// Display width in characters of a new field by its type.
int DefaultWidth(TypeOid type) {
  // Unknown OIDs reach the Text case through ClassOf's default and get 20; the last return only
  // covers a class outside the switch. The date widths match the forms: kDate gives 10, the length
  // of "dd.MM.yyyy", and other date-times give 19, the length of "dd.MM.yyyy HH:mm:ss".
  switch (ClassOf(type)) {
    case TypeClass::Integer:
      return 10;
    case TypeClass::Float:
      return 12;
    case TypeClass::Boolean:
      return 5;
    case TypeClass::DateTime:
      return type == oid::kDate ? 10 : 19;
    case TypeClass::Text:
      return 20;
  }
  return 20;
}

// The index of a field by name (any letter case) in `fields`; -1 when missing.
int FieldIndexIn(const std::vector<FieldDef>& fields, const QString& name) {
  // A linear scan that returns the first match, so of two names differing only in letter case the
  // earlier one wins.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// What a fetch builds before it replaces the dataset's rows: nothing changes when it fails.
struct DataSet::Loaded {
  std::vector<FieldDef> fields;
  std::vector<CalcSlot> calc;
  int dataColumns = 0;
  bool columnsKnown = false;
  RowStore store;
  std::vector<Entry> rows;
};

// Builds the field list into `into` from the server's columns. A data field of the same name in
// the current fields_ keeps its settings, such as its width; a new name, or one used by a
// calculated or lookup field, gets a fresh field with its type's default width. Name, server name,
// type and kind are always taken from the server.
void DataSet::ApplyColumns(Loaded& into, const db::RowSet& columns) const {
  into.fields.clear();
  into.calc.clear();
  for (int c = 0; c < columns.ColumnCount(); ++c) {
    const QString name = QString::fromStdString(columns.ColumnNames()[static_cast<std::size_t>(c)]);
    FieldDef field;
    if (const FieldDef* old = FindField(name); old && old->kind == FieldKind::Data)
      field = *old;
    else
      field.width = DefaultWidth(columns.ColumnType(c));
    field.name = name;
    field.serverName = QString::fromStdString(columns.SourceName(c));
    field.type = columns.ColumnType(c);
    field.kind = FieldKind::Data;
    into.fields.push_back(field);
    // `calc` runs parallel to `fields`, one slot per field, with an empty slot for each data
    // field.
    into.calc.emplace_back();
  }
  // Only server columns are counted, and Fetch copies exactly this many texts per row from the row
  // set.
  into.dataColumns = static_cast<int>(into.fields.size());
  // Calculated and lookup fields stay after the data fields, in the order they were added.
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].kind == FieldKind::Data) continue;
    into.fields.push_back(fields_[i]);
    into.calc.push_back(calc_[i]);
  }
  // Lets Fetch's row sink apply the columns on the first row only.
  into.columnsKnown = true;
}

// Fills only the non-data positions of `values`; the data positions must already hold this row's
// server texts, because calculated and lookup fields read them through RowView. Fields are handled
// in order, so earlier non-data fields of the row are already filled when a later one runs.
void DataSet::FillCalculated(const std::vector<FieldDef>& fields, const std::vector<CalcSlot>& calc,
                             std::vector<std::optional<std::string_view>>& values,
                             std::vector<std::string>& texts) const {
  // `texts` owns the calculated values the views point to; sized once so they never move.
  texts.resize(fields.size());
  const RowView row(fields, values);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    if (f.kind == FieldKind::Data) continue;
    // Cleared first, so a field that yields nothing reads as null.
    values[i] = std::nullopt;
    std::optional<std::string> text;
    // A decoding field: `decodes` names its source. A text-class source (for example varchar) is
    // decoded from its raw stored bytes; any other source, or a name that is not found, goes
    // through row.Value(f.decodes) and its string form.
    if (f.kind == FieldKind::Calculated && !f.decodes.isEmpty()) {
      // A text column is decoded as it is stored (the server's and the edits' texts are UTF-8, so
      // a QString between would change nothing); another column as its value reads.
      const int source = FieldIndexIn(fields, f.decodes);
      if (source >= 0 && ClassOf(fields[static_cast<std::size_t>(source)].type) == TypeClass::Text) {
        if (const auto stored = row.Raw(source)) text = comunits::DecodeUnicodeEscapes(*stored);
      } else if (const auto value = row.Value(f.decodes); value.isValid()) {
        text = comunits::DecodeUnicodeEscapes(value.toString().toStdString());
      }
      // An empty decode result is stored as null, not as an empty text.
      if (text && text->empty()) text.reset();
    } else if (f.kind == FieldKind::Calculated) {
      const CalcSlot& slot = calc[i];
      // A bound calculator runs only while its context object still exists; an unbound one always
      // runs. Its result is written by the field's type, so 2.5 for an integer field gives nullopt
      // and the field stays null.
      if (slot.calculate && (!slot.bound || slot.context)) text = ToWire(slot.calculate(row), f.type);
    } else if (f.kind == FieldKind::Lookup) {
      const CalcSlot& slot = calc[i];
      const QVariant key = row.Value(slot.keyField);
      // Both a source dataset and a valid key from this row's keyField are needed; otherwise the
      // field stays null.
      if (slot.source && key.isValid())
        text = ToWire(slot.source->LookupValue(slot.lookupKey, key, slot.resultField), f.type);
    }
    if (text) {
      texts[i] = std::move(*text);
      values[i] = texts[i];
    }
  }
}

// Scans the rows by position and returns the first match, so rows hidden from the view are not
// seen. Keys are compared by the key field's type, so an integer key 5 matches a stored 5. Yields
// an invalid value when either field is missing or no row matches.
QVariant DataSet::LookupValue(const QString& keyField, const QVariant& key, const QString& resultField) const {
  const int k = FieldIndex(keyField);
  const int r = FieldIndex(resultField);
  if (k < 0 || r < 0) return {};
  const TypeOid type = fields_[static_cast<std::size_t>(k)].type;
  for (int row = 0; row < RecordCount(); ++row) {
    const QVariant v = Value(row, k);
    if (v.isValid() && CompareValues(v, key, type) == 0) return Value(row, r);
  }
  return {};
}

db::Macros DataSet::MacroValues() const {
  db::Macros out;
  // An inactive macro is passed with an empty value instead of being dropped.
  for (const Macro& m : macros_)
    out.emplace_back(m.name.toStdString(), m.active ? m.value.toStdString() : std::string());
  return out;
}

std::string DataSet::QueryText(bool withFilter) const {
  std::string sql = sql_.toStdString();
  // The condition wraps the statement while its parameters come from EffectiveParams(true), so
  // both must be built with the same withFilter. BuildServerFilter resolves names against fields_,
  // which is why Fetch prepares fields first.
  if (withFilter && HasServerFilter())
    sql = WrapWithCondition(sql, BuildServerFilter(serverFilter_, fields_).condition);
  return sql;
}

std::string DataSet::EffectiveSql() const { return db::SubstituteMacros(QueryText(true), MacroValues()); }

db::Params DataSet::EffectiveParams(bool withFilter) const {
  db::Params params;
  for (const auto& [name, value] : params_.Items()) {
    // For a routine, the parameter named like cursorName_ (any letter case) is left out of the
    // call.
    if (IsRoutine() && QString::fromStdString(name).compare(cursorName_, Qt::CaseInsensitive) == 0) continue;
    params.Set(name, value);
  }
  // Server filter parameters are added only for queries, after the dataset's own parameters.
  if (withFilter && !IsRoutine() && HasServerFilter()) {
    const BoundServerFilter bound = BuildServerFilter(serverFilter_, fields_);
    for (const auto& [name, value] : bound.params.Items()) params.Set(name, value);
  }
  return params;
}

void DataSet::SetNoSessionReport(QObject* context, std::function<QString()> report) {
  noSessionContext_ = context;
  noSessionReport_ = std::move(report);
}

void DataSet::RequireSession() const {
  // The custom report is used only while its context object lives; otherwise a generic message
  // with the object's name.
  if (!session_ && noSessionContext_ && noSessionReport_) throw std::logic_error(noSessionReport_().toStdString());
  if (!session_) throw std::logic_error(QString("%1: no session").arg(objectName()).toStdString());
}

// Builds everything into a Loaded and never touches the rows, so a throw leaves the shown data as
// it was. Only Prepare (which may set fields_) and the nextId_ counter change before a failure.
DataSet::Loaded DataSet::Fetch() {
  RequireSession();
  // The server filter names fields: an unopened dataset learns them first.
  if (!IsRoutine() && HasServerFilter() && fields_.empty()) Prepare();
  Loaded loaded;
  std::vector<std::optional<std::string_view>> values;
  std::vector<std::string> texts;
  auto sink = [&](const db::Row& row) {
    const db::RowSet& set = row.Set();
    // The first row sets the columns, sizes the store to every field and sizes the shared value
    // vector.
    if (!loaded.columnsKnown) {
      ApplyColumns(loaded, set);
      loaded.store.Reset(static_cast<int>(loaded.fields.size()));
      values.assign(loaded.fields.size(), std::nullopt);
    }
    // Only server columns are copied, and a NULL becomes nullopt.
    for (int c = 0; c < loaded.dataColumns; ++c) {
      values[static_cast<std::size_t>(c)] =
          set.IsNull(row.index(), c) ? std::nullopt : std::optional<std::string_view>(set.Text(row.index(), c));
    }
    if (loaded.fields.size() > static_cast<std::size_t>(loaded.dataColumns)) {
      FillCalculated(loaded.fields, loaded.calc, values, texts);
    }
    // Every fetched row gets a fresh id from nextId_, so bookmarks from before a refetch match no
    // row after it; Refresh locates by key for that reason.
    loaded.rows.push_back(Entry{loaded.store.Add(values), nextId_++});
  };
  if (IsRoutine()) {
    // A routine call gets neither the server filter nor macros.
    session_->CallEach(routine_.toStdString(), EffectiveParams(false), sink);
  } else {
    session_->QueryEach(QueryText(true), EffectiveParams(true), sink, MacroValues());
  }
  if (!loaded.columnsKnown) {
    // No rows: the columns come from the statement's description; when even that fails the
    // fields stay as they were.
    try {
      // With no rows the sink never ran, so the statement is described instead.
      ApplyColumns(loaded, DescribeColumns());
    } catch (const std::exception&) {
      loaded.fields = fields_;
      loaded.calc = calc_;
      loaded.dataColumns = dataColumns_;
    }
    // Sized here because the sink never reset the store.
    loaded.store.Reset(static_cast<int>(loaded.fields.size()));
  }
  return loaded;
}

db::RowSet DataSet::DescribeColumns() {
  RequireSession();
  if (IsRoutine()) {
    const db::Session::BoundCall call = session_->BindCall(routine_.toStdString(), EffectiveParams(false));
    return session_->Describe(call.sql);
  }
  // A query is described without the server filter but with its macros.
  return session_->Describe(QueryText(false), MacroValues());
}

// Only an inactive dataset takes the described fields; prepared_ marks fields known before any
// rows are fetched.
void DataSet::Prepare() {
  Loaded loaded;
  ApplyColumns(loaded, DescribeColumns());
  const bool active = IsActive();
  if (active) return;  // an open dataset already has its fields
  fields_ = std::move(loaded.fields);
  calc_ = std::move(loaded.calc);
  dataColumns_ = loaded.dataColumns;
  prepared_ = true;
  emit fieldsChanged();
}

// Replaces fields, calc slots, store and rows in one step, and drops any edit buffer and insertion
// position.
void DataSet::Install(Loaded loaded) {
  fields_ = std::move(loaded.fields);
  calc_ = std::move(loaded.calc);
  dataColumns_ = loaded.dataColumns;
  store_ = std::move(loaded.store);
  rows_ = std::move(loaded.rows);
  buffer_.clear();
  insertedAt_ = -1;
}

void DataSet::SetOpenRetry(QObject* context, std::function<bool()> retry) {
  retryContext_ = context;
  openRetry_ = std::move(retry);
}

// The retry is one-shot: it is taken out before it runs and cleared after any successful open, so
// a later Open cannot reuse it. When there is no retry, its context is gone or it returns false,
// the first exception is rethrown; a failure of the second Fetch propagates as is.
void DataSet::Open() {
  if (IsActive()) return;
  Loaded loaded;
  try {
    loaded = Fetch();
  } catch (...) {
    auto retry = std::move(openRetry_);
    openRetry_ = nullptr;
    if (!retry || !retryContext_ || !retry()) throw;
    loaded = Fetch();
  }
  openRetry_ = nullptr;
  ShowFetched(std::move(loaded));
}

// Puts fetched rows in place, on the first row, and tells views and handlers as after an open.
void DataSet::ShowFetched(Loaded loaded) {
  // Views are told before Install so they drop the old rows first.
  emit rowsAboutToReset();
  Install(std::move(loaded));
  current_ = -1;
  try {
    BindFilter();
  } catch (...) {
    // When the client filter names a missing field, the view is emptied and reset before the error
    // goes on, and the state is not set to Browse.
    rows_.clear();
    view_.clear();
    emit rowsReset();
    throw;
  }
  RebuildView(0);
  SetState(DataSetState::Browse);
  current_ = IsEmpty() ? -1 : 0;
  bof_ = true;
  eof_ = IsEmpty();
  emit rowsReset();
  emit afterOpen();
  emit afterScroll();
  NotifyCurrent();
}

// Pending edits are cancelled, not posted. The store is reset to the current field count.
void DataSet::Close() {
  if (!IsActive()) return;
  if (IsEditing()) Cancel();
  emit beforeClose();
  emit rowsAboutToReset();
  rows_.clear();
  view_.clear();
  store_.Reset(FieldCount());
  current_ = -1;
  bof_ = eof_ = true;
  SetState(DataSetState::Inactive);
  emit rowsReset();
  emit afterClose();
  NotifyCurrent();
}

void DataSet::Refresh() {
  RequireActive("refresh");
  // Pending edits are posted, not cancelled, before refetching.
  if (IsEditing()) Post();
  // The current row's key, found again exactly after the fetch.
  const QStringList keys = KeyFields().split(';', Qt::SkipEmptyParts);
  QVariantList keyValues;
  for (const QString& k : keys) keyValues.push_back(FieldValue(k.trimmed()));
  const int oldRow = current_;
  // A failing fetch throws before any reset signal, leaving the rows as they were.
  Loaded loaded = Fetch();
  emit rowsAboutToReset();
  Install(std::move(loaded));
  try {
    BindFilter();
  } catch (...) {
    // Unlike Open, a filter that no longer binds turns filtering off instead of throwing.
    filtered_ = false;
  }
  RebuildView(0);
  int row = -1;
  // Only the first key value's validity is checked before locating.
  if (!IsEmpty() && !keys.isEmpty() && keyValues.front().isValid()) row = LocateRow(keys.join(';'), keyValues, {});
  // Falls back to the old position, clamped: old row 7 with 5 rows left gives row 4.
  if (row < 0 && !IsEmpty()) row = std::clamp(oldRow, 0, RecordCount() - 1);
  current_ = row;
  bof_ = current_ <= 0;
  eof_ = IsEmpty();
  emit rowsReset();
  emit afterRefresh();
  emit afterScroll();
  NotifyCurrent();
}

void DataSet::RefreshAt(const QString& fields, const QVariantList& values, int recNo) {
  if (IsActive()) {
    Refresh();
  } else {
    Open();
  }
  // recNo is 1-based and is used only when locating by fields fails or no fields are given: recNo
  // 10 with 3 records moves to record 3. A recNo below 1 leaves the cursor where the open or
  // refresh put it.
  if (IsEmpty() || (!fields.isEmpty() && Locate(fields, values)) || recNo < 1) return;
  SetRecNo(std::clamp(recNo, 1, RecordCount()));
}

// --- Master-detail ------------------------------------------------------------------------------

void DataSet::SetMaster(DataSet* master, std::vector<std::pair<QString, QString>> links) {
  // Old connections are always dropped, even when the same master is set again; a null master only
  // detaches.
  for (auto& c : masterConnection_) QObject::disconnect(c);
  master_ = master;
  masterLinks_ = std::move(links);
  if (!master) return;
  // A master cursor move or data change refetches this dataset, and closing the master closes it.
  masterConnection_[0] = connect(master, &DataSet::currentChanged, this, [this] { FollowMaster(); });
  masterConnection_[1] = connect(master, &DataSet::dataSetChanged, this, [this] { FollowMaster(); });
  masterConnection_[2] = connect(master, &DataSet::afterClose, this, [this] { Close(); });
}

void DataSet::FollowMaster() {
  if (!master_ || !master_->IsActive()) return;
  // Each link copies the master's current stored text into the parameter, typed by the master
  // field; a missing field or no current row gives a null parameter.
  for (const auto& [masterField, param] : masterLinks_) {
    const int f = master_->FieldIndex(masterField);
    const int row = master_->CurrentRow();
    const auto text = f < 0 || row < 0 ? std::nullopt : master_->StoredValue(row, f);
    params_.Set(param.toStdString(), ToDbValue(text, f < 0 ? oid::kText : master_->Field(f).type));
  }
  if (IsActive()) {
    // An open detail cancels its edits and refetches in place; a closed one is opened.
    if (IsEditing()) Cancel();
    ShowFetched(Fetch());
  } else {
    Open();
  }
}

}  // namespace jvr::data
