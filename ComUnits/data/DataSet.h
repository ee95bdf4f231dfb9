#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ComUnits/data/DataField.h"
#include "ComUnits/data/RowStore.h"
#include "ComUnits/data/ServerFilter.h"
#include "platform/db/SqlText.h"
#include "platform/db/Value.h"

namespace jvr::db {
class Session;
class RowSet;
}  // namespace jvr::db

namespace jvr::data {

class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A row's identity that survives filter changes, inserts and deletes of other rows; 0 is none.
using Bookmark = std::uint64_t;

struct LocateOptions {
  bool partialKey = false;  // a text matches when it starts with the value
  bool caseInsensitive = false;
};

// A macro of a query text: "&name" is replaced by the value while the macro is active and by
// nothing while it is not.
struct Macro {
  QString name;
  QString value;
  bool active = true;
};

// The values of one row while its calculated fields are filled (after a fetch or an edit).
class RowView {
 public:
  RowView(const std::vector<FieldDef>& fields, std::span<const std::optional<std::string_view>> values)
      : fields_(fields), values_(values) {}
  [[nodiscard]] std::optional<std::string_view> Raw(int field) const {
    return values_[static_cast<std::size_t>(field)];
  }
  [[nodiscard]] QVariant Value(int field) const;
  [[nodiscard]] QVariant Value(const QString& name) const;  // invalid for an unknown field

 private:
  const std::vector<FieldDef>& fields_;
  std::span<const std::optional<std::string_view>> values_;
};

// Rows of a query or of a routine's row set, held in the dataset's own store, with a cursor,
// local edits, a client filter and change signals: what every window of the administration
// programs shows in its grids.
//
// Source: an SQL text with "&macros" and ":params", or a routine whose answer is a row set (its
// out-cursor parameter, P_DATASET, P_GROUP_LIST, ..., names no input). Fields are found by name in
// any letter case and reported upper case; their labels, widths, visibility and tags survive a
// reopen. Updates are local unless a post or delete routine is named.
//
// Handlers are Qt signals, so a window that is destroyed is never called again by a dataset that
// outlives it. Signals that views and detail datasets follow (currentChanged, dataChanged) stop
// while controls are disabled; the dataset's own events (afterOpen, afterScroll, ...) do not.
class DataSet : public QObject {
  Q_OBJECT

 public:
  explicit DataSet(QObject* parent = nullptr);
  ~DataSet() override;

  // --- Source -------------------------------------------------------------------------------
  void SetSession(db::Session* session) noexcept { session_ = session; }
  [[nodiscard]] db::Session* GetSession() const noexcept { return session_; }
  // What opening or describing without a session fails with: the text `report` gives (a window
  // names the datasets still left on its own unconnected session). Dropped when `context` goes.
  void SetNoSessionReport(QObject* context, std::function<QString()> report);

  void SetSql(const QString& sql);
  [[nodiscard]] const QString& Sql() const noexcept { return sql_; }
  // A routine that answers rows; `cursorName` is the out parameter that carries them.
  void SetRoutine(const QString& routine, const QString& cursorName = "P_DATASET");
  [[nodiscard]] bool IsRoutine() const noexcept { return !routine_.isEmpty(); }
  [[nodiscard]] const QString& Routine() const noexcept { return routine_; }
  [[nodiscard]] const QString& CursorName() const noexcept { return cursorName_; }

  // Macros: those the SQL text names ("&name") and those set; names in any letter case.
  void SetMacro(const QString& name, const QString& value);
  void SetMacroActive(const QString& name, bool active);
  [[nodiscard]] bool HasMacro(const QString& name) const;
  [[nodiscard]] QString MacroValue(const QString& name) const;
  [[nodiscard]] bool MacroActive(const QString& name) const;
  [[nodiscard]] const std::vector<Macro>& Macros() const noexcept { return macros_; }

  void SetParam(const QString& name, db::Value value);
  [[nodiscard]] const db::Params& Params() const noexcept { return params_; }
  [[nodiscard]] QVariant ParamValue(const QString& name) const;

  // The columns that identify a row ("ID" or "A;B"); by default the first field. A refresh comes
  // back to the row with the same key.
  void SetKeyFields(const QString& fields) { keyFields_ = fields; }
  [[nodiscard]] QString KeyFields() const;

  // The text sent to the server: the server filter around the SQL, then macros.
  [[nodiscard]] std::string EffectiveSql() const;

  // --- Opening --------------------------------------------------------------------------------
  void Open();
  void Close();
  [[nodiscard]] bool IsActive() const noexcept { return state_ != DataSetState::Inactive; }
  // Runs the query again, keeping the current row by its key (exactly) when it is still there.
  void Refresh();
  // Reads the rows again (opening a closed dataset) and goes to the first row whose fields ("A;B")
  // hold the values; when none does, or no fields are given, to row number `recNo`, or to the last
  // row when there are fewer (a `recNo` of 0 keeps the row the refresh found again by its key).
  void RefreshAt(const QString& fields, const QVariantList& values, int recNo = 1);
  // Asks the server for the columns without running the query; the fields of an unopened
  // dataset. Throws db::DbError when the server cannot describe it (e.g. an untyped :param).
  void Prepare();
  [[nodiscard]] bool Prepared() const noexcept { return prepared_; }
  void Unprepare() noexcept { prepared_ = false; }
  [[nodiscard]] bool ReadOnly() const noexcept { return readOnly_; }
  void SetReadOnly(bool readOnly) noexcept { readOnly_ = readOnly; }

  // A one-time second chance for the next Open: when it fails, `retry` runs (unless `context` is
  // gone) and, when it answers true (it changed what failed), Open tries once more.
  void SetOpenRetry(QObject* context, std::function<bool()> retry);

  // --- Fields -----------------------------------------------------------------------------------
  [[nodiscard]] int FieldCount() const noexcept { return static_cast<int>(fields_.size()); }
  [[nodiscard]] const FieldDef& Field(int index) const { return fields_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] FieldDef& Field(int index) { return fields_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] const std::vector<FieldDef>& Fields() const noexcept { return fields_; }
  [[nodiscard]] int FieldIndex(const QString& name) const noexcept;  // -1 when missing
  [[nodiscard]] FieldDef* FindField(const QString& name) noexcept;
  [[nodiscard]] const FieldDef* FindField(const QString& name) const noexcept;
  // Throws std::out_of_range "Field 'NAME' not found" when missing.
  [[nodiscard]] FieldDef& FieldByName(const QString& name);
  [[nodiscard]] QStringList FieldNames() const;
  // Tells views that labels, widths or visibility of fields were changed through Field().
  void NotifyFieldsChanged();

  // A calculated field "<SOURCE>_ANSI" (or `name`) that shows `source` with its "\u" escapes
  // decoded, filled after every fetch and post.
  void AddDecodedField(const QString& source, const QString& name = {});
  // A calculated field whose value `calculate` gives from the row; the function is dropped when
  // `context` is destroyed (the field then stays NULL).
  using Calculator = std::function<QVariant(const RowView& row)>;
  void AddCalculatedField(const FieldDef& field, QObject* context, Calculator calculate);
  // A lookup field: the value of `resultField` in the row of `source` whose `lookupKey` equals
  // this dataset's `keyField`.
  void AddLookupField(const FieldDef& field, const QString& keyField, DataSet* source, const QString& lookupKey,
                      const QString& resultField);

  // --- Rows and cursor ------------------------------------------------------------------------
  [[nodiscard]] int RecordCount() const noexcept { return static_cast<int>(view_.size()); }
  // Bytes that hold the rows: the store's blocks and the row and view lists.
  [[nodiscard]] std::size_t RowBytes() const noexcept {
    return store_.BytesReserved() + rows_.capacity() * sizeof(Entry) + view_.capacity() * sizeof(int);
  }
  [[nodiscard]] bool IsEmpty() const noexcept { return view_.empty(); }
  [[nodiscard]] int CurrentRow() const noexcept { return current_; }  // index in the view, -1 when empty
  [[nodiscard]] int RecNo() const noexcept { return current_ + 1; }   // 1-based, 0 when empty
  void SetRecNo(int recNo);
  [[nodiscard]] bool Bof() const noexcept { return bof_; }
  [[nodiscard]] bool Eof() const noexcept { return eof_; }
  void First();
  void Last();
  void Next();
  void Prior();
  void MoveBy(int distance);
  // Moves to a row of the view; false when out of range.
  bool MoveTo(int row);

  [[nodiscard]] Bookmark GetBookmark() const noexcept;
  [[nodiscard]] bool BookmarkValid(Bookmark bookmark) const noexcept;  // in the current view
  bool GotoBookmark(Bookmark bookmark);
  [[nodiscard]] Bookmark BookmarkOf(int row) const noexcept;

  // Moves to the first row of the view whose fields ("A;B") hold the values; false (cursor
  // unmoved) when none does.
  bool Locate(const QString& fields, const QVariantList& values, LocateOptions options = {});

  // Values of a row of the view (the edit buffer for the current row while editing).
  [[nodiscard]] QVariant Value(int row, int field) const;
  [[nodiscard]] bool IsNull(int row, int field) const;
  [[nodiscard]] QString DisplayText(int row, int field) const;
  // The text as the server sent it; "" for NULL.
  [[nodiscard]] std::string RawText(int row, int field) const;
  // The current row's value.
  [[nodiscard]] QVariant FieldValue(const QString& name) const;
  [[nodiscard]] QVariant FieldValue(int field) const { return Value(current_, field); }

  // --- Editing ----------------------------------------------------------------------------------
  [[nodiscard]] DataSetState State() const noexcept { return state_; }
  [[nodiscard]] bool IsEditing() const noexcept {
    return state_ == DataSetState::Edit || state_ == DataSetState::Insert;
  }
  void Edit();
  void Insert();  // a new row before the current one
  void Append();  // a new row at the end
  // Sets a value of the row being edited or inserted (throws when the dataset is not editing or the
  // field is read-only).
  void SetFieldValue(int field, const QVariant& value);
  void SetFieldValue(const QString& name, const QVariant& value);
  void Post();
  void Cancel();
  // Deletes the current row unless a receiver of beforeDelete aborts; false when it aborted.
  bool Delete();

  // Posted rows go to the server through a routine, its parameters from fields of the row
  // (parameter name -> field name). Without one, posts and deletes stay local.
  struct RoutineBinding {
    QString routine;
    std::vector<std::pair<QString, QString>> params;
  };
  void SetPostRoutine(RoutineBinding binding) { postRoutine_ = std::move(binding); }
  [[nodiscard]] const RoutineBinding& PostRoutine() const noexcept { return postRoutine_; }
  void SetDeleteRoutine(RoutineBinding binding) { deleteRoutine_ = std::move(binding); }

  // --- Filters ----------------------------------------------------------------------------------
  // A client filter text, parsed once (throws FilterError); the view keeps the rows that match
  // while filtering is on. A posted row that no longer matches leaves the view.
  void SetFilter(const QString& text);
  [[nodiscard]] QString Filter() const;
  void SetFiltered(bool filtered);
  [[nodiscard]] bool Filtered() const noexcept { return filtered_; }
  // Filters the view by `text` alone: the filter in force goes first; an empty text leaves the
  // view unfiltered.
  void ApplyFilter(const QString& text);

  // The server filter of the filter dialog; takes effect at the next open. FilterSql() is its
  // condition text: "" when none was ever set, kNoServerFilter when it was cleared.
  void SetServerFilter(ServerFilter filter);
  [[nodiscard]] const ServerFilter& GetServerFilter() const noexcept { return serverFilter_; }
  [[nodiscard]] QString FilterSql() const;
  [[nodiscard]] bool HasServerFilter() const;

  // --- Master-detail and controls ---------------------------------------------------------------
  // This dataset reopens with its parameters from the master's current row whenever the master
  // opens, moves or changes (not while the master's controls are disabled); pairs are
  // (master field, own parameter).
  void SetMaster(DataSet* master, std::vector<std::pair<QString, QString>> links);
  [[nodiscard]] DataSet* Master() const noexcept { return master_; }

  void DisableControls() noexcept { ++controlsDisabled_; }
  void EnableControls();
  [[nodiscard]] bool ControlsDisabled() const noexcept { return controlsDisabled_ > 0; }

 signals:
  // The dataset's own events.
  void afterOpen();
  void beforeClose();
  void afterClose();
  void afterScroll();
  void afterEdit();
  void afterInsert();
  void beforePost();
  void afterPost();
  void afterCancel();
  // Set *abort to true to keep the row.
  void beforeDelete(bool* abort);
  void afterDelete();
  void afterRefresh();
  void stateChanged(jvr::data::DataSetState state);
  // The rows of the view change as a whole (open, close, refresh, filter).
  void rowsAboutToReset();
  void rowsReset();
  // Single rows of the view; always emitted (the model needs them to stay consistent).
  void rowsAboutToBeInserted(int first, int last);
  void rowsInserted(int first, int last);
  void rowsAboutToBeRemoved(int first, int last);
  void rowsRemoved(int first, int last);
  // For views and detail datasets; held back while controls are disabled and sent once after.
  void rowChanged(int row);
  void currentChanged(int row);
  void dataSetChanged();  // rows and the cursor may have changed (after EnableControls)
  void fieldsChanged();

 private:
  struct Entry {
    RowStore::Record record;
    Bookmark id;
  };
  struct CalcSlot {
    QPointer<QObject> context;
    Calculator calculate;
    bool bound = false;  // a context was given: without it the calculator is dropped
    // lookups
    QPointer<DataSet> source;
    QString keyField, lookupKey, resultField;
  };

  db::Session* session_ = nullptr;
  QString sql_;
  QString routine_;
  QString cursorName_;
  std::vector<Macro> macros_;
  db::Params params_;
  QString keyFields_;
  bool readOnly_ = false;
  bool prepared_ = false;

  DataSetState state_ = DataSetState::Inactive;
  std::vector<FieldDef> fields_;
  std::vector<CalcSlot> calc_;  // one per field; used by calculated and lookup fields
  int dataColumns_ = 0;         // fields_ [0, dataColumns_) are the result's columns in order
  RowStore store_;
  std::vector<Entry> rows_;  // all fetched rows, in order
  std::vector<int> view_;    // indexes into rows_ of the rows that pass the filter
  Bookmark nextId_ = 1;
  int current_ = -1;
  bool bof_ = true;
  bool eof_ = true;

  // Editing: the values of the row being edited (all columns), and where an inserted row sits.
  std::vector<std::optional<std::string>> buffer_;
  int insertedAt_ = -1;  // view index of the row being inserted

  std::unique_ptr<FilterExpression> filter_;
  std::vector<int> filterFields_;  // field index per name of the expression
  bool filtered_ = false;
  ServerFilter serverFilter_;
  bool serverFilterSet_ = false;

  QPointer<DataSet> master_;
  std::vector<std::pair<QString, QString>> masterLinks_;
  QMetaObject::Connection masterConnection_[3];

  int controlsDisabled_ = 0;
  bool pendingChange_ = false;

  QPointer<QObject> noSessionContext_;
  std::function<QString()> noSessionReport_;

  QPointer<QObject> retryContext_;
  std::function<bool()> openRetry_;

  RoutineBinding postRoutine_;
  RoutineBinding deleteRoutine_;

  // Source and fetching (DataSetSource.cpp).
  struct Loaded;
  [[nodiscard]] Loaded Fetch();
  void Install(Loaded loaded);
  void ShowFetched(Loaded loaded);
  void ApplyColumns(Loaded& into, const db::RowSet& columns) const;
  [[nodiscard]] db::RowSet DescribeColumns();
  void FillCalculated(const std::vector<FieldDef>& fields, const std::vector<CalcSlot>& calc,
                      std::vector<std::optional<std::string_view>>& values, std::vector<std::string>& texts) const;
  [[nodiscard]] QVariant LookupValue(const QString& keyField, const QVariant& key, const QString& resultField) const;
  [[nodiscard]] db::Macros MacroValues() const;
  [[nodiscard]] std::string QueryText(bool withFilter) const;
  [[nodiscard]] db::Params EffectiveParams(bool withFilter) const;
  void RequireSession() const;
  void FollowMaster();
  void RunRoutine(const RoutineBinding& binding);

  // View and filter (DataSetView.cpp).
  void RebuildView(Bookmark keep);
  [[nodiscard]] int LocateRow(const QString& fields, const QVariantList& values, LocateOptions options) const;
  [[nodiscard]] bool RowMatches(RowStore::Record record) const;
  void BindFilter();
  void SetCurrent(int row, bool notify);
  void NotifyCurrent();
  void NotifyRow(int row);

  [[nodiscard]] std::optional<std::string_view> StoredValue(int row, int field) const;
  [[nodiscard]] RowStore::Record RecordFromBuffer();
  void InsertAt(int viewRow, std::size_t rowsIndex);
  void RemoveViewRow(int row);
  void AddField(const FieldDef& field, CalcSlot slot);
  void SetState(DataSetState state);
  void RequireActive(const char* operation) const;
  [[nodiscard]] Macro* FindMacro(const QString& name);
  [[nodiscard]] const Macro* FindMacro(const QString& name) const;
};

}  // namespace jvr::data
