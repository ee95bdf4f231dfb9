// The view of a dataset: which rows pass the client filter, bookmarks and Locate.
#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/FieldValue.h"
#include "ComUnits/data/FilterExpression.h"

namespace jvr::data {

// Parsed before anything changes, so a parse error throws with the old filter still in place.
void DataSet::SetFilter(const QString& text) {
  std::unique_ptr<FilterExpression> parsed;
  if (!text.trimmed().isEmpty()) parsed = std::make_unique<FilterExpression>(text);
  if (IsEditing()) Post();
  // The current row's bookmark is kept so the rebuilt view can stay on the same row.
  const Bookmark keep = GetBookmark();
  std::swap(filter_, parsed);
  try {
    BindFilter();
  } catch (...) {
    // When a field of the new expression is missing, the old filter is put back and rebound before
    // the error goes on.
    std::swap(filter_, parsed);
    BindFilter();
    throw;
  }
  // With filtering off, the text is only stored; SetFiltered(true) applies it later.
  if (filtered_ && IsActive()) {
    emit rowsAboutToReset();
    RebuildView(keep);
    emit rowsReset();
    emit afterScroll();
    NotifyCurrent();
  }
}

QString DataSet::Filter() const { return filter_ ? filter_->Text() : QString(); }

// Turning filtering off first rebuilds the view once unfiltered; the new text is then set without
// a rebuild, and turning filtering on rebuilds once more. An empty text leaves filtering off.
void DataSet::ApplyFilter(const QString& text) {
  SetFiltered(false);
  SetFilter(text);
  SetFiltered(!text.isEmpty());
}

void DataSet::SetFiltered(bool filtered) {
  // Does nothing when the flag is unchanged; a closed dataset only stores the flag.
  if (filtered == filtered_) return;
  if (IsEditing()) Post();
  const Bookmark keep = GetBookmark();
  filtered_ = filtered;
  if (!IsActive()) return;
  emit rowsAboutToReset();
  RebuildView(keep);
  emit rowsReset();
  emit afterScroll();
  NotifyCurrent();
}

// Maps each field name of the expression to a field index. With no filter or no fields yet the map
// stays empty, and RowMatches then lets every row pass.
void DataSet::BindFilter() {
  filterFields_.clear();
  if (!filter_ || fields_.empty()) return;
  for (const QString& name : filter_->FieldNames()) {
    const int i = FieldIndex(name);
    if (i < 0) {
      throw FilterError(
          QString("Filter expression \"%1\": Field '%2' not found").arg(filter_->Text(), name).toStdString());
    }
    filterFields_.push_back(i);
  }
}

bool DataSet::RowMatches(RowStore::Record record) const {
  // A map whose size differs from the expression's field count is unbound, so every row passes
  // instead of fields being read at wrong indexes.
  if (!filtered_ || !filter_ || filterFields_.size() != static_cast<std::size_t>(filter_->FieldNames().size())) {
    return true;
  }
  // Three accessors, each by the expression's field position i: the typed value, the field type,
  // and the raw stored text.
  FilterExpression::RowAccess access{
      [&](int i) {
        const int f = filterFields_[static_cast<std::size_t>(i)];
        return FromWire(store_.Value(record, f), fields_[static_cast<std::size_t>(f)].type);
      },
      [&](int i) { return fields_[static_cast<std::size_t>(filterFields_[static_cast<std::size_t>(i)])].type; },
      [&](int i) { return store_.Value(record, filterFields_[static_cast<std::size_t>(i)]); }};
  return filter_->Matches(access);
}

// Filters every row into view_, then puts the cursor on the row with id `keep`. When that row is
// hidden or `keep` is 0 it goes to the first row, and to -1 on an empty view.
void DataSet::RebuildView(Bookmark keep) {
  view_.clear();
  view_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (RowMatches(rows_[i].record)) view_.push_back(static_cast<int>(i));
  }
  int row = -1;
  if (keep != 0) {
    for (std::size_t v = 0; v < view_.size(); ++v) {
      if (rows_[static_cast<std::size_t>(view_[v])].id == keep) row = static_cast<int>(v);
    }
  }
  if (row < 0 && !view_.empty()) row = 0;
  current_ = row;
  bof_ = row <= 0;
  eof_ = view_.empty();
}

// `row` is a view position; 0 means no row.
Bookmark DataSet::BookmarkOf(int row) const noexcept {
  if (row < 0 || row >= RecordCount()) return 0;
  return rows_[static_cast<std::size_t>(view_[static_cast<std::size_t>(row)])].id;
}

Bookmark DataSet::GetBookmark() const noexcept { return BookmarkOf(current_); }

// Only rows in the view count, so a row hidden by the filter has an invalid bookmark.
bool DataSet::BookmarkValid(Bookmark bookmark) const noexcept {
  if (bookmark == 0) return false;
  for (const int i : view_) {
    if (rows_[static_cast<std::size_t>(i)].id == bookmark) return true;
  }
  return false;
}

bool DataSet::GotoBookmark(Bookmark bookmark) {
  if (bookmark == 0) return false;
  for (std::size_t v = 0; v < view_.size(); ++v) {
    if (rows_[static_cast<std::size_t>(view_[v])].id == bookmark) return MoveTo(static_cast<int>(v));
  }
  return false;
}

// Returns the first view position whose values all match, or -1. An unknown field throws (its name
// upper-cased in the message) before counts are checked; a count mismatch returns -1, as with
// fields "ID;NAME" and one value. A null or invalid wanted value matches only a null field. With
// partialKey, "Smi" matches "Smith" by prefix of the shown text or the plain text; otherwise
// values compare by field type.
int DataSet::LocateRow(const QString& fields, const QVariantList& values, LocateOptions options) const {
  std::vector<int> indexes;
  for (const QString& name : fields.split(';', Qt::SkipEmptyParts)) {
    const int i = FieldIndex(name.trimmed());
    if (i < 0) {
      throw std::out_of_range(
          QString("%1: Field '%2' not found").arg(objectName(), name.trimmed().toUpper()).toStdString());
    }
    indexes.push_back(i);
  }
  if (indexes.empty() || static_cast<qsizetype>(indexes.size()) != values.size()) return -1;
  const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int row = 0; row < RecordCount(); ++row) {
    bool all = true;
    for (std::size_t k = 0; k < indexes.size() && all; ++k) {
      const QVariant& wanted = values[static_cast<qsizetype>(k)];
      const QVariant have = Value(row, indexes[k]);
      if (wanted.isNull() || !wanted.isValid()) {
        all = have.isNull();
      } else if (have.isNull()) {
        all = false;
      } else if (options.partialKey) {
        all = DisplayText(row, indexes[k]).startsWith(wanted.toString(), cs) ||
              have.toString().startsWith(wanted.toString(), cs);
      } else {
        all = CompareValues(have, wanted, fields_[static_cast<std::size_t>(indexes[k])].type,
                            options.caseInsensitive) == 0;
      }
    }
    if (all) return row;
  }
  return -1;
}

bool DataSet::Locate(const QString& fields, const QVariantList& values, LocateOptions options) {
  // A closed dataset never locates; pending edits are posted first.
  if (!IsActive()) return false;
  if (IsEditing()) Post();
  const int row = LocateRow(fields, values, options);
  if (row < 0) return false;
  MoveTo(row);
  return true;
}

void DataSet::SetServerFilter(ServerFilter filter) {
  serverFilter_ = std::move(filter);
  serverFilterSet_ = true;
}

QString DataSet::FilterSql() const {
  // Three cases: an empty string when no filter was set or it fails to build, kNoServerFilter when
  // the set filter is empty, and otherwise the built condition.
  if (!serverFilterSet_) return {};
  if (serverFilter_.Empty()) return kNoServerFilter;
  try {
    return QString::fromStdString(BuildServerFilter(serverFilter_, fields_).condition);
  } catch (const std::exception&) {
    return {};
  }
}

bool DataSet::HasServerFilter() const { return serverFilterSet_ && !serverFilter_.Empty(); }

}  // namespace jvr::data
