// JVRAdmin's events journal and feedback messages over the web demo events and messages.
#include <QComboBox>
#include <QDateTime>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/journal/JournalQueries.h"
#include "admin/web/journal/TfmEventsJournal.h"
#include "admin/web/journal/TfrmFeedbackMessages.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

// Loads both web demo seeds as the owner, then over an administrator's session shoots two windows:
// the events journal for the current period with one event selected, and the feedback messages,
// first over all types and then filtered to one type.
constexpr const char* kProgram = "JVRAdmin";

const AddStop webJournal("webJournal", [](Shooter& s) {
  {
    // The owner's session lives only in this block, so it is closed before the administrator's
    // session connects.
    db::Session owner(test::TestConnectParams(test::Side::Web));
    owner.Connect();
    for (const char* seed : {"010_webadmin_demo.sql", "020_webadmin_windows_demo.sql"})
      owner.ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/") + seed));
  }
  db::Session session(test::TestConnectParams(test::WebLogin::Admin));
  session.Connect();
  const QString schema = QString::fromStdString(test::TestConnectParams(test::Side::Web).schema);
  {
    auto form = comunits::MakeForm<webadmin::TfmEventsJournal>(nullptr, schema, &session, 25);
    // The period is derived from the current time, so the rows shown depend on when the tour runs.
    const webadmin::JournalPeriod period = webadmin::EventsJournalPeriod(QDateTime::currentDateTime());
    form->SetPeriod(period.begin, period.end);
    form->show();
    (void)form->OraQuery1->Locate("JOURNAL_ID", {970001});
    s.Shoot(*form, kProgram, "fmEventsJournal", "TfmEventsJournal");
  }
  {
    auto form = comunits::MakeForm<webadmin::TfrmFeedbackMessages>(nullptr, schema, &session, 25);
    form->show();
    form->OraQuery1->Last();
    s.Shoot(*form, kProgram, "frmFeedbackMessages", "TfrmFeedbackMessages: все типы");
    // When no entry carries 9702, the filter stays as it was and the second shot repeats the
    // first.
    const int complaint = form->cbMessageTypes->findData(9702);
    if (complaint >= 0) form->cbMessageTypes->setCurrentIndex(complaint);
    s.Shoot(*form, kProgram, "frmFeedbackMessages_type", "TfrmFeedbackMessages: один тип");
  }
});

}  // namespace
}  // namespace jvr::tour
