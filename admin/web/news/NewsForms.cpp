/*
 * Helpers the news windows share: a length cap for multi-line text, one key column of a dataset as
 * a vector, binding a dataset to the program's session and schema, and the two modal editors,
 * which return the edited value on OK and nothing on Cancel.
 */
#include "admin/web/news/NewsForms.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "admin/web/DmMain.h"
#include "admin/web/news/TfmGroupForNewsEdit.h"
#include "admin/web/news/TfmNewsEdit.h"

namespace jvr::webadmin {

void LimitLength(QPlainTextEdit& edit, int length) {
  // The lambda runs after every change. Its connection has the edit itself as context, so the
  // connection ends with the widget.
  QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [&edit, length] {
    const QString text = edit.toPlainText();
    if (text.size() <= length) return;
    // Blocking signals keeps setPlainText from firing textChanged again while the text is cut. The
    // cursor is clamped: with a length of 4000 and a paste that leaves it at 4010, it lands at
    // 4000.
    const QSignalBlocker block(&edit);
    QTextCursor cursor = edit.textCursor();
    const int at = std::min(cursor.position(), length);
    edit.setPlainText(text.left(length));
    cursor = edit.textCursor();
    cursor.setPosition(at);
    edit.setTextCursor(cursor);
  });
}

std::vector<std::int64_t> RowIds(const data::DataSet& dataSet, const char* field) {
  std::vector<std::int64_t> ids;
  const int index = dataSet.FieldIndex(field);
  // The field index is looked up once. Rows are read in dataset order, and an empty dataset gives
  // an empty vector.
  for (int row = 0; row < dataSet.RecordCount(); ++row) ids.push_back(dataSet.Value(row, index).toLongLong());
  return ids;
}

void BindToProgram(data::DataSet& dataSet, TdmMain& dm) {
  dataSet.SetSession(&dm.Session());
  comunits::fSetShemaComponent(&dataSet, comunits::Q(dm.ActiveScheme));
}

std::optional<NewsItem> EditNewsItem(TdmMain& dm, QWidget* parent, bool adding, const NewsItem& start) {
  auto editor = comunits::MakeForm<TfmNewsEdit>(parent, comunits::Q(dm.ActiveScheme), &dm.Session(), adding);
  editor->SetItem(start);
  if (comunits::ExecModal(*editor) != QDialog::Accepted) return std::nullopt;
  return editor->Item();
}

std::optional<std::string> EditGroupName(TdmMain& dm, QWidget* parent, bool adding, const std::string& start) {
  auto editor = comunits::MakeForm<TfmGroupForNewsEdit>(parent, comunits::Q(dm.ActiveScheme), &dm.Session(), adding);
  editor->SetName(start);
  if (comunits::ExecModal(*editor) != QDialog::Accepted) return std::nullopt;
  return editor->Name();
}

}  // namespace jvr::webadmin
