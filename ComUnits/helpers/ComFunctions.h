#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include <QString>

class QWidget;

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// --- Message boxes ----------------------------------------------------------------------------
// One OK button; the owner is `window` when it is visible, else the active window. Kinds: 0 a
// warning (task-modal), 1 an error (topmost), 2 information, 3 information (topmost), other: error.
void ShowMessageBoxEx(QWidget* window, const QString& text, const QString& caption, int kind);
void ShowMessageBox(const QString& text, const QString& caption, int kind);
// Caption by kind: 0 and 3 "Подтверждение", 1 "Ошибка", 2 "Извещение", other empty.
void ShowMessageKind(QWidget* window, const QString& text, int kind);
void ShowMessageKindActive(const QString& text, int kind);
[[nodiscard]] QString MessageKindCaption(int kind);

// Where boxes go instead of the screen (tests, batch runs); none shows them.
struct ShownMessage {
  QString text;
  QString caption;
  int kind = 0;
};
using MessageBoxSink = std::function<void(const ShownMessage&)>;
void SetMessageBoxSink(MessageBoxSink sink);

// --- Small checks -------------------------------------------------------------------------------
// Raises std::logic_error with `message` when `pointer` is null.
void CheckAssigned(const void* pointer, const QString& message);
// Whether any character is outside ASCII (a Cyrillic text).
[[nodiscard]] bool HasHighChars(const QString& text) noexcept;

// --- Framework settings (Settings.ini, bgl.ini, Debug.ini in the program's folder: ProgramFolder
// of ComUnits/Languages.h) ---------------------------------------------------------------------------
// [DBG_SETTINGS] CAN, false by default: error messages carry the SQL and macro dump.
[[nodiscard]] bool IsSQLDebug();
// [COM_SETTINGS] StoreSelect, true by default: check marks are mirrored on the server.
[[nodiscard]] bool IsStoreSelect();
[[nodiscard]] bool DebugIniExists();
// The folder the three files are looked for in (the program's folder unless a test sets one).
void SetSettingsFolder(std::filesystem::path folder);

// --- Check marks ----------------------------------------------------------------------------------
// Whether the check-mark field of the current row is checked (by the field's type: "+", 1, true).
// Raises "TBaseForm.GetCheckFldValue: pFld=nil" for a field that does not exist.
[[nodiscard]] bool GetCheckFldValue(const data::DataSet* dataSet, int field);
// Sets the mark of the current row: nothing when it already is so; else the value by the field's
// type, posted unless the caller is editing the row. Then, when IsStoreSelect, the mark is mirrored
// on the server; a mirror that fails takes the mark back and shows an error box.
void SetCheckFldValue(data::DataSet* dataSet, int field, bool checked);

// A query that mirrors its marks: a field ROWID_QUERY and a macro GUID_SERVICE.
[[nodiscard]] bool IsSelectMirrorQuery(const data::DataSet& dataSet);
// Calls <Shema>.TEMP_SELECT_PACK.INS_ORDER_LINES_REPORT (or DEL_...) with GUID_SERVICE, the dataset's
// name and the current ROWID_QUERY. Throws the database error.
void Set_ORDER_LINES_REPORT(data::DataSet& dataSet, bool checked);

// --- Access list ----------------------------------------------------------------------------------
// The access procedures of a data window, each told whether it is allowed.
class TAccessList {
 public:
  using Procedure = std::function<void(bool allowed)>;
  void Add(Procedure procedure) { items_.push_back(std::move(procedure)); }
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(items_.size()); }
  // "uComFunctions;TAccessList.GetItems: Incorrect index: i = <index>" for an index out of range.
  [[nodiscard]] const Procedure& GetItems(int index) const;

 private:
  std::vector<Procedure> items_;
};

}  // namespace jvr::comunits
