// The requests window of JVRYDAdmin over the demo requests of the private YD database, its two
// dialogs and its questions; the window in English.
#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/requests/DRParams.h"
#include "admin/yd/requests/TfmDRRequest.h"
#include "admin/yd/requests/TfmDRSettings.h"
#include "admin/yd/requests/TfmSelectDRSettings.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRYDAdmin";

const AddStop requests("requests", [](Shooter& s) {
  // Sort orders the window saves go to a folder of the tour's own.
  QTemporaryDir config;
  // qgetenv gives a null array when the variable is unset, and the end of the stop uses that to
  // choose between unsetting it and restoring it.
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  // One session serves the seeds and every form of this stop, the English one included.
  auto session = test::OpenTestSession(test::Side::YD);
  // The demo data (each file may be loaded again).
  for (const char* seed : {"010_ydout_demo.sql", "020_ydout_params.sql", "030_ydadmin_demo.sql"})
    session->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/yd/seed/") + seed));
  const QString schema = QString::fromStdString(test::TestDatabase(test::Side::YD).schema);
  {
    auto form = comunits::MakeForm<ydadmin::TfmDRRequest>(nullptr, schema, session.get());
    // A 30-day period ending today, so that the demo requests fall inside it.
    form->SetPeriod(QDate::currentDate().addDays(-30), QDate::currentDate());
    form->show();
    // Each id that Locate finds gets its row checked; an id that is not found is skipped.
    for (int id : {5501, 5701}) {
      if (form->OraQuery1->Locate("REQUEST_ID", {id})) form->SetRCheck(form->OraQuery1);
    }
    // Moves back to the first row after the Locate calls, so the shot opens at the top of the
    // list.
    form->OraQuery1->First();
    s.Shoot(*form, kProgram, "fmDRRequest", "TfmDRRequest: все заявки, две выделены");
    // The confirm question is shot and answered with 2.
    ShootModal(s, kProgram, {"fmDRRequest_confirm"}, 2, [&] { form->acConfirm->trigger(); });
    form->SetFilterChoices({0, 2, 2, 0});
    form->ApplyFilter();
    s.Shoot(*form, kProgram, "fmDRRequest_filtered", "TfmDRRequest: полученные ОИ");
    // A second set of filter choices, applied before every check is cleared.
    form->SetFilterChoices({3, 2, 2, 3});
    form->ApplyFilter();
    // With nothing checked, Deny asks its question about the empty selection, which is answered
    // with 1.
    form->acUncheckAll->trigger();
    ShootModal(s, kProgram, {"fmDRRequest_noSelection"}, 1, [&] { form->acDeny->trigger(); });
    form->close();
  }
  // The window is built again inside InEnglish over the same session, so that only the language
  // differs.
  InEnglish(&ydadmin::InstallYDAdminVocabulary, "JVRYDAdmin", JVR_YDADMIN_DIR, [&] {
    auto form = comunits::MakeForm<ydadmin::TfmDRRequest>(nullptr, schema, session.get());
    form->SetPeriod(QDate::currentDate().addDays(-30), QDate::currentDate());
    form->show();
    form->OraQuery1->First();
    s.Shoot(*form, kProgram, "fmDRRequest_english", "TfmDRRequest in English (JVRYDAdmin_English.ini)");
    form->close();
  });
  {
    auto settings = comunits::MakeForm<ydadmin::TfmDRSettings>(nullptr, schema, session.get());
    settings->show();
    // The settings are set after show(), so the shot shows these values.
    settings->SetParams({30, 52.35, 1, 0, 14, 0});
    s.Shoot(*settings, kProgram, "fmDRSettings", "TfmDRSettings");
    settings->cbDRAutoConfirm->setChecked(true);
    s.Shoot(*settings, kProgram, "fmDRSettings_auto", "TfmDRSettings: прием ОИ автоматически");
  }
  {
    auto period = comunits::MakeForm<ydadmin::TfmSelectDRSettings>(nullptr, schema, session.get());
    period->show();
    const QDate today = QDate::currentDate();
    // The terms run from today to the day DayPlus gives 30 days later, with an amount of 1234.5.
    period->SetTerms({{today.year(), today.month(), today.day()},
                      ydadmin::DayPlus({today.year(), today.month(), today.day()}, 30),
                      1234.5});
    s.Shoot(*period, kProgram, "fmSelectDRSettings", "TfmSelectDRSettings");
  }
  // Puts back the value saved at the start, or removes the variable if it was unset.
  if (oldConfig.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }
});

}  // namespace
}  // namespace jvr::tour
