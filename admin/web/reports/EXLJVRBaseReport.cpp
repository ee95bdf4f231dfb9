/*
 * Builds one Excel report from a template workbook. A subclass constructor gives its layout and
 * caption through SetReport, then BindSession points its child datasets at the session and
 * ApplySchema rewrites their schema. BuildReport clears the last result and fills the dictionary;
 * the base part empties DS and puts the period into the default stored procedure. It then lets the
 * subclass fill DS. Only when DS has rows is the template filled, given properties in UTC, written
 * under ReportsFolder with a time-stamped name and handed to the desktop to open.
 */
#include "admin/web/reports/EXLJVRBaseReport.h"

#include <stdexcept>

#include "ComUnits/Languages.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/reports/ReportTexts.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "platform/files/ConfigFolder.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;

db::Timestamp Stamp(const QDateTime& moment) {
  // Fields are copied one by one to whole seconds, so milliseconds are dropped.
  if (!moment.isValid()) return db::Timestamp{};  // the zero date, 30.12.1899
  const QDate d = moment.date();
  const QTime t = moment.time();
  return db::Timestamp{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

}  // namespace

std::filesystem::path ReportTemplatePath() { return comunits::ProgramFolder() / "ReportTemplates" / "JVRReports.xlsx"; }

// Beside the program's settings and sort orders, in the user's configuration folder.
std::filesystem::path ReportsFolder() { return files::UserConfigFolder() / "reports"; }

TEXLJVRBaseReport::TEXLJVRBaseReport(QObject* owner, const QString& schema, db::Session* session)
    : QObject(owner), session_(session), schema_(schema) {
  if (!session_) throw std::invalid_argument("TEXLJVRBaseReport: no session");
}

TEXLJVRBaseReport::~TEXLJVRBaseReport() = default;

void TEXLJVRBaseReport::SetReport(const xlsx::ReportLayout& layout, const QString& caption) {
  layout_ = layout;
  caption_ = caption;
}

QString TEXLJVRBaseReport::SetSchemaName(const QString& name, const QString& schema) {
  // Keeps everything from the first dot on and puts the schema before it. ".JVR_UTILS.X" with
  // schema WEB gives "WEB.JVR_UTILS.X". A name without a dot throws.
  const int dot = name.indexOf('.');
  if (dot < 0) {
    throw std::invalid_argument("TEXLJVRBaseReport.SetSchemaName: Symbol \".\" is not found in \"" +
                                name.toStdString() + "\"");
  }
  return schema + name.mid(dot);
}

void TEXLJVRBaseReport::BindSession() {
  for (data::DataSet* dataSet : findChildren<data::DataSet*>()) dataSet->SetSession(session_);
}

void TEXLJVRBaseReport::ApplySchema() {
  // The schema is checked before it goes into any routine name or macro. Routines are renamed;
  // other datasets get the macro only when they declare it.
  if (!db::IsPlainIdentifier(schema_.toStdString())) {
    throw std::invalid_argument("TEXLJVRBaseReport: the schema name \"" + schema_.toStdString() +
                                "\" is not a plain identifier");
  }
  for (data::DataSet* dataSet : findChildren<data::DataSet*>()) {
    if (dataSet->IsRoutine()) {
      dataSet->SetRoutine(SetSchemaName(dataSet->Routine(), schema_), dataSet->CursorName());
    } else if (dataSet->HasMacro("shema")) {
      dataSet->SetMacro("shema", schema_);
    }
  }
}

QString TEXLJVRBaseReport::GetEmitentValue(const QString& name) {
  // The function runs under schema_ with the name as P_NAME, and its result comes back as text.
  const db::CallResult result = session_->Call(SetSchemaName(".JVR_UTILS.GET_EMITENT_VALUE", schema_).toStdString(),
                                               db::Params{{"P_NAME", name.toStdString()}});
  return QString::fromStdString(result.Result().AsString());
}

void TEXLJVRBaseReport::SetDictionaryValue(const QString& name, const QString& value) {
  dictionary_[name.toStdString()] = value.toStdString();
}

void TEXLJVRBaseReport::SetPeriodParams(data::DataSet& procedure) const {
  procedure.SetParam("P_DATE_OF_START", Stamp(begin_));
  procedure.SetParam("P_DATE_OF_END", Stamp(end_));
}

void TEXLJVRBaseReport::FillDictionary() {
  SetDictionaryValue("Caption", caption_);
  SetDictionaryValue("Period", ReportPeriodText(begin_, end_));
  // The portal's name in quotes; no name, no quotes.
  const QString company = GetEmitentValue("EMT_NAME");
  SetDictionaryValue("EmitentName", company.isEmpty() ? QString() : "\"" + company + "\"");
  // The Executer entry is its label followed by an empty value.
  SetDictionaryValue("Executer", ReplacePercentS("%s: %s", {Q(rstrExecuter), QString()}));
  SetDictionaryValue("DateTime", ReplacePercentS("%s: %s", {Q(rstrDateTime), ReportDateTimeText(ReportNow())}));
  // DS is emptied here, so rows must be filled after the dictionary. A procedure that fails to
  // prepare is rethrown as runtime_error carrying the original message.
  DS.rows.clear();
  if (data::DataSet* procedure = GetDefaultStoredProc()) {
    try {
      procedure->Prepare();
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("DefaultStoredProc not assigned in TEXLJVRBaseReport: ") + e.what());
    }
    SetPeriodParams(*procedure);
  }
}

void TEXLJVRBaseReport::BuildReport() {
  // ReportFile and Opened are reset before any work, so a build that stops early reports neither.
  if (layout_.sheet.empty()) throw std::logic_error("EXLReport not assigned in TEXLJVRBaseReport");
  reportFile_.clear();
  opened_ = false;
  FillDictionary();
  FillReportData();
  // With no rows nothing is written, and ReportFile stays empty.
  noData_ = DS.rows.empty();
  if (noData_) return;
  // now is taken once, so the file name, in local time, and the document properties, in UTC,
  // describe the same moment.
  const QDateTime now = ReportNow();
  xlsx::Package workbook = xlsx::FillReport(xlsx::ReadPackage(ReportTemplatePath()), layout_, dictionary_, DS);
  const QDateTime utc = now.toUTC();
  xlsx::SetDocumentProperties(workbook, {caption_.toStdString(),
                                         {utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(),
                                          utc.time().minute(), utc.time().second()}});
  const QString stamp = now.toString("yyyyMMdd_HHmmss");
  // The file name is the sheet, an underscore and the stamp, such as JVRLogins_ followed by
  // yyyyMMdd_HHmmss.
  reportFile_ = xlsx::WritePackage(workbook, ReportsFolder(), layout_.sheet + "_" + stamp.toStdString());
  opened_ = comunits::OpenDesktopUrl(QString::fromStdString(reportFile_.string()));
}

}  // namespace jvr::webadmin
