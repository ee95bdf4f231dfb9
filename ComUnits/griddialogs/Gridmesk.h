#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "ComUnits/data/ServerFilter.h"
#include "ComUnits/grid/DBGridInterface.h"

namespace jvr::data {
class DataSet;
}

namespace jvr::comunits {

// The grid dialogs (find, sort, filter, report, check selection) of the administration windows,
// under the names the windows call them by. Texts are Russian for language id 25, else English.
// A dialog on a grid without dataset does nothing.

// The field tag that tells the dialogs what they may offer on a field: 0 when bit 1 of `ops` is
// set; else bit 2 adds 0xF9, bit 4 0xFA, bit 8 0xFC (14 gives 0xFF, 8 gives 0xFC).
[[nodiscard]] std::uint16_t FieldTagFromOps(std::uint8_t ops) noexcept;
// Tags every field whose tag is 0 and that has a label, is visible (or has a Cyrillic label) and a
// type the dialogs know: data fields but RCHECK 0xFF, the others 0xFC. Tags already set stay; the
// dialogs run it again before each showing, so fields that appeared since get theirs.
void SetFieldTags(data::DataSet* dataSet);

// --- What the dialogs do, without the dialogs ------------------------------------------------------
struct SortItem {
  QString field;
  bool descending = false;
};
// FIELD := the chosen fields (an "_ANSI" field sorts by the column it decodes) joined by ", ", a
// descending one followed by " DESC"; ORDER made active; the query reopened on the same row. Fields
// that are not the query's own are refused (std::invalid_argument).
void ApplySortOrder(data::DataSet& dataSet, const std::vector<SortItem>& items);
// The server filter put in force, the query reopened on the same row when it is still there.
void ApplyServerFilter(data::DataSet& dataSet, const data::ServerFilter& filter);

enum class FindResult { Found, NotFound, Cancelled };
// Looks for `text` in a field from the row after the current one (then from the first); moves there.
[[nodiscard]] FindResult FindInDataSet(data::DataSet& dataSet, int field, const QString& text, bool partial,
                                       bool caseInsensitive);

// A report over the rows of a dataset (and under each row the rows of its detail).
struct ReportTable {
  QStringList titles;
  struct Row {
    QStringList cells;
    bool detail = false;
  };
  std::vector<Row> rows;
};
[[nodiscard]] ReportTable BuildReport(data::DataSet& master, const QList<int>& masterFields, data::DataSet* detail,
                                      const QList<int>& detailFields);
void WriteReportCsv(const ReportTable& table, const std::filesystem::path& file);
void WriteReportPdf(const ReportTable& table, const QString& title, const std::filesystem::path& file);

// Registers the dialogs' row marking with the grid layer (grids check, uncheck and invert rows through
// it). The application object and the test main call it once at start.
void RegisterGridDialogs();

// Runs a dialog modally (through ExecModal, so the modal answerer of tests and the tour sees it), or
// hands it to the driver a test set (which fills and closes it).
using DialogDriver = std::function<int(QWidget& dialog)>;
void SetDialogDriver(DialogDriver driver);
int ExecDialog(QWidget& dialog);

// --- The dialogs -----------------------------------------------------------------------------------
void SortDBGridBIni(data::DataSet* dataSet, const QString& hint, std::uint8_t constant, int langId);
// Starts at `fieldIndex` and answers in it the field where the search stopped.
FindResult FindByDBGridExBIni(data::DataSet* dataSet, const QString& hint, int& fieldIndex, std::uint8_t constant,
                              int langId);
void FilterByDBGridBIni(data::DataSet* dataSet, const QString& hint, std::uint8_t constant, int langId);
void GridReportIni(data::DataSet* dataSet, data::DataSet* detail, const QString& hint, int a, int b,
                   std::uint8_t constant, int langId);
// Mode 0 checks every row, 1 unchecks, 3 inverts the marks of `checkFieldName`.
void RunSelectGrid(IDBGrid& grid, std::uint8_t mode, const QString& checkFieldName, std::uint8_t constant);
// The same over a dataset, between the window's two steps.
void RunMySelect(data::DataSet* dataSet, std::uint8_t mode, SelectEvent event1, SelectEvent event2,
                 const QString& checkFieldName, std::uint8_t constant);

}  // namespace jvr::comunits
