#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// The dialogs behind the Gridmesk functions; their controls are public so tests can fill them.
// Each offers only fields with a tag (SetFieldTags runs before each showing).

// Offers the tagged fields the grid shows and the server can order by (a hidden check column holds
// the window's own marks and is not offered). A field in the sort list is not offered again until it
// leaves the list.
class SortDialog : public QDialog {
  Q_OBJECT
 public:
  SortDialog(data::DataSet& dataSet, const QString& hint, int langId, QWidget* parent = nullptr);
  QListWidget* available;  // field names (item data: the field name); a chosen field's item is hidden
  QListWidget* chosen;     // in order; checked items sort descending
  // Puts an offered field at the end of the sort list (a field already there stays where it is).
  void Choose(const QString& field, bool descending);
  // Takes a field out of the sort list and offers it again.
  void Unchoose(const QString& field);
  // The fields offered now, in the dialog's order.
  [[nodiscard]] QStringList OfferedFields() const;

 private:
  [[nodiscard]] QListWidgetItem* Offered(const QString& field) const;
};

class FindDialog : public QDialog {
  Q_OBJECT
 public:
  FindDialog(data::DataSet& dataSet, const QString& hint, int fieldIndex, int langId, QWidget* parent = nullptr);
  QComboBox* field;  // item data: the field index
  QLineEdit* text;
  QCheckBox* partial;
  QCheckBox* caseInsensitive;
};

class FilterDialog : public QDialog {
  Q_OBJECT
 public:
  FilterDialog(data::DataSet& dataSet, const QString& hint, int langId, QWidget* parent = nullptr);
  QTableWidget* rows;  // field (combo), operator (combo), value (text; the column that stretches)
  QRadioButton* matchAll;
  QRadioButton* matchAny;
  void AddRow(const QString& field, int op, const QString& value);

 private:
  data::DataSet& dataSet_;
  int langId_;
};

class ReportDialog : public QDialog {
  Q_OBJECT
 public:
  ReportDialog(data::DataSet& dataSet, data::DataSet* detail, const QString& hint, int langId,
               QWidget* parent = nullptr);
  QListWidget* columns;        // checked: in the report (item data: field index)
  QListWidget* detailColumns;  // the same for the detail
  QLineEdit* pdfFile;          // written when not empty
  QLineEdit* csvFile;          // written when not empty
  QToolButton* pdfBrowse;      // asks for the PDF file (GetSaveFileNameJ); a cancel keeps the path
  QToolButton* csvBrowse;      // the same for the CSV file
  QCheckBox* preview;          // print preview on OK
};

}  // namespace jvr::comunits
