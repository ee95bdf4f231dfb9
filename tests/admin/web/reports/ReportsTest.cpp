// The three reports over the seeded web database, read back by openpyxl: their sheets, dictionary
// cells, groups, rows, totals and texts; the period and state filters; the regional bound.
#include <gtest/gtest.h>

#include <algorithm>

#include "ComUnits/dialogs/QtText.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/reports/EXLJVRReports.h"
#include "platform/db/DbError.h"
#include "tests/admin/web/reports/ReportsFixture.h"

namespace jvr::webadmin::test {
namespace {

using comunits::Q;

// The schema of the test database (the environment names it).
QString Schema() { return QString::fromStdString(OwnerParams().schema); }

class ReportsTest : public ReportsFixture {
 protected:
  // Builds the report and reads its workbook back.
  WorkbookDump Build(TEXLJVRBaseReport& report) {
    // BuildReport writes the workbook into ReportsFolder and hands its path to the fixture's
    // recording desktop. The checks here use EXPECT, so a failed one still returns the dump and
    // the test's own checks report their own failures.
    report.BuildReport();
    // Build is meant only for reports that have rows. NoRowsWritesNoFile calls BuildReport itself,
    // because there NoData is expected to be true.
    EXPECT_FALSE(report.NoData());
    // An exit status of 0 from Info-ZIP's archive test means every entry of the written zip could
    // be read.
    EXPECT_EQ(InfoZipTest(report.ReportFile()), 0);
    WorkbookDump dump = ReadWithOpenpyxl(report.ReportFile());
    // When openpyxl fails, the dump comes back with no sheets or cells and with the script's
    // output in error, so the later Cell checks fail as well.
    EXPECT_TRUE(dump.read) << dump.error;
    return dump;
  }
  // The end is given as midnight of the month's last day.
  // ThePeriodTakesItsFirstMomentAndTheWholeOfItsLastDay shows that the report still counts that
  // whole day.
  void March(TEXLJVRBaseReport& report) {
    report.SetBeginDate(At(2025, 3, 1));
    report.SetEndDate(At(2025, 3, 31));
  }
};

// This is a plain test without the fixture. It checks where ReportTemplatePath points and that the
// template holds all four sheets in this order. Each built report keeps only its own sheet of
// them.
TEST(ReportTemplateTest, TheTemplateBesideTheProgramHoldsTheFourReportSheets) {
  const auto path = ReportTemplatePath();
  EXPECT_EQ(path.filename(), "JVRReports.xlsx");
  EXPECT_EQ(path.parent_path().filename(), "ReportTemplates");
  EXPECT_EQ(InfoZipTest(path), 0);
  const WorkbookDump dump = ReadWithOpenpyxl(path);
  ASSERT_TRUE(dump.read) << dump.error;
  EXPECT_EQ(dump.sheets,
            (std::vector<std::string>{"JVRCountVisit", "JVRCountVisitByEmitent", "JVRLogins", "JVRLoginsSimple"}));
}

TEST_F(ReportsTest, ClientVisitsGroupTheClientsOfEachIssuerWithTheirTotalsInThePeriod) {
  auto session = Open(WebLogin::Admin);
  TEXLJVRClientVisitsReport report(nullptr, Schema(), session.get());
  March(report);
  const WorkbookDump dump = Build(report);

  const auto file = report.ReportFile();
  // The file name is the sheet name followed by the fixture clock's moment as yyyyMMdd_HHmmss. For
  // example, 09:08:07 becomes "_090807".
  EXPECT_EQ(file, ReportsFolder() / "JVRCountVisit_20250402_090807.xlsx");
  // The desktop was asked to open exactly one path, and it is this report's file.
  EXPECT_EQ(desktop_->paths, std::vector<QString>{QString::fromStdString(file.string())});
  EXPECT_EQ(dump.sheets, std::vector<std::string>{"JVRCountVisit"});
  // The top line is the portal owner's name (the EMT_NAME parameter) in quotes.
  // NoCompanyNamePrintsNothingAtTheTop covers an empty or absent name.
  EXPECT_EQ(dump.Cell("A1"), "s:\"Портал «Демо»\"");
  EXPECT_EQ(dump.Cell("A2"), "s:" + rstrCountVisits);
  // The period line shows the begin and end as they were set. The widening of the last day to its
  // end does not show up in this text.
  EXPECT_EQ(dump.Cell("A3"), "s:с 01.03.2025 00:00:00 по 31.03.2025 00:00:00");
  EXPECT_EQ(dump.Cell("A5"), "s:" + rstrExecuter + ": ");
  EXPECT_EQ(dump.Cell("A6"), "s:" + rstrDateTime + ": 02.04.2025 09:08:07");
  // Header 1-7, then per issuer its header, its clients and its total, then the summary.
  EXPECT_EQ(dump.Find("s:" + rstrEmitent), (std::vector<std::string>{"A7", "A8", "A11", "A14"}));
  // An issuer's group shows its number, filial and name, as the emitent lists do.
  EXPECT_EQ(dump.Cell("B8"), "s:[9701, 0] Демо-эмитент \"Север\"");
  EXPECT_EQ(dump.Cell("B9"), "s:ООО \"Северный путь\"");
  // The client's latest visit is written as a date cell. Its 23:59:59 on the last day falls inside
  // the period only because the last day is taken whole.
  EXPECT_EQ(dump.Cell("D9"), "d:2025-03-31T23:59:59");
  EXPECT_EQ(dump.Cell("E9"), "n:4");
  EXPECT_EQ(dump.Cell("B10"), "s:" + rstrTotalByEmitent);
  // The issuer has one client, so its group total equals that client's 4 visits.
  EXPECT_EQ(dump.Cell("E10"), "n:4");
  EXPECT_EQ(dump.Cell("B11"), "s:[9702, 0] Демо-эмитент \"Юг\"");
  EXPECT_EQ(dump.Cell("B12"), "s:АО \"Южный транзит\"");
  EXPECT_EQ(dump.Cell("D12"), "d:2025-03-15T08:30:00");
  // The same issuer number with filial 1 forms a group of its own, after the filial 0 group.
  EXPECT_EQ(dump.Cell("B14"), "s:[9702, 1] Демо-эмитент \"Юг\", филиал 1");
  EXPECT_EQ(dump.Cell("B15"), "s:Ωmega «Юг»");
  EXPECT_EQ(dump.Cell("E15"), "n:1");
  EXPECT_EQ(dump.Cell("B18"), "s:" + rstrTotalByReport);
  // The report total adds up every group total: 4 for the north issuer plus the two south groups.
  EXPECT_EQ(dump.Cell("E18"), "n:6");
  // The print area is moved to end at the last written row, through column F.
  EXPECT_EQ(dump.printArea, "$A$1:$F$21");
}

// This report runs over the operator login rather than the administrator.
TEST_F(ReportsTest, ClientsPerIssuerCountEachClientOnceAndTotalThem) {
  auto session = Open(WebLogin::Operator);
  TEXLJVRCountClientsWorkInWeb report(nullptr, Schema(), session.get());
  March(report);
  const WorkbookDump dump = Build(report);

  EXPECT_EQ(dump.sheets, std::vector<std::string>{"JVRCountVisitByEmitent"});
  EXPECT_EQ(dump.Cell("A2"), "s:" + rstrCountClientsWorkInWeb);
  EXPECT_EQ(dump.Cell("A7"), "s:" + rstrEmitent);
  EXPECT_EQ(dump.Cell("D7"), "s:" + rstrCountClients);
  EXPECT_EQ(dump.Cell("A8"), "s:Демо-эмитент \"Север\"");
  // The count is of distinct clients, not of visits. The north issuer's single client counts 1,
  // although it has 4 visits in the month.
  EXPECT_EQ(dump.Cell("D8"), "n:1");
  EXPECT_EQ(dump.Cell("A9"), "s:Демо-эмитент \"Юг\"");
  EXPECT_EQ(dump.Cell("A10"), "s:Демо-эмитент \"Юг\", филиал 1");
  EXPECT_EQ(dump.Cell("A12"), "s:" + rstrTotalByReport);
  // The summary adds the client counts of the three issuer rows (8, 9, 10).
  EXPECT_EQ(dump.Cell("D12"), "n:3");
}

TEST_F(ReportsTest, ThePeriodTakesItsFirstMomentAndTheWholeOfItsLastDay) {
  auto session = Open(WebLogin::Admin);
  // Traced on the north client's visits. With begin and end both at the first day's midnight, that
  // day's visit is still counted (1). Beginning one second after midnight drops the visit made
  // exactly at midnight, and ending at 23:59:59 of the last day keeps the other 3. Running from
  // the last day to the next day's midnight counts the visits of both days (2).
  struct Case {
    QDateTime begin, end;
    std::string visits;  // of the north client
  } cases[] = {{At(2025, 3, 1), At(2025, 3, 1), "n:1"},
               {At(2025, 3, 1, 0, 0, 1), At(2025, 3, 31, 23, 59, 59), "n:3"},
               {At(2025, 3, 31), At(2025, 4, 1), "n:2"}};
  for (const Case& c : cases) {
    // A new report per case, so no period or file of an earlier case carries over.
    TEXLJVRClientVisitsReport report(nullptr, Schema(), session.get());
    report.SetBeginDate(c.begin);
    report.SetEndDate(c.end);
    const WorkbookDump dump = Build(report);
    EXPECT_EQ(dump.Cell("B9"), "s:ООО \"Северный путь\"");
    // The begin moment is streamed so a failure names its case.
    EXPECT_EQ(dump.Cell("E9"), c.visits) << c.begin.toString().toStdString();
  }
}

TEST_F(ReportsTest, LoginsShowYesAndNoAndFilterOnTheClientState) {
  auto session = Open(WebLogin::Admin);
  struct Case {
    // This is the value passed to SetStateFilter. The expected logins are those of the seeded
    // clients with that state.
    int state;
    std::vector<std::string> logins;
  } cases[] = {{4, {"s:north", "s:petrov"}}, {2, {"s:omega"}}};
  for (const Case& c : cases) {
    // The false argument picks the ungrouped layout, whose sheet is JVRLoginsSimple.
    TEXLJVRLoginClients report(nullptr, false, Schema(), session.get());
    report.SetStateFilter(c.state);
    const WorkbookDump dump = Build(report);
    EXPECT_EQ(dump.sheets, std::vector<std::string>{"JVRLoginsSimple"});
    std::vector<std::string> logins;
    // Data rows start under the header on row 4. The scan stops at the first row whose B cell is
    // empty, so it collects only consecutive login rows.
    for (int row = 5; !dump.Cell("B" + std::to_string(row)).empty(); ++row) {
      logins.push_back(dump.Cell("B" + std::to_string(row)));
    }
    EXPECT_EQ(logins, c.logins) << c.state;
  }
  // Without SetStateFilter, the report lists clients of every state.
  TEXLJVRLoginClients all(nullptr, false, Schema(), session.get());
  const WorkbookDump dump = Build(all);
  // The logins report takes no dates, so the period line stays empty.
  EXPECT_EQ(dump.Cell("A3"), "");  // no period
  EXPECT_EQ(dump.Cell("A4"), "s:" + rstrNameOfClient);
  EXPECT_EQ(dump.Cell("E4"), "s:" + rstrIsActive);
  EXPECT_EQ(dump.Cell("F4"), "s:" + rstrAccess);
  const auto omega = dump.Find("s:omega");
  ASSERT_EQ(omega.size(), 1u);
  // Find answers refs such as "B7". Dropping the first character leaves the row number, which
  // holds because column B is a single letter.
  const std::string row = omega[0].substr(1);
  EXPECT_EQ(dump.Cell("A" + row), "s:Ωmega «Юг»");
  // The active flag is written as the words "Да"/"Нет" rather than as a number.
  EXPECT_EQ(dump.Cell("E" + row), "s:Нет");
  EXPECT_EQ(dump.Cell("F" + row), "s:только к своим картам и всем счетам клиента");
  const std::string north = dump.Find("s:north").at(0).substr(1);
  EXPECT_EQ(dump.Cell("E" + north), "s:Да");
  const std::string petrov = dump.Find("s:petrov").at(0).substr(1);
  EXPECT_EQ(dump.Cell("C" + petrov), "s:Водитель Петров");
}

// The true argument picks the grouped layout. Each client gets a header row in column A, and its
// logins follow on rows that leave A empty.
TEST_F(ReportsTest, GroupedLoginsHaveAHeaderPerClient) {
  auto session = Open(WebLogin::Admin);
  TEXLJVRLoginClients report(nullptr, true, Schema(), session.get());
  report.SetStateFilter(4);
  const WorkbookDump dump = Build(report);
  EXPECT_EQ(dump.sheets, std::vector<std::string>{"JVRLogins"});
  EXPECT_EQ(dump.Cell("A5"), "s:ООО \"Северный путь\"");
  EXPECT_EQ(dump.Cell("B6"), "s:north");
  EXPECT_EQ(dump.Cell("B7"), "s:petrov");
  EXPECT_EQ(dump.Cell("A7"), "");
  // The header merges stay. The client header merges across A:G on row 5, and the detail band's
  // C:D and F:G merges repeat on each login row (6, 7).
  EXPECT_EQ(dump.merged, (std::vector<std::string>{"A2:G2", "A3:G3", "A5:G5", "C4:D4", "C6:D6", "C7:D7", "F4:G4",
                                                   "F6:G6", "F7:G7"}));
}

TEST_F(ReportsTest, ARegionalAdministratorSeesOnlyHisIssuersInEveryReport) {
  // Manager 9701 is the north regional administrator, limited to emitent 9701.
  auto north = OpenManager(9701);
  TEXLJVRClientVisitsReport visits(nullptr, Schema(), north.get());
  March(visits);
  WorkbookDump dump = Build(visits);
  // Only the north issuer's group is written, so rstrEmitent appears only in the column header and
  // in one group header.
  EXPECT_EQ(dump.Find("s:" + rstrEmitent), (std::vector<std::string>{"A7", "A8"}));
  // With one group, the report total on row 12 counts just the north issuer's 4 visits.
  EXPECT_EQ(dump.Cell("E12"), "n:4");

  auto south = OpenManager(9702);
  TEXLJVRCountClientsWorkInWeb clients(nullptr, Schema(), south.get());
  March(clients);
  dump = Build(clients);
  EXPECT_EQ(dump.Cell("A8"), "s:Демо-эмитент \"Юг\"");
  EXPECT_EQ(dump.Cell("A9"), "s:Демо-эмитент \"Юг\", филиал 1");
  // The south manager's total covers only the two south issuer rows.
  EXPECT_EQ(dump.Cell("D11"), "n:2");

  TEXLJVRLoginClients logins(nullptr, false, Schema(), north.get());
  dump = Build(logins);
  std::vector<std::string> names;
  for (int row = 5; !dump.Cell("B" + std::to_string(row)).empty(); ++row)
    names.push_back(dump.Cell("B" + std::to_string(row)));
  // Sorted, because only which logins appear is checked here, not their order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"s:ivanov", "s:north", "s:petrov"}));
}

// Each report's workbook carries its own title and the moment it was written, not the template's;
// its caption wraps (the title row of the issuers' report is two lines tall) and no placeholder
// of the template is left in any of its parts.
TEST_F(ReportsTest, EveryWorkbookIsTitledWithItsCaptionAndDatedWhenWritten) {
  auto session = Open(WebLogin::Admin);
  TEXLJVRClientVisitsReport visits(nullptr, Schema(), session.get());
  TEXLJVRCountClientsWorkInWeb clients(nullptr, Schema(), session.get());
  TEXLJVRLoginClients logins(nullptr, true, Schema(), session.get());
  // The expected core property dates are the fixture moment converted to UTC, the form in which
  // the dump reports them.
  const std::string written = At(2025, 4, 2, 9, 8, 7).toUTC().toString("yyyy-MM-ddTHH:mm:ss").toStdString();
  // All three reports go through the base class. The period is set on each, including the logins
  // report.
  for (TEXLJVRBaseReport* report : std::initializer_list<TEXLJVRBaseReport*>{&visits, &clients, &logins}) {
    March(*report);
    const WorkbookDump dump = Build(*report);
    const std::string caption = report->Caption().toStdString();
    EXPECT_EQ(dump.title, caption);
    EXPECT_EQ(dump.created, written) << caption;
    EXPECT_EQ(dump.modified, written) << caption;
    EXPECT_EQ(dump.Cell("A2"), "s:" + caption);
    // The caption cell appears exactly once among the wrapped cells.
    EXPECT_EQ(std::count(dump.wrapped.begin(), dump.wrapped.end(), "A2"), 1) << caption;
    // No part of the written package may still hold "{{", the opening of a template placeholder.
    for (const xlsx::Part& part : xlsx::ReadPackage(report->ReportFile())) {
      EXPECT_EQ(part.data.find("{{"), std::string::npos) << caption << ": " << part.name;
    }
  }
}

// With no portal name, or an empty one, the top line is empty rather than a pair of quotes.
TEST_F(ReportsTest, NoCompanyNamePrintsNothingAtTheTop) {
  auto session = Open(WebLogin::Admin);
  // These are the two ways the name can be missing: an empty value, and no parameter row at all.
  // Each runs before a new report is built.
  for (const char* change : {"UPDATE jvr_exchange_params SET param_val = '' WHERE param_name = 'EMT_NAME'",
                             "DELETE FROM jvr_exchange_params WHERE param_name = 'EMT_NAME'"}) {
    // The change runs under the schema owner's login. The fixture records the owner's name from
    // before the test in ownerName_.
    OwnerExecute(change);
    TEXLJVRClientVisitsReport report(nullptr, Schema(), session.get());
    March(report);
    const WorkbookDump dump = Build(report);
    // The title stays in A2, so a missing name empties row 1 without shifting the rows below it.
    EXPECT_EQ(dump.Cell("A1"), "") << change;
    EXPECT_EQ(dump.Cell("A2"), "s:" + rstrCountVisits) << change;
  }
}

TEST_F(ReportsTest, NoRowsWritesNoFile) {
  auto session = Open(WebLogin::Admin);
  TEXLJVRClientVisitsReport report(nullptr, Schema(), session.get());
  // There are no visits in this period, so the report has no rows.
  report.SetBeginDate(At(2001, 1, 1));
  report.SetEndDate(At(2001, 1, 31));
  // BuildReport is called directly, because Build would flag NoData as a failure.
  report.BuildReport();
  EXPECT_TRUE(report.NoData());
  EXPECT_TRUE(report.ReportFile().empty());
  EXPECT_TRUE(desktop_->paths.empty());
  // FolderEntries answers an empty list both for an empty folder and for one that was never made.
  EXPECT_EQ(FolderEntries(ReportsFolder()), std::vector<std::string>{});
}

// The administration logins read the report sources; the services' login is refused them (42501)
// and a report over its session stops with that error, leaving no file.
TEST_F(ReportsTest, OnlyTheAdministrationLoginsReachTheReportSources) {
  // These are the report sources: the two visit functions, the owner-parameter lookup and the
  // logins view.
  const char* sources[] = {
      "select count(*) from jvr_utils__get_count_web_clients_visits(localtimestamp(0), localtimestamp(0))",
      "select count(*) from jvr_utils__get_count_visits_by_emitent(localtimestamp(0), localtimestamp(0))",
      "select jvr_utils__get_emitent_value('EMT_NAME')", "select count(*) from v_jvr_logins"};
  // Every administration login must read all four sources. The state stays "" when no DbError is
  // thrown.
  for (const WebLogin login : {WebLogin::Admin, WebLogin::Operator, WebLogin::Manager}) {
    auto session = Open(login);
    for (const char* source : sources) {
      std::string state;
      try {
        (void)session->Execute(source);
      } catch (const db::DbError& e) {
        // sqlState gives the SQLSTATE code of the failed statement. 42501 is the standard code for
        // insufficient privilege.
        state = e.sqlState();
      }
      EXPECT_EQ(state, "") << source;
    }
  }
  auto services = Open(WebLogin::Exchange);
  // Only the first three sources are checked against the services' login.
  for (const char* source : {sources[0], sources[1], sources[2]}) {
    std::string state;
    try {
      (void)services->Execute(source);
    } catch (const db::DbError& e) {
      state = e.sqlState();
    }
    EXPECT_EQ(state, "42501") << source;
  }
  TEXLJVRClientVisitsReport report(nullptr, Schema(), services.get());
  March(report);
  // BuildReport lets the database error propagate instead of answering NoData.
  EXPECT_THROW(report.BuildReport(), db::DbError);
  // The failed build leaves no partial file in the reports folder.
  EXPECT_EQ(FolderEntries(ReportsFolder()), std::vector<std::string>{});
}

TEST_F(ReportsTest, TheOwnerValueAnswersTheOwnersParametersAlone) {
  // The upsert makes the insert succeed whether or not the parameter row is already there.
  OwnerExecute(
      "INSERT INTO jvr_exchange_params (param_name, param_val) VALUES ('MAIL_PASSWORD_TEST', 'secret') "
      "ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val");
  auto session = OpenManager(9702);
  TEXLJVRLoginClients report(nullptr, false, Schema(), session.get());
  EXPECT_EQ(report.GetEmitentValue("EMT_NAME"), "Портал «Демо»");
  // A parameter that is present in the table but is not the owner's own comes back empty, just as
  // a missing one does.
  EXPECT_EQ(report.GetEmitentValue("MAIL_PASSWORD_TEST"), "");
  EXPECT_EQ(report.GetEmitentValue("EMT_NOTHING"), "");
  // The earlier checks are EXPECTs, so this removal of the added row still runs after a failure.
  OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = 'MAIL_PASSWORD_TEST'");
}

TEST_F(ReportsTest, SetSchemaNameReplacesThePartBeforeTheFirstDotOrNamesTheNameWithoutOne) {
  // The empty part before the first dot is replaced by the schema.
  EXPECT_EQ(TEXLJVRBaseReport::SetSchemaName(".JVR_UTILS.GET_X", "jvr"), "jvr.JVR_UTILS.GET_X");
  // Only the first segment is replaced; whatever follows the first dot is kept.
  EXPECT_EQ(TEXLJVRBaseReport::SetSchemaName("OLD.JVR_UTILS", "jvr"), "jvr.JVR_UTILS");
  try {
    (void)TEXLJVRBaseReport::SetSchemaName("JVR_UTILS", "jvr");
    FAIL();
  } catch (const std::exception& e) {
    // A name without any dot is refused with this exact message.
    EXPECT_EQ(std::string(e.what()), "TEXLJVRBaseReport.SetSchemaName: Symbol \".\" is not found in \"JVR_UTILS\"");
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
