#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <filesystem>

#include "admin/web/reports/xlsx/XlsxReport.h"

namespace jvr::db {
class Session;
}
namespace jvr::data {
class DataSet;
}

namespace jvr::webadmin {

// The workbook template beside the program: <program folder>/ReportTemplates/JVRReports.xlsx.
[[nodiscard]] std::filesystem::path ReportTemplatePath();
// Where reports are written: $XDG_CONFIG_HOME/jvr/reports (~/.config/jvr/reports when unset).
[[nodiscard]] std::filesystem::path ReportsFolder();

// One Excel report over the web database: its rows (DS), its dictionary of named texts and the
// bands of its template sheet, built into a workbook that is written under ReportsFolder() and
// handed to the desktop. A subclass sets its sheet, bands and caption, owns the datasets it reads
// and fills DS from them.
class TEXLJVRBaseReport : public QObject {
  Q_OBJECT
 public:
  TEXLJVRBaseReport(QObject* owner, const QString& schema, db::Session* session);
  ~TEXLJVRBaseReport() override;

  // Rows into DS.
  virtual void FillReportData() = 0;
  // The dictionary's base entries (Caption, Period, EmitentName, Executer, DateTime), then DS made
  // empty, then the period put into the default stored procedure's parameters.
  virtual void FillDictionary();
  // The dataset of the report's stored procedure, or nullptr.
  [[nodiscard]] virtual data::DataSet* GetDefaultStoredProc() = 0;
  // Fills the dictionary and the rows; with rows, writes the workbook (titled with the caption,
  // made and changed now) and opens it on the desktop (ReportFile(), Opened()). NoData() tells afterwards whether DS
  // was empty. A failure throws and leaves no file.
  virtual void BuildReport();

  [[nodiscard]] bool NoData() const noexcept { return noData_; }
  // The text of JVR_UTILS.GET_EMITENT_VALUE(name) ("" for none).
  [[nodiscard]] QString GetEmitentValue(const QString& name);
  // `name` with the part before its first "." replaced by `schema`.
  [[nodiscard]] static QString SetSchemaName(const QString& name, const QString& schema);
  // Sets the dictionary entry `name`, adding it when missing.
  void SetDictionaryValue(const QString& name, const QString& value);

  void SetBeginDate(const QDateTime& begin) { begin_ = begin; }
  void SetEndDate(const QDateTime& end) { end_ = end; }
  [[nodiscard]] const QDateTime& BeginDate() const noexcept { return begin_; }
  [[nodiscard]] const QDateTime& EndDate() const noexcept { return end_; }

  [[nodiscard]] const QString& Caption() const noexcept { return caption_; }
  [[nodiscard]] const xlsx::ReportLayout& Layout() const noexcept { return layout_; }
  [[nodiscard]] const xlsx::Dictionary& Dictionary() const noexcept { return dictionary_; }
  [[nodiscard]] const xlsx::ReportData& Rows() const noexcept { return DS; }
  // The workbook the last build wrote (empty: none) and whether the desktop opened it.
  [[nodiscard]] const std::filesystem::path& ReportFile() const noexcept { return reportFile_; }
  [[nodiscard]] bool Opened() const noexcept { return opened_; }

 protected:
  // The subclass's report: its template sheet and bands, and its caption.
  void SetReport(const xlsx::ReportLayout& layout, const QString& caption);
  // The module's datasets work on its session and schema: a routine's name through SetSchemaName,
  // a query's macro "shema" as the schema (which must be a plain identifier).
  void BindSession();
  void ApplySchema();
  // Puts the period into the procedure's parameters (P_DATE_OF_START, P_DATE_OF_END: the spelling of
  // the web database's routines); an unset end is the zero date.
  void SetPeriodParams(data::DataSet& procedure) const;

  xlsx::ReportData DS;

 private:
  db::Session* session_;
  QString schema_;
  QString caption_;
  QDateTime begin_;
  QDateTime end_;
  xlsx::ReportLayout layout_;
  xlsx::Dictionary dictionary_;
  bool noData_ = false;
  std::filesystem::path reportFile_;
  bool opened_ = false;
};

}  // namespace jvr::webadmin
