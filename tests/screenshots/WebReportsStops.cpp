// JVRAdmin's Excel reports: the report chooser (on the visits and on the logins), the list of
// reports without rows, and the three workbooks built over the web demo data, left as
// JVRAdmin/reports/<sheet>.xlsx and linked from the index.
#include <QListWidget>
#include <cstdlib>
#include <filesystem>

#include "ComUnits/forms/FormFactory.h"
#include "admin/web/reports/EXLJVRReports.h"
#include "admin/web/reports/ReportTexts.h"
#include "admin/web/reports/TfmJVRReportWithoutData.h"
#include "admin/web/reports/TfmJVRWebReports.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

std::unique_ptr<db::Session> DemoSession() {
  auto owner = std::make_unique<db::Session>(test::TestConnectParams(test::Side::Web));
  owner->Connect();
  owner->ExecuteScript(test::ReadFile(JVR_SOURCE_DIR "/db/web/seed/010_webadmin_demo.sql"));
  auto session = std::make_unique<db::Session>(test::TestConnectParams(test::WebLogin::Admin));
  session->Connect();
  return session;
}

QString Schema() { return QString::fromStdString(test::TestConnectParams(test::Side::Web).schema); }

const AddStop webReports("webReports", [](Shooter& s) {
  const auto session = DemoSession();
  auto form = comunits::MakeForm<webadmin::TfmJVRWebReports>(nullptr, Schema(), session.get());
  form->RepItemBox->item(0)->setCheckState(Qt::Checked);
  form->RepItemBox->item(2)->setCheckState(Qt::Checked);
  s.Shoot(*form, kProgram, "fmJVRWebReports", "TfmJVRWebReports, client visits");
  form->RepItemBox->setCurrentRow(2);
  s.Shoot(*form, kProgram, "fmJVRWebReports_logins", "TfmJVRWebReports, logins");

  auto noData = comunits::MakeForm<webadmin::TfmJVRReportWithoutData>(
      nullptr, QStringList{webadmin::NoDataLine(form->RepItemBox->item(0)->text()),
                           webadmin::NoDataLine(form->RepItemBox->item(1)->text())});
  s.Shoot(*noData, kProgram, "fmJVRReportWithoutData", "TfmJVRReportWithoutData");
});

// The workbooks are written where the program writes them (a folder of the tour's own) and copied
// into the tour's folder under their sheet's name.
const AddStop webReportWorkbooks("webReportWorkbooks", [](Shooter& s) {
  const auto session = DemoSession();
  test::TempDir config("jvr-tour-reports");
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = before ? before : "";
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  test::DesktopOpened desktop;
  const QDateTime now = QDateTime::currentDateTime();
  webadmin::TEXLJVRClientVisitsReport visits(nullptr, Schema(), session.get());
  webadmin::TEXLJVRCountClientsWorkInWeb clients(nullptr, Schema(), session.get());
  for (webadmin::TEXLJVRBaseReport* report : std::initializer_list<webadmin::TEXLJVRBaseReport*>{&visits, &clients}) {
    report->SetBeginDate(QDateTime(now.date().addDays(-7), QTime(0, 0)));
    report->SetEndDate(now);
  }
  webadmin::TEXLJVRLoginClients logins(nullptr, true, Schema(), session.get());
  const std::filesystem::path folder = std::filesystem::path(s.out()) / kProgram / "reports";
  std::filesystem::create_directories(folder);
  for (webadmin::TEXLJVRBaseReport* report :
       std::initializer_list<webadmin::TEXLJVRBaseReport*>{&visits, &clients, &logins}) {
    report->BuildReport();
    if (report->NoData())
      throw std::runtime_error("the demo data gave the report " + report->Layout().sheet + " no rows");
    const std::string name = report->Layout().sheet + ".xlsx";
    std::filesystem::copy_file(report->ReportFile(), folder / name, std::filesystem::copy_options::overwrite_existing);
    // The program's reports are its user's alone; the tour's copies are for everyone to open.
    std::filesystem::permissions(folder / name,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    s.LinkFile(kProgram, std::string(kProgram) + "/reports/" + name, report->Caption().toStdString());
  }
  if (before) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
});

}  // namespace
}  // namespace jvr::tour
