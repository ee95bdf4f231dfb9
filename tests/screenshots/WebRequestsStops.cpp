// JVRAdmin's requests viewer over the web demo requests: every kind and state of the first demo
// emitent, then only the refused ones.
#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/requests/TfmDRRequest.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

const AddStop webRequests("webRequests", [](Shooter& s) {
  {
    db::Session owner(test::TestConnectParams(test::Side::Web));
    owner.Connect();
    for (const char* seed : {"010_webadmin_demo.sql", "020_webadmin_windows_demo.sql"})
      owner.ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/") + seed));
  }
  db::Session session(test::TestConnectParams(test::WebLogin::Admin));
  session.Connect();
  const QString schema = QString::fromStdString(test::TestConnectParams(test::Side::Web).schema);
  auto form = comunits::MakeForm<webadmin::TfmDRRequest>(nullptr, schema, &session, 25, 9701);
  form->resize(1600, 620);
  form->show();
  form->OraQuery1->First();
  s.Shoot(*form, kProgram, "fmDRRequest", "TfmDRRequest: все заявки эмитента");
  form->SetFilterChoices({3, 2, 3});
  form->ApplyFilter();
  s.Shoot(*form, kProgram, "fmDRRequest_refused", "TfmDRRequest: отклоненные заявки");
});

}  // namespace
}  // namespace jvr::tour
