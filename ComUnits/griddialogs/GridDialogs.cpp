/*
 * Implements the sort, find, filter and report dialogs and the Gridmesk entry functions that run
 * them over a dataset. Each entry function returns without a dialog on a null dataset, calls
 * SetFieldTags, builds its dialog, runs it modally through ExecDialog and, on acceptance, turns
 * the dialog's widgets into a sort order, a search, a server filter or a report. Fields with a
 * zero tag are never offered, labels show with '~' replaced by a space, and each text comes in one
 * of two languages picked by langId.
 */
#include "ComUnits/griddialogs/GridDialogs.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/ServerFilter.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "ComUnits/widgets/ButtonRow.h"

namespace jvr::comunits {
namespace {

// langId 25 selects the `russian` text and every other id the `english` one; both are decoded as
// UTF-8.
QString Tr(int langId, const char* russian, const char* english) {
  return QString::fromUtf8(langId == 25 ? russian : english);
}

// The dialog's Apply and Cancel pair.
ButtonRow* Buttons(QDialog* dialog, int langId) {
  // OkCancelRow hands the two buttons back through these references; the callers here only add the
  // returned row to their layout.
  QPushButton* apply = nullptr;
  QPushButton* cancel = nullptr;
  return OkCancelRow(*dialog, Tr(langId, "Применить", "Apply").toStdString(),
                     Tr(langId, "Отменить", "Cancel").toStdString(), apply, cancel);
}

QString Title(const QString& hint, int langId, const char* russian, const char* english) {
  // e.g. hint "Orders" with langId other than 25 gives "Sort: Orders"; an empty hint leaves just
  // "Sort".
  return Tr(langId, russian, english) + (hint.isEmpty() ? QString() : ": " + hint);
}

// Each row's position is the operator number: FilterDialog sets a row's choice from
// static_cast<int>(op) and sends the chosen index cast to data::FilterOp, so reordering rows
// changes which operator each choice means.
const char* const kOps[][2] = {{"=", "="},
                               {"<>", "<>"},
                               {"<", "<"},
                               {">", ">"},
                               {"<=", "<="},
                               {">=", ">="},
                               {"содержит", "contains"},
                               {"начинается с", "starts with"},
                               {"пусто", "is empty"},
                               {"не пусто", "is not empty"}};

// A field the sort dialog offers: one the server can order by (the grid's order is the query's), and
// one the grid shows. A hidden check column in particular holds this window's own marks, of which
// the server knows nothing.
bool Sortable(const data::DataSet& ds, const data::FieldDef& f) {
  // A null ServerColumnOf means the field has no server column, so it is left out even when
  // visible and tagged.
  return f.tag != 0 && f.visible && data::ServerColumnOf(f, ds.Fields()) != nullptr;
}

// A file field of the report: the path, and a button that asks for it.
QWidget* FileField(QWidget* parent, QLineEdit* path, QToolButton* browse) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The path box is at least forty '0' widths of its font, and stretch 1 gives it all extra width
  // over the browse button.
  path->setMinimumWidth(path->fontMetrics().horizontalAdvance('0') * 40);
  layout->addWidget(path, 1);
  layout->addWidget(browse);
  return row;
}

}  // namespace

SortDialog::SortDialog(data::DataSet& ds, const QString& hint, int langId, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Title(hint, langId, "Сортировка", "Sort"));
  available = new QListWidget(this);
  chosen = new QListWidget(this);
  for (const auto& f : ds.Fields()) {
    if (!Sortable(ds, f)) continue;
    auto* item = new QListWidgetItem(f.DisplayLabel().replace('~', ' '), available);
    // The field name in Qt::UserRole, not the label, is what Choose, Unchoose, Offered and
    // SortDBGridBIni match on.
    item->setData(Qt::UserRole, f.name);
  }
  auto* add = new QPushButton(">", this);
  add->setObjectName("btnAdd");
  auto* remove = new QPushButton("<", this);
  remove->setObjectName("btnRemove");
  connect(add, &QPushButton::clicked, this, [this] {
    // A field added with the button starts ascending (unchecked).
    if (auto* item = available->currentItem()) Choose(item->data(Qt::UserRole).toString(), false);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = chosen->currentItem()) Unchoose(item->data(Qt::UserRole).toString());
  });
  auto* middle = new QVBoxLayout;
  middle->addWidget(add);
  middle->addWidget(remove);
  auto* lists = new QHBoxLayout;
  lists->addWidget(available);
  lists->addLayout(middle);
  lists->addWidget(chosen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(Tr(langId, "Отмеченные поля сортируются по убыванию", "Checked fields sort descending"), this));
  layout->addLayout(lists);
  layout->addLayout(Buttons(this, langId));
}

void SortDialog::Choose(const QString& field, bool descending) {
  QListWidgetItem* a = Offered(field);
  // A hidden offered item is already chosen; a missing or hidden one makes the call do nothing.
  if (!a || a->isHidden()) return;  // a field is in the sort list once
  auto* item = new QListWidgetItem(a->text(), chosen);
  item->setData(Qt::UserRole, a->data(Qt::UserRole));
  // The check box of a chosen item is its direction: checked means descending.
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(descending ? Qt::Checked : Qt::Unchecked);
  // Hiding instead of removing lets Unchoose show the field again at its original place.
  a->setHidden(true);
  // The next field still offered is the next one to add.
  const int row = available->row(a);
  // Searches forward with wraparound: with four items and row 2 chosen it tries rows 3, 0, 1; when
  // all are hidden the current item stays as it was.
  for (int i = 1; i < available->count(); ++i) {
    QListWidgetItem* next = available->item((row + i) % available->count());
    if (next->isHidden()) continue;
    available->setCurrentItem(next);
    break;
  }
}

void SortDialog::Unchoose(const QString& field) {
  for (int i = 0; i < chosen->count(); ++i) {
    // Matches case-insensitively, as Offered does, and deletes only the first matching chosen
    // item.
    if (chosen->item(i)->data(Qt::UserRole).toString().compare(field, Qt::CaseInsensitive) != 0) continue;
    delete chosen->item(i);
    break;
  }
  // A field not in the available list just leaves that list unchanged.
  if (QListWidgetItem* a = Offered(field)) {
    a->setHidden(false);
    available->setCurrentItem(a);
  }
}

QStringList SortDialog::OfferedFields() const {
  QStringList fields;
  for (int i = 0; i < available->count(); ++i) {
    // Hidden items are chosen ones, so only the fields still addable are returned, in list order.
    if (!available->item(i)->isHidden()) fields << available->item(i)->data(Qt::UserRole).toString();
  }
  return fields;
}

QListWidgetItem* SortDialog::Offered(const QString& field) const {
  for (int i = 0; i < available->count(); ++i) {
    QListWidgetItem* a = available->item(i);
    if (a->data(Qt::UserRole).toString().compare(field, Qt::CaseInsensitive) == 0) return a;
  }
  return nullptr;
}

FindDialog::FindDialog(data::DataSet& ds, const QString& hint, int fieldIndex, int langId, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Title(hint, langId, "Поиск", "Find"));
  field = new QComboBox(this);
  for (int i = 0; i < ds.FieldCount(); ++i) {
    // Each entry stores the dataset field index, so the choice maps back to ds.Field although
    // zero-tag fields are skipped: with fields 0 and 2 offered, combo rows 0 and 1 carry 0 and 2.
    if (ds.Field(i).tag == 0) continue;
    field->addItem(ds.Field(i).DisplayLabel().replace('~', ' '), i);
    // When fieldIndex is skipped or out of range, the first entry added stays current; with no
    // entries the index is -1, which FindByDBGridExBIni treats as cancelled.
    if (i == fieldIndex) field->setCurrentIndex(field->count() - 1);
  }
  text = new QLineEdit(this);
  partial = new QCheckBox(Tr(langId, "Частичное совпадение", "Partial match"), this);
  partial->setChecked(true);
  caseInsensitive = new QCheckBox(Tr(langId, "Без учета регистра", "Ignore case"), this);
  caseInsensitive->setChecked(true);
  auto* form = new QFormLayout(this);
  form->addRow(Tr(langId, "Поле", "Field"), field);
  form->addRow(Tr(langId, "Текст", "Text"), text);
  form->addRow(partial);
  form->addRow(caseInsensitive);
  form->addRow(Buttons(this, langId));
}

FilterDialog::FilterDialog(data::DataSet& ds, const QString& hint, int langId, QWidget* parent)
    : QDialog(parent), dataSet_(ds), langId_(langId) {
  setWindowTitle(Title(hint, langId, "Фильтр", "Filter"));
  rows = new QTableWidget(0, 3, this);
  rows->setHorizontalHeaderLabels(
      {Tr(langId, "Поле", "Field"), Tr(langId, "Условие", "Condition"), Tr(langId, "Значение", "Value")});
  // The field and the condition as wide as their choices; the value takes the rest.
  rows->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  rows->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  rows->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  // Sections are at least sixteen '0' widths and the table at least seventy.
  rows->horizontalHeader()->setMinimumSectionSize(rows->fontMetrics().horizontalAdvance('0') * 16);
  rows->setMinimumWidth(rows->fontMetrics().horizontalAdvance('0') * 70);
  matchAll = new QRadioButton(Tr(langId, "Все условия (И)", "All conditions (AND)"), this);
  matchAny = new QRadioButton(Tr(langId, "Любое условие (ИЛИ)", "Any condition (OR)"), this);
  matchAll->setChecked(true);
  auto* add = new QPushButton(Tr(langId, "Добавить", "Add"), this);
  auto* remove = new QPushButton(Tr(langId, "Удалить", "Delete"), this);
  auto* clear = new QPushButton(Tr(langId, "Очистить", "Clear"), this);
  // A new row starts on the first field, the first operator and an empty value.
  connect(add, &QPushButton::clicked, this, [this] { AddRow({}, 0, {}); });
  connect(remove, &QPushButton::clicked, this, [this] { rows->removeRow(rows->currentRow()); });
  connect(clear, &QPushButton::clicked, this, [this] { rows->setRowCount(0); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addWidget(clear);
  buttons->addWidget(matchAll);
  buttons->addWidget(matchAny);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rows);
  layout->addLayout(buttons);
  layout->addLayout(Buttons(this, langId));
  // The dialog opens with the dataset's current server filter: one row per condition and its
  // AND/OR choice.
  const data::ServerFilter& current = ds.GetServerFilter();
  for (const auto& c : current.conditions) AddRow(c.field, static_cast<int>(c.op), c.value);
  matchAny->setChecked(current.matchAny);
}

void FilterDialog::AddRow(const QString& fieldName, int op, const QString& value) {
  const int r = rows->rowCount();
  rows->insertRow(r);
  auto* fields = new QComboBox(rows);
  for (const auto& f : dataSet_.Fields()) {
    if (f.tag != 0) fields->addItem(f.DisplayLabel().replace('~', ' '), f.name);
  }
  // Each field combo stores the field name as data; the lookup uses the upper-cased name with an
  // exact match, and on no match the first field stays selected.
  const int at = fields->findData(fieldName.toUpper());
  if (at >= 0) fields->setCurrentIndex(at);
  auto* ops = new QComboBox(rows);
  for (const auto& o : kOps) ops->addItem(Tr(langId_, o[0], o[1]));
  // op is a row of kOps; the value goes into a plain editable item in column 2.
  ops->setCurrentIndex(op);
  rows->setCellWidget(r, 0, fields);
  rows->setCellWidget(r, 1, ops);
  rows->setItem(r, 2, new QTableWidgetItem(value));
}

ReportDialog::ReportDialog(data::DataSet& ds, data::DataSet* detail, const QString& hint, int langId, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Title(hint, langId, "Отчет", "Report"));
  auto fill = [](QListWidget* list, data::DataSet* d) {
    // fill skips a null dataset, stores each field's dataset index in Qt::UserRole and pre-checks
    // the visible fields.
    if (!d) return;
    for (int i = 0; i < d->FieldCount(); ++i) {
      if (d->Field(i).tag == 0) continue;
      auto* item = new QListWidgetItem(d->Field(i).DisplayLabel().replace('~', ' '), list);
      item->setData(Qt::UserRole, i);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(d->Field(i).visible ? Qt::Checked : Qt::Unchecked);
    }
  };
  columns = new QListWidget(this);
  detailColumns = new QListWidget(this);
  fill(columns, &ds);
  fill(detailColumns, detail);
  // Without a detail dataset the detail list stays empty and hidden and gets no form row.
  detailColumns->setVisible(detail != nullptr);
  pdfFile = new QLineEdit(this);
  csvFile = new QLineEdit(this);
  pdfFile->setObjectName("pdfFile");
  csvFile->setObjectName("csvFile");
  pdfBrowse = new QToolButton(this);
  csvBrowse = new QToolButton(this);
  pdfBrowse->setObjectName("pdfBrowse");
  csvBrowse->setObjectName("csvBrowse");
  const struct {
    QLineEdit* path;
    QToolButton* browse;
    QString caption;
    QString filter;
  } files[] = {{pdfFile, pdfBrowse, Tr(langId, "Отчет в PDF", "Report to PDF"), "PDF (*.pdf)"},
               {csvFile, csvBrowse, Tr(langId, "Отчет в CSV", "Report to CSV"), "CSV (*.csv)"}};
  for (const auto& f : files) {
    f.browse->setText("...");
    f.browse->setToolTip(f.caption);
    // The lambda copies the entry, so the pointers and texts it uses outlive the files array.
    connect(f.browse, &QToolButton::clicked, this, [this, f] {
      // The save dialog opens in the folder of the path already typed, or with no folder when the
      // box is empty; an empty result keeps the old path.
      const QString folder = f.path->text().isEmpty() ? QString() : QFileInfo(f.path->text()).path();
      const QString chosen = GetSaveFileNameJ(this, f.caption, folder, f.filter);
      if (!chosen.isEmpty()) f.path->setText(chosen);
    });
  }
  preview = new QCheckBox(Tr(langId, "Предварительный просмотр", "Print preview"), this);
  preview->setChecked(true);
  auto* form = new QFormLayout(this);
  form->addRow(Tr(langId, "Колонки", "Columns"), columns);
  if (detail) form->addRow(Tr(langId, "Колонки детали", "Detail columns"), detailColumns);
  form->addRow("PDF", FileField(this, pdfFile, pdfBrowse));
  form->addRow("CSV", FileField(this, csvFile, csvBrowse));
  form->addRow(preview);
  form->addRow(Buttons(this, langId));
}

// --- The Gridmesk functions ---------------------------------------------------------------------

void SortDBGridBIni(data::DataSet* ds, const QString& hint, std::uint8_t, int langId) {
  if (!ds) return;
  // Tags must be set before the dialog is built, since it offers only tagged fields.
  SetFieldTags(ds);
  SortDialog dialog(*ds, hint, langId);
  if (ExecDialog(dialog) != QDialog::Accepted) return;
  std::vector<SortItem> items;
  // Items go in chosen-list order, each with its field name and whether it is checked, meaning
  // descending.
  for (int i = 0; i < dialog.chosen->count(); ++i) {
    const QListWidgetItem* item = dialog.chosen->item(i);
    items.push_back(SortItem{item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked});
  }
  ApplySortOrder(*ds, items);
}

FindResult FindByDBGridExBIni(data::DataSet* ds, const QString& hint, int& fieldIndex, std::uint8_t, int langId) {
  if (!ds) return FindResult::Cancelled;
  SetFieldTags(ds);
  FindDialog dialog(*ds, hint, fieldIndex, langId);
  // A cancelled dialog, or one with no field to choose, returns Cancelled without searching.
  if (ExecDialog(dialog) != QDialog::Accepted || dialog.field->currentIndex() < 0) return FindResult::Cancelled;
  // fieldIndex becomes the dataset index of the chosen field, so the caller's next call opens on
  // it.
  fieldIndex = dialog.field->currentData().toInt();
  const FindResult result = FindInDataSet(*ds, fieldIndex, dialog.text->text(), dialog.partial->isChecked(),
                                          dialog.caseInsensitive->isChecked());
  // Only NotFound shows a message; every other result returns silently.
  if (result == FindResult::NotFound) ShowMessageKindActive(Tr(langId, "Не найдено", "Not found"), 2);
  return result;
}

void FilterByDBGridBIni(data::DataSet* ds, const QString& hint, std::uint8_t, int langId) {
  // A routine dataset gets no filter dialog at all.
  if (!ds || ds->IsRoutine()) return;
  SetFieldTags(ds);
  FilterDialog dialog(*ds, hint, langId);
  // The same dialog reruns with the user's rows intact until it is cancelled or ApplyServerFilter
  // accepts the filter.
  for (;;) {
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    data::ServerFilter filter;
    filter.matchAny = dialog.matchAny->isChecked();
    for (int r = 0; r < dialog.rows->rowCount(); ++r) {
      auto* field = qobject_cast<QComboBox*>(dialog.rows->cellWidget(r, 0));
      auto* op = qobject_cast<QComboBox*>(dialog.rows->cellWidget(r, 1));
      const QTableWidgetItem* value = dialog.rows->item(r, 2);
      // Rows without a chosen field are skipped; each condition gets the field name, the operator
      // by its kOps position, the value text (empty when the cell has no item) and true.
      if (!field || !op || field->currentIndex() < 0) continue;
      filter.conditions.push_back(data::FilterCondition{field->currentData().toString(),
                                                        static_cast<data::FilterOp>(op->currentIndex()),
                                                        value ? value->text() : QString(), true});
    }
    try {
      // Only std::invalid_argument is caught; any other exception leaves the function and the
      // dialog.
      ApplyServerFilter(*ds, filter);
      return;
    } catch (const std::invalid_argument& e) {
      ShowMessageKindActive(QString::fromUtf8(e.what()), 1);  // the dialog stays for a correction
    }
  }
}

void GridReportIni(data::DataSet* ds, data::DataSet* detail, const QString& hint, int, int, std::uint8_t, int langId) {
  if (!ds) return;
  SetFieldTags(ds);
  SetFieldTags(detail);
  ReportDialog dialog(*ds, detail, hint, langId);
  if (ExecDialog(dialog) != QDialog::Accepted) return;
  // Collects the dataset field indexes stored in UserRole for checked items, so each list yields
  // indexes into ds or detail.
  auto checked = [](QListWidget* list) {
    QList<int> fields;
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->checkState() == Qt::Checked) fields.push_back(list->item(i)->data(Qt::UserRole).toInt());
    }
    return fields;
  };
  // Controls stay enabled: the detail follows the master from row to row.
  const ReportTable table = BuildReport(*ds, checked(dialog.columns), detail, checked(dialog.detailColumns));
  // CSV and PDF are written only for a non-empty path, so either, both or neither may happen
  // before the preview.
  if (!dialog.csvFile->text().isEmpty()) WriteReportCsv(table, dialog.csvFile->text().toStdString());
  if (!dialog.pdfFile->text().isEmpty()) WriteReportPdf(table, hint, dialog.pdfFile->text().toStdString());
  if (dialog.preview->isChecked()) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog previewDialog(&printer);
    // The page is built from table on each paintRequested; capturing by reference holds because
    // previewDialog lives only within this block.
    QObject::connect(&previewDialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) {
      QTextDocument doc;
      QString html = "<table border=1 cellspacing=0>";
      for (const auto& r : table.rows) html += "<tr><td>" + r.cells.join("</td><td>").toHtmlEscaped() + "</td></tr>";
      doc.setHtml(html + "</table>");
      doc.print(p);
    });
    ExecDialog(previewDialog);
  }
}

}  // namespace jvr::comunits
