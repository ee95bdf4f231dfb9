/*
 * Defines three reports on top of the base report: visits per client grouped by issuer, clients
 * per issuer, and client logins. Each constructor creates its dataset as a child, which
 * BindSession and ApplySchema reach through findChildren. It then gives the sheet, its bands and
 * the caption, and declares DS's columns. FillDictionary adds the column labels, and
 * FillReportData reruns the dataset and turns each row into typed cells in the same order as
 * DS.fields. NULL or empty values become empty cells.
 */
#include "admin/web/reports/EXLJVRReports.h"

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/db/Value.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;
using xlsx::RowRange;
using xlsx::Value;

// The logins of one client come in the order of their names, so that the report reads the same
// every time.
constexpr const char* kLoginsSql =
    "select t.client_name, t.client_state, t.login, t.active_login, t.card_holder_name, t.stateholdername "
    "from &shema.v_jvr_logins t where  ((-1 = :client_state) or t.client_state = :client_state) "
    "order by t.emitent_id, t.client_name, t.login";

data::DataSet* MakeRoutine(QObject* owner, const char* name, const char* routine) {
  // The routine name starts with a dot, so ApplySchema's SetSchemaName puts the schema in front of
  // it.
  auto* dataSet = new data::DataSet(owner);
  dataSet->setObjectName(name);
  dataSet->SetRoutine(routine);
  return dataSet;
}

// The raw text of a column of the current row ("" for NULL).
std::string Raw(const data::DataSet& dataSet, int row, const char* field) {
  // A field the dataset does not have reads like NULL.
  const int index = dataSet.FieldIndex(field);
  if (index < 0 || dataSet.IsNull(row, index)) return {};
  return dataSet.RawText(row, index);
}

Value Number(const data::DataSet& dataSet, int row, const char* field) {
  // NULL gives an empty cell. Any other text goes through std::stod, which throws on text that is
  // not a number.
  const std::string raw = Raw(dataSet, row, field);
  if (raw.empty()) return std::monostate{};
  return std::stod(raw);
}

Value Text(const std::string& text) {
  // An empty text becomes an empty cell, so NULL and "" print alike.
  if (text.empty()) return std::monostate{};
  return text;
}

Value Moment(const data::DataSet& dataSet, int row, const char* field) {
  // NULL and any text that Timestamp::Parse rejects give an empty cell.
  const auto stamp = db::Timestamp::Parse(Raw(dataSet, row, field));
  if (!stamp) return std::monostate{};
  return xlsx::DateTime{stamp->year, stamp->month, stamp->day, stamp->hour, stamp->minute, stamp->second};
}

xlsx::ReportLayout BandLayout(const char* sheet, const char* header, const char* groupHeader, const char* detail,
                              const char* groupFooter, const char* summary, const char* groupField) {
  xlsx::ReportLayout layout;
  layout.sheet = sheet;
  // A null range leaves its band absent; any other range is parsed by xlsx::ParseBand. A null
  // groupField becomes "".
  const auto band = [](const char* range) -> std::optional<RowRange> {
    if (!range) return std::nullopt;
    return xlsx::ParseBand(range);
  };
  layout.header = band(header);
  layout.groupHeader = band(groupHeader);
  layout.detail = band(detail);
  layout.groupFooter = band(groupFooter);
  layout.summary = band(summary);
  layout.groupField = groupField ? groupField : "";
  return layout;
}

}  // namespace

TEXLJVRClientVisitsReport::TEXLJVRClientVisitsReport(QObject* owner, const QString& schema, db::Session* session)
    : TEXLJVRBaseReport(owner, schema, session) {
  spVisits = MakeRoutine(this, "spVisits", ".JVR_UTILS.GET_COUNT_WEB_CLIENTS_VISITS");
  // Uses all five bands, with groups split on EMITENT.
  SetReport(BandLayout("JVRCountVisit", "A1:F7", "A9:F9", "A11:F11", "A13:F13", "A14:F18", "EMITENT"),
            Q(rstrCountVisits));
  // EMITENT (the web id) keeps the groups apart; their headers show EMITENT_CAPTION.
  DS.fields = {"EMITENT", "CLIENT_NAME", "LAST_VISIT_DATE", "COUNT_VISITS", "EMITENT_CAPTION"};
  BindSession();
  ApplySchema();
}

void TEXLJVRClientVisitsReport::FillDictionary() {
  SetDictionaryValue("TotalByEmitent", Q(rstrTotalByEmitent));
  SetDictionaryValue("TotalByReport", Q(rstrTotalByReport));
  SetDictionaryValue("Emitent", Q(rstrEmitent));
  SetDictionaryValue("NameOfClient", Q(rstrNameOfClient));
  SetDictionaryValue("DateLastVisit", Q(rstrDateLastVisit));
  SetDictionaryValue("CountVisitsByClient", Q(rstrCountVisitsByClient));
  TEXLJVRBaseReport::FillDictionary();
}

void TEXLJVRClientVisitsReport::FillReportData() {
  spVisits->Close();
  spVisits->Open();
  for (int row = 0; row < spVisits->RecordCount(); ++row) {
    // The cells follow DS.fields. COUNT_VISITS_ON_PERIOD fills the COUNT_VISITS column, and both
    // names are decoded from Unicode escapes.
    DS.rows.push_back({Number(*spVisits, row, "EMITENT"),
                       Text(text::DecodeUnicodeEscapes(Raw(*spVisits, row, "CLIENT_NAME"))),
                       Moment(*spVisits, row, "LAST_VISIT_DATE"), Number(*spVisits, row, "COUNT_VISITS_ON_PERIOD"),
                       Text(text::DecodeUnicodeEscapes(Raw(*spVisits, row, "EMITENT_CAPTION")))});
  }
}

TEXLJVRCountClientsWorkInWeb::TEXLJVRCountClientsWorkInWeb(QObject* owner, const QString& schema, db::Session* session)
    : TEXLJVRBaseReport(owner, schema, session) {
  spClients = MakeRoutine(this, "spClients", ".JVR_UTILS.GET_COUNT_VISITS_BY_EMITENT");
  // Has no group bands, so every row is a detail line between the header and the summary.
  SetReport(BandLayout("JVRCountVisitByEmitent", "A1:D7", nullptr, "A9:D9", nullptr, "A11:D15", nullptr),
            Q(rstrCountClientsWorkInWeb));
  DS.fields = {"EMITENT", "CLIENTS_COUNT"};
  BindSession();
  ApplySchema();
}

void TEXLJVRCountClientsWorkInWeb::FillDictionary() {
  SetDictionaryValue("TotalByReport", Q(rstrTotalByReport));
  SetDictionaryValue("Emitent", Q(rstrEmitent));
  SetDictionaryValue("CountClients", Q(rstrCountClients));
  TEXLJVRBaseReport::FillDictionary();
}

void TEXLJVRCountClientsWorkInWeb::FillReportData() {
  spClients->Close();
  spClients->Open();
  for (int row = 0; row < spClients->RecordCount(); ++row) {
    DS.rows.push_back(
        {Text(text::DecodeUnicodeEscapes(Raw(*spClients, row, "EMITENT"))), Number(*spClients, row, "CLIENTS_COUNT")});
  }
}

// Uses a plain query instead of a routine. Its "shema" macro is set here and set again by
// ApplySchema.
TEXLJVRLoginClients::TEXLJVRLoginClients(QObject* owner, bool grouping, const QString& schema, db::Session* session)
    : TEXLJVRBaseReport(owner, schema, session), grouping_(grouping) {
  qryLogins = new data::DataSet(this);
  qryLogins->setObjectName("qryLogins");
  qryLogins->SetSql(kLoginsSql);
  qryLogins->SetMacro("shema", schema);
  qryLogins->AddDecodedField("CLIENT_NAME");
  qryLogins->AddDecodedField("CARD_HOLDER_NAME");
  xlsx::ReportLayout layout = BandLayout(grouping ? "JVRLogins" : "JVRLoginsSimple", "A1:G4", "A5:G5", "A6:G6", nullptr,
                                         "A7:G9", "CLIENT_NAME");
  // Without grouping the group header is switched off.
  if (!grouping) layout.groupHeader.reset();
  // ACTIVE_LOGIN values "1" and "0" are shown as the dialog texts for yes and no.
  layout.valueTexts["ACTIVE_LOGIN"] = {{"1", comunits::DialogTexts().yes}, {"0", comunits::DialogTexts().no}};
  SetReport(layout, Q(rstrLoginClients));
  DS.fields = {"CLIENT_NAME", "LOGIN", "ACTIVE_LOGIN", "CARD_HOLDER_NAME", "STATEHOLDERNAME"};
  BindSession();
  ApplySchema();
}

// Unlike the other two reports, the base entries come first here and the labels after them.
void TEXLJVRLoginClients::FillDictionary() {
  TEXLJVRBaseReport::FillDictionary();
  SetDictionaryValue("Name", Q(rstrNameOfClient));
  SetDictionaryValue("Login", Q(rstrLogin));
  SetDictionaryValue("Holder", Q(rstrHolder));
  SetDictionaryValue("Active", Q(rstrIsActive));
  SetDictionaryValue("Access", Q(rstrAccess));
}

void TEXLJVRLoginClients::FillReportData() {
  qryLogins->Close();
  // The query's (-1 = :client_state) test makes a stateFilter_ of -1 match every client state.
  qryLogins->SetParam("client_state", std::int64_t{stateFilter_});
  qryLogins->Open();
  // The client and holder names come from the _ANSI columns, looked up once before the loop.
  const int name = qryLogins->FieldIndex("CLIENT_NAME_ANSI");
  const int holder = qryLogins->FieldIndex("CARD_HOLDER_NAME_ANSI");
  for (int row = 0; row < qryLogins->RecordCount(); ++row) {
    DS.rows.push_back({Text(qryLogins->Value(row, name).toString().toStdString()), Text(Raw(*qryLogins, row, "LOGIN")),
                       Number(*qryLogins, row, "ACTIVE_LOGIN"),
                       Text(qryLogins->Value(row, holder).toString().toStdString()),
                       Text(text::DecodeUnicodeEscapes(Raw(*qryLogins, row, "STATEHOLDERNAME")))});
  }
}

}  // namespace jvr::webadmin
