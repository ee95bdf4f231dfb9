// JVRAdmin's requests viewer over the web demo requests: every kind and state of the first demo
// emitent, then only the refused ones; both again in English.
#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/requests/TfmDRRequest.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

// Every request of the first demo emitent, then only the refused ones, shot as `name` and
// `name`_refused.
void ShootRequests(Shooter& s, const std::string& name, const std::string& caption, const std::string& refused) {
  db::Session session(test::TestConnectParams(test::WebLogin::Admin));
  session.Connect();
  const QString schema = QString::fromStdString(test::TestConnectParams(test::Side::Web).schema);
  auto form = comunits::MakeForm<webadmin::TfmDRRequest>(nullptr, schema, &session, 25, 9701);
  form->show();
  form->OraQuery1->First();
  s.Shoot(*form, kProgram, name, caption);
  form->SetFilterChoices({3, 2, 3});
  form->ApplyFilter();
  s.Shoot(*form, kProgram, name + "_refused", refused);
}

const AddStop webRequests("webRequests", [](Shooter& s) {
  {
    db::Session owner(test::TestConnectParams(test::Side::Web));
    owner.Connect();
    for (const char* seed : {"010_webadmin_demo.sql", "020_webadmin_windows_demo.sql"})
      owner.ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/") + seed));
  }
  ShootRequests(s, "fmDRRequest", "TfmDRRequest: все заявки эмитента", "TfmDRRequest: отклоненные заявки");
});

// The same in English, over the language file beside the built program.
const AddStop webRequestsEnglish("webRequestsEnglish", [](Shooter& s) {
  InEnglish(&webadmin::InstallWebAdminVocabulary, "JVRAdmin", JVR_WEBADMIN_DIR, [&] {
    ShootRequests(s, "fmDRRequest_english", "TfmDRRequest in English (JVRAdmin_English.ini)",
                  "TfmDRRequest in English: the refused requests");
  });
});

}  // namespace
}  // namespace jvr::tour
