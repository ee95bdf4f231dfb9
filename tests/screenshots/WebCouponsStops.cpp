// JVRAdmin's coupon archiving over the demo archive sessions of the private web database, and the
// questions and warnings it asks and gives.
#include <QDateEdit>
#include <QPushButton>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/coupons/CouponRules.h"
#include "admin/web/coupons/TfrmCouponsArchive.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

const AddStop webCoupons("webCoupons", [](Shooter& s) {
  test::OpenTestSession(test::Side::Web)
      ->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/030_bonus_coupons_demo.sql")));
  db::ConnectParams params = test::TestConnectParams(test::WebLogin::Admin);
  params.applicationName = kProgram;
  db::Session session(params);
  session.Connect();
  const QString schema = QString::fromStdString(test::TestDatabase(test::Side::Web).schema);
  auto form = comunits::MakeForm<webadmin::TfrmCouponsArchive>(nullptr, schema, &session);
  form->FormShow();
  s.Shoot(*form, kProgram, "frmCouponsArchive", "TfrmCouponsArchive");
  // Its boxes, as they show over the window (which of them a click gives depends on the database).
  const struct {
    const char* name;
    std::string text;
    int kind;
    comunits::MsgDlgButtons buttons;
  } boxes[] = {
      {"frmCouponsArchive_sessions", webadmin::ActiveSessionsMessage(schema.toStdString()), comunits::mtWarning,
       comunits::kMbOK},
      {"frmCouponsArchive_future", webadmin::vrstrSelectDateWarning, comunits::mtWarning, comunits::kMbOK},
      {"frmCouponsArchive_continue", webadmin::vrstrLastSessionErrorCont, comunits::mtWarning, comunits::kMbOKCancel},
      {"frmCouponsArchive_close", webadmin::vrstrLastSessionErrorExit, comunits::mtWarning, comunits::kMbOKCancel},
      {"frmCouponsArchive_complete", webadmin::vrstrArchiveComplete, comunits::mtInformation, comunits::kMbOK},
  };
  for (const auto& box : boxes) {
    ShootModal(s, kProgram, {box.name}, comunits::mrOk,
               [&] { (void)comunits::MessageDlgLang(box.text, box.kind, box.buttons, 0, form.get()); });
  }
});

}  // namespace
}  // namespace jvr::tour
