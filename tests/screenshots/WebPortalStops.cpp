// The portal settings in JVRAdmin: every page, the feedback type dialog and the messages of OK and
// of the feedback types.
#include <QLineEdit>
#include <QListWidget>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/portal/TfmSettings.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

webadmin::PortalValues DemoValues() {
  webadmin::PortalValues values;
  for (const webadmin::PortalParamDef& def : webadmin::PortalParams()) {
    values[std::string(def.key)] = webadmin::PortalShownValue(def, "");
  }
  const std::pair<const char*, const char*> shown[] = {
      {"EMT_NAME", "ООО «Топливные карты»"},
      {"EMT_CONTACTS", "Москва, ул. Заправочная, 1\n+7 495 000-00-00"},
      {"APP_TITLE", "Личный кабинет клиента"},
      {"CAN_DR_ON_WEB", "1"},
      {"CAN_DD_ON_WEB", "1"},
      {"SHOW_REPORT_NAME", "1"},
      {"CAN_SEND_YD_IMM", "1"},
      {"TYPE_BLOCK_DESCRIBE", "0"},
      {"USE_FEEDBACK", "1"},
      {"FB_SMTP_SERVER", "smtp.example.ru"},
      {"FB_SMTP_PORT", "587"},
      {"FB_USE_AUTH", "1"},
      {"FB_SMTP_LOGIN", "portal"},
      {"FB_SMTP_USE_SSL", "1"},
      {"FB_SENDER_EMAIL", "portal@example.ru"},
      {"FB_SENDER_NAME", "Портал"},
      {"FB_RECEIVER_EMAIL", "admin@example.ru"},
      {"USE_PASS_RECOVERY", "1"},
      {"PR_SMTP_SERVER", "smtp.example.ru"},
      {"PR_SMTP_PORT", "587"},
      {"PR_SENDER_EMAIL", "noreply@example.ru"},
      {"PR_ORG_SENDER", "ООО «Топливные карты»"},
      {"USE_BLOCK_WARNING", "1"},
      {"ADV_PASS_SECUR", "1"},
      {"PSW_NUMBERS_REQ", "1"},
      {"PSW_MIN_LENGTH", "8"},
  };
  for (const auto& [key, value] : shown) values[key] = value;
  return values;
}

const AddStop webPortalSettings("webPortalSettings", [](Shooter& s) {
  db::Session session(test::TestConnectParams(test::WebLogin::Admin));
  session.Connect();
  auto form = comunits::MakeForm<webadmin::TfmSettings>(nullptr, &session, 25);
  form->SetValues(DemoValues());
  // The administrator reads none of the portal's passwords: the feedback one is stored, the
  // recovery one is not.
  form->SetSecretsReadable(false, [](const std::string& key) { return key == "FB_SMTP_PASSWORD"; });
  const std::pair<int, const char*> pages[] = {{webadmin::TfmSettings::kGeneral, "fmSettings_1_general"},
                                               {webadmin::TfmSettings::kFeedback, "fmSettings_2_feedback"},
                                               {webadmin::TfmSettings::kRecovery, "fmSettings_3_recovery"},
                                               {webadmin::TfmSettings::kSecurity, "fmSettings_4_security"}};
  for (const auto& [page, name] : pages) {
    form->ShowPage(page);
    s.Shoot(*form, kProgram, name, "TfmSettings");
  }
  // The feedback type dialog, answered Cancel (nothing is stored).
  ShootModal(s, kProgram, {"fmSettings_EditString"}, comunits::mrCancel, [&] { form->AddFeedbackType(); });
  // OK with the feedback server blank.
  form->findChild<QLineEdit*>("edtSMTPServer")->clear();
  ShootModal(s, kProgram, {"fmSettings_MandatoryField"}, comunits::mrOk, [&] { (void)form->CheckMandatory(); });
  // The question before a changed template gives way to another language.
  form->findChild<QLineEdit*>("edTemplateHeader")->setText("Обращение № %1$s");
  ShootModal(s, kProgram, {"fmSettings_TemplateChanged"}, comunits::mrNo, [&] { form->ChooseFeedbackLanguage(0); });
});

}  // namespace
}  // namespace jvr::tour
