/*
 * Carries out what the grid dialogs do, without the dialogs: it tags the fields a dialog may
 * offer, applies a sort order or a server filter and reopens the query, finds text, builds a
 * report table and writes it as CSV or PDF, and checks, unchecks or inverts row marks. ExecDialog
 * sends each modal run to a driver a test has set, and otherwise to ExecModal. Sorting and
 * filtering both end in ReopenOnSameRow, which must read the key values before it closes the query
 * and locate them after it opens it again.
 */
#include "ComUnits/griddialogs/Gridmesk.h"

#include <fstream>
#include <stdexcept>

#include <QDialog>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/grid/RowMarks.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "platform/db/SqlText.h"

namespace jvr::comunits {
namespace {

// A function-local static, so the driver exists on first use. It stays empty until SetDialogDriver
// is called, and while it is empty ExecDialog falls back to ExecModal.
DialogDriver& Driver() {
  static DialogDriver driver;
  return driver;
}

// The field types the dialogs can handle. SetFieldTags leaves a field of any other type untagged,
// so no dialog offers it.
bool KnownType(data::TypeOid type) {
  using namespace data::oid;
  switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
    case kText:
    case kBpchar:
    case kVarchar:
    case kDate:
    case kTimestamp:
    case kTimestampTz:
    case 17:  // bytea
      return true;
    default:
      return false;
  }
}

// Reopens a query and comes back to the row that was current, by the query's key.
void ReopenOnSameRow(data::DataSet& ds) {
  // The key values are read before Close, while the row is still current. KeyFields is split on
  // ';' and each name is trimmed, so "ID; LINE" gives two values. Locate runs only when the query
  // was open and the first key value is valid, so a query opened for the first time is not moved.
  const bool wasOpen = ds.IsActive();
  QStringList keys = ds.KeyFields().split(';', Qt::SkipEmptyParts);
  QVariantList values;
  if (wasOpen) {
    for (const QString& k : keys) values.push_back(ds.FieldValue(k.trimmed()));
    ds.Close();
  }
  ds.Open();
  // Locate is given the untrimmed names joined again by ';'. Its result is ignored.
  if (wasOpen && !values.isEmpty() && values.front().isValid()) (void)ds.Locate(keys.join(';'), values);
}

}  // namespace

void SetDialogDriver(DialogDriver driver) { Driver() = std::move(driver); }

int ExecDialog(QWidget& dialog) {
  // A set driver takes every widget, even one that is not a QDialog. Without a driver, such a
  // widget is not shown and the result is 0.
  if (Driver()) return Driver()(dialog);
  auto* d = qobject_cast<QDialog*>(&dialog);
  return d ? ExecModal(*d) : 0;
}

std::uint16_t FieldTagFromOps(std::uint8_t ops) noexcept {
  // Bit 1 overrides the other bits: ops 3 gives 0, not 0xF9.
  if (ops & 1) return 0;
  std::uint16_t tag = 0;
  if (ops & 2) tag |= 0xF9;
  if (ops & 4) tag |= 0xFA;
  if (ops & 8) tag |= 0xFC;
  return tag;
}

// A null dataset is ignored. Each field passes five checks in turn, and the first that fails skips
// it.
void SetFieldTags(data::DataSet* dataSet) {
  if (!dataSet) return;
  for (int i = 0; i < dataSet->FieldCount(); ++i) {
    data::FieldDef& f = dataSet->Field(i);
    if (f.tag != 0) continue;
    if (f.DisplayLabel().trimmed().isEmpty()) continue;
    // An invisible field is tagged only when its label has a character outside ASCII.
    if (!f.visible && !HasHighChars(f.DisplayLabel())) continue;
    if (!KnownType(f.type)) continue;
    // RCHECK is matched in any case. Plain data fields get ops 14 and every other field gets ops
    // 8.
    const bool plainData = f.kind == data::FieldKind::Data && f.name.compare("RCHECK", Qt::CaseInsensitive) != 0;
    f.tag = FieldTagFromOps(plainData ? 14 : 8);
  }
}

// Every item is mapped to its server column first. A missing field, a field with no column, or a
// column name that is not a plain identifier throws before any macro changes, so the query stays
// as it was. For example, NAME ascending and then DATE descending give "NAME, DATE DESC". An empty
// list clears FIELD, turns both macros off and still reopens the query.
void ApplySortOrder(data::DataSet& ds, const std::vector<SortItem>& items) {
  QString order;
  for (const SortItem& item : items) {
    const data::FieldDef* field = ds.FindField(item.field);
    const data::FieldDef* column = field ? data::ServerColumnOf(*field, ds.Fields()) : nullptr;
    if (!column || !db::IsPlainIdentifier(column->name.toStdString())) {
      throw std::invalid_argument(QString("The field \"%1\" cannot be sorted").arg(item.field).toStdString());
    }
    if (!order.isEmpty()) order += ", ";
    order += column->name;
    if (item.descending) order += " DESC";
  }
  ds.SetMacro("FIELD", order);
  ds.SetMacroActive("FIELD", !order.isEmpty());
  ds.SetMacroActive("ORDER", !order.isEmpty());
  ReopenOnSameRow(ds);
}

void ApplyServerFilter(data::DataSet& ds, const data::ServerFilter& filter) {
  (void)data::BuildServerFilter(filter, ds.Fields());  // refuses bad values before anything changes
  ds.SetServerFilter(filter);
  ReopenOnSameRow(ds);
}

FindResult FindInDataSet(data::DataSet& ds, int field, const QString& text, bool partial, bool caseInsensitive) {
  // Gives NotFound for a closed or empty dataset and for a field index out of range. This function
  // never answers Cancelled.
  if (!ds.IsActive() || field < 0 || field >= ds.FieldCount() || ds.IsEmpty()) return FindResult::NotFound;
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // The search wraps and compares formatted display text. With 5 rows and row 3 current, it visits
  // rows 4, 0, 1, 2 and then 3, so the current row is checked last.
  const int start = ds.CurrentRow() + 1;
  for (int k = 0; k < ds.RecordCount(); ++k) {
    const int row = (start + k) % ds.RecordCount();
    const QString value = ds.DisplayText(row, field);
    if (partial ? value.contains(text, cs) : value.compare(text, cs) == 0) {
      ds.MoveTo(row);
      return FindResult::Found;
    }
  }
  return FindResult::NotFound;
}

ReportTable BuildReport(data::DataSet& master, const QList<int>& masterFields, data::DataSet* detail,
                        const QList<int>& detailFields) {
  ReportTable table;
  // Titles are built even for a closed master, so the report always has headers. A '~' in a label
  // becomes a space.
  for (const int f : masterFields) table.titles.push_back(master.Field(f).DisplayLabel().replace('~', ' '));
  if (!master.IsActive()) return table;
  const data::Bookmark keep = master.GetBookmark();
  for (int row = 0; row < master.RecordCount(); ++row) {
    master.MoveTo(row);  // a linked detail follows
    ReportTable::Row r;
    for (const int f : masterFields) r.cells.push_back(master.DisplayText(row, f));
    table.rows.push_back(r);
    // Detail rows follow their own master row and are flagged, so both writers shift them one cell
    // to the right.
    if (!detail || !detail->IsActive()) continue;
    for (int d = 0; d < detail->RecordCount(); ++d) {
      ReportTable::Row dr;
      dr.detail = true;
      for (const int f : detailFields) dr.cells.push_back(detail->DisplayText(d, f));
      table.rows.push_back(dr);
    }
  }
  // The bookmark taken before the loop puts the master back on the row that was current before the
  // report.
  master.GotoBookmark(keep);
  return table;
}

namespace {

// Only a cell that holds ';', a double quote, CR or LF is quoted, with its inner quotes doubled:
// a"b;c becomes "a""b;c".
QString CsvCell(const QString& cell) {
  if (!cell.contains(QRegularExpression("[;\"\\r\\n]"))) return cell;
  QString quoted = cell;
  quoted.replace("\"", "\"\"");
  return "\"" + quoted + "\"";
}

}  // namespace

void WriteReportCsv(const ReportTable& table, const std::filesystem::path& file) {
  // Binary mode writes the "\r\n" line ends exactly as given. The text goes out as UTF-8 through
  // toStdString.
  std::ofstream out(file, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  auto line = [&](const QStringList& cells, bool detail) {
    QStringList quoted;
    if (detail) quoted.push_back("");
    for (const QString& c : cells) quoted.push_back(CsvCell(c));
    out << quoted.join(';').toStdString() << "\r\n";
  };
  line(table.titles, false);
  for (const auto& r : table.rows) line(r.cells, r.detail);
  // Flushing and checking the stream turns a failed write into an exception.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

void WriteReportPdf(const ReportTable& table, const QString& title, const std::filesystem::path& file) {
  // Every title and cell is HTML-escaped. The table is laid out through QTextDocument and printed
  // at high resolution to an A4 PDF.
  QString html = "<h3>" + title.toHtmlEscaped() + "</h3><table border=1 cellspacing=0 cellpadding=2><tr>";
  for (const QString& t : table.titles) html += "<th>" + t.toHtmlEscaped() + "</th>";
  html += "</tr>";
  for (const auto& r : table.rows) {
    html += "<tr>";
    if (r.detail) html += "<td></td>";
    for (const QString& c : r.cells) html += "<td>" + c.toHtmlEscaped() + "</td>";
    html += "</tr>";
  }
  html += "</table>";
  QTextDocument doc;
  doc.setHtml(html);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file.string()));
  printer.setPageSize(QPageSize(QPageSize::A4));
  doc.print(&printer);
}

void RunSelectGrid(IDBGrid& grid, std::uint8_t mode, const QString& checkFieldName, std::uint8_t) {
  data::DataSet* ds = grid.GetDataSet();
  if (!ds) return;
  // The grid's dataset is marked with no events around the run. The last argument is not used.
  RunMySelect(ds, mode, nullptr, nullptr, checkFieldName, 1);
}

void RunMySelect(data::DataSet* ds, std::uint8_t mode, SelectEvent event1, SelectEvent event2,
                 const QString& checkFieldName, std::uint8_t) {
  // Returns silently when the dataset is closed or has no check field; event1 runs only after both
  // checks pass. EnableControls is called on the normal path and, before rethrowing, on the error
  // path, so controls are never left disabled.
  if (!ds || !ds->IsActive()) return;
  const int field = ds->FieldIndex(checkFieldName);
  if (field < 0) return;
  if (event1) event1(*ds);
  ds->DisableControls();
  const data::Bookmark keep = ds->GetBookmark();
  try {
    // Rows are visited by bookmark: a row whose new mark takes it out of the filter leaves the view.
    std::vector<data::Bookmark> rows;
    for (int r = 0; r < ds->RecordCount(); ++r) rows.push_back(ds->BookmarkOf(r));
    for (const data::Bookmark b : rows) {
      if (!ds->GotoBookmark(b)) continue;
      // Mode 0 checks and mode 1 unchecks. Any other mode inverts the current mark.
      const bool checked = mode == 0 ? true : mode == 1 ? false : !GetCheckFldValue(ds, field);
      SetCheckFldValue(ds, field, checked);
    }
    // When the row that was current is gone, for example filtered out by its new mark, the first
    // row becomes current if any rows remain.
    if (!ds->GotoBookmark(keep) && !ds->IsEmpty()) ds->First();
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  if (event2) event2(*ds);
}

void RegisterGridDialogs() {
  // Every mark the grid layer asks for runs through RunMySelect, with the events passed on.
  SetRowMarker([](data::DataSet* ds, std::uint8_t mode, SelectEvent before, SelectEvent after, const QString& field) {
    RunMySelect(ds, mode, std::move(before), std::move(after), field, 1);
  });
}

}  // namespace jvr::comunits
