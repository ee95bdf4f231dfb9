/*
 * Shows message boxes, or hands them to a sink, reads framework switches from ini files in a
 * settings folder, and reads and writes row check marks. SetCheckFldValue posts a mark on the row
 * first. When StoreSelect is on and the query is a mirror query, it then calls
 * Set_ORDER_LINES_REPORT, and if that fails it puts the old value back and shows an error. The
 * sink and the settings folder are function-local statics shared by every call.
 */
#include "ComUnits/helpers/ComFunctions.h"

#include "ComUnits/Languages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "ComUnits/data/CheckMark.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageText.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/sortorders/ComFormGFG.h"
#include "ComUnits/texts/ComResources.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"

namespace jvr::comunits {
namespace {

MessageBoxSink& Sink() {
  static MessageBoxSink sink;
  return sink;
}

std::filesystem::path& SettingsFolder() {
  static std::filesystem::path folder;
  return folder;
}

// A set sink receives every message and no box is shown. kindCaptions is true only for the
// ShowMessageKind callers: it makes kind 3 an information box that stays on top, while without it
// kind 3 is an ordinary error box. Any kind other than 0 to 3 gives an error box that does not
// stay on top.
void ShowBox(QWidget* owner, const QString& text, const QString& caption, int kind, bool kindCaptions) {
  if (Sink()) {
    Sink()(ShownMessage{text, caption, kind});
    return;
  }
  QMessageBox::Icon icon = QMessageBox::Critical;
  bool topmost = false;
  switch (kind) {
    case 0:
      icon = QMessageBox::Warning;
      break;
    case 1:
      icon = QMessageBox::Critical;
      topmost = true;
      break;
    case 2:
      icon = QMessageBox::Information;
      break;
    case 3:
      icon = kindCaptions ? QMessageBox::Information : QMessageBox::Critical;
      topmost = kindCaptions;
      break;
    default:
      break;
  }
  QMessageBox box(icon, caption, KeepHyphenatedWords(text), QMessageBox::Ok, owner);
  if (topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

// A null or hidden window is replaced by the active window.
QWidget* Owner(QWidget* window) { return window && window->isVisible() ? window : QApplication::activeWindow(); }

}  // namespace

void SetMessageBoxSink(MessageBoxSink sink) { Sink() = std::move(sink); }

QString MessageKindCaption(int kind) {
  switch (kind) {
    case 0:
    case 3:
      return QString::fromUtf8(comres::kConfirmation);
    case 1:
      return QString::fromUtf8(comres::kError);
    case 2:
      return QString::fromUtf8(comres::kNotice);
    default:
      return {};
  }
}

void ShowMessageBoxEx(QWidget* window, const QString& text, const QString& caption, int kind) {
  ShowBox(Owner(window), text, caption, kind, false);
}

void ShowMessageBox(const QString& text, const QString& caption, int kind) {
  ShowBox(QApplication::activeWindow(), text, caption, kind, false);
}

void ShowMessageKind(QWidget* window, const QString& text, int kind) {
  ShowBox(Owner(window), text, MessageKindCaption(kind), kind, true);
}

void ShowMessageKindActive(const QString& text, int kind) {
  ShowBox(QApplication::activeWindow(), text, MessageKindCaption(kind), kind, true);
}

void CheckAssigned(const void* pointer, const QString& message) {
  if (!pointer) throw std::logic_error(message.toStdString());
}

// Any UTF-16 code unit of 128 or above counts, not only Cyrillic letters.
bool HasHighChars(const QString& text) noexcept {
  for (const QChar c : text) {
    if (c.unicode() >= 128) return true;
  }
  return false;
}

void SetSettingsFolder(std::filesystem::path folder) { SettingsFolder() = std::move(folder); }

namespace {

std::filesystem::path SettingsFile(const char* name) {
  // An empty settings folder falls back to ProgramFolder.
  const std::filesystem::path folder = SettingsFolder().empty() ? ProgramFolder() : SettingsFolder();
  return folder / name;
}

// A missing file, or any std::exception while reading it, gives the default value.
bool ReadSetting(const char* section, const char* key, bool defaultValue) {
  try {
    const std::filesystem::path file = SettingsFile("Settings.ini");
    if (!std::filesystem::exists(file)) return defaultValue;
    return text::IniFile(file).ReadBool(section, key, defaultValue);
  } catch (const std::exception&) {
    return defaultValue;
  }
}

}  // namespace

bool IsSQLDebug() { return ReadSetting("DBG_SETTINGS", "CAN", false); }
bool IsStoreSelect() { return ReadSetting("COM_SETTINGS", "StoreSelect", true); }
// Only the file's existence is checked; its contents are not read.
bool DebugIniExists() { return std::filesystem::exists(SettingsFile("Debug.ini")); }

bool GetCheckFldValue(const data::DataSet* dataSet, int field) {
  // A null dataset and an index out of range both raise the same message.
  if (!dataSet || field < 0 || field >= dataSet->FieldCount()) {
    throw std::logic_error("TBaseForm.GetCheckFldValue: pFld=nil");
  }
  return data::IsChecked(dataSet->Field(field).type, dataSet->FieldValue(field));
}

void SetCheckFldValue(data::DataSet* dataSet, int field, bool checked) {
  if (!dataSet || field < 0 || field >= dataSet->FieldCount()) {
    throw std::logic_error("TBaseForm.SetCheckFldValue: pFld=nil");
  }
  const data::TypeOid type = dataSet->Field(field).type;
  const QVariant value = data::CheckValue(type, checked);
  // An invalid value from CheckValue means the type cannot hold marks, so the call returns without
  // any change.
  if (!value.isValid()) return;  // a type without marks
  if (GetCheckFldValue(dataSet, field) == checked) return;
  // When the caller is already editing, its edit is left open. Otherwise each change is wrapped in
  // its own Edit and Post.
  const bool editing = dataSet->IsEditing();
  const QVariant old = dataSet->FieldValue(field);
  auto set = [&](const QVariant& v) {
    if (editing) {
      dataSet->SetFieldValue(field, v);
      return;
    }
    dataSet->Edit();
    dataSet->SetFieldValue(field, v);
    dataSet->Post();
  };
  set(value);
  if (!IsStoreSelect() || !IsSelectMirrorQuery(*dataSet)) return;
  // Posted first, then mirrored: the server's selection never holds a mark the row lacks.
  const data::Bookmark row = dataSet->GetBookmark();
  try {
    Set_ORDER_LINES_REPORT(*dataSet, checked);
  } catch (const std::exception& e) {
    // The old value is written back only when the current row is surely the marked one: while the
    // caller is still editing, or after GotoBookmark has returned to it. The error is not rethrown
    // and is shown as a kind 2 box captioned "Error".
    if (editing || dataSet->GotoBookmark(row)) set(old);
    const char* procedure = checked ? "INS_ORDER_LINES_REPORT" : "DEL_ORDER_LINES_REPORT";
    ShowMessageBox(QString("uComFunctions.Set_ORDER_LINES_REPORT: Error execution "
                           "TEMP_SELECT_PACK.%1:\n%2\n\"Settings.ini\": [COM_SETTINGS] StoreSelect=1")
                       .arg(procedure, QString::fromUtf8(e.what()).trimmed()),
                   "Error", 2);
  }
}

bool IsSelectMirrorQuery(const data::DataSet& dataSet) {
  // A routine dataset never mirrors its marks.
  return !dataSet.IsRoutine() && dataSet.FieldIndex("ROWID_QUERY") >= 0 && dataSet.HasMacro("GUID_SERVICE");
}

void Set_ORDER_LINES_REPORT(data::DataSet& dataSet, bool checked) {
  // Repeats the check, so a direct call on a query that does not mirror does nothing.
  if (!IsSelectMirrorQuery(dataSet)) return;
  CheckAssigned(dataSet.GetSession(), dataSet.objectName() + ": no session");
  QString package = "TEMP_SELECT_PACK";
  // With Shema "S", "X.TEMP_SELECT_PACK" becomes "S.TEMP_SELECT_PACK". The "X." only gives
  // fSetShemaName a dot to replace up to.
  if (const QString schema = dataSet.MacroValue("Shema"); !schema.isEmpty()) {
    package.prepend("X.");
    fSetShemaName(package, schema);
  }
  const QString routine = package + (checked ? ".INS_ORDER_LINES_REPORT" : ".DEL_ORDER_LINES_REPORT");
  (void)dataSet.GetSession()->Call(
      routine.toStdString(), db::Params{{"P_GUID_SERVICE", dataSet.MacroValue("GUID_SERVICE").toStdString()},
                                        {"P_COMPONENT", dataSet.objectName().toStdString()},
                                        {"P_ROWID_QUERY", dataSet.FieldValue("ROWID_QUERY").toString().toStdString()}});
}

const TAccessList::Procedure& TAccessList::GetItems(int index) const {
  // The index is signed, so negative values are refused along with values too large.
  if (index < 0 || index >= Count()) {
    throw std::out_of_range("uComFunctions;TAccessList.GetItems: Incorrect index: i = " + std::to_string(index));
  }
  return items_[static_cast<std::size_t>(index)];
}

}  // namespace jvr::comunits
