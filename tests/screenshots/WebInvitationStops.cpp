// JVRAdmin's invitation mail over the web demo data: the window with its default templates, the
// letters' preview and the dialog of changed passwords.
#include <QDialog>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "ComUnits/forms/FormFactory.h"
#include "admin/web/invitation/TfmMailEdit.h"
#include "admin/web/invitation/TfmPassEdit.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

// The first clients of the demo data that have logins, as the main window hands them over.
std::vector<webadmin::InvitationClient> DemoClients(db::Session& session) {
  std::vector<webadmin::InvitationClient> clients;
  const db::RowSet rows = session.Query(
      "SELECT c.wbc_id, c.wbc_name, c.wbc_email, c.wbc_petrol_id FROM v_jvr_web_clients c "
      "WHERE EXISTS (SELECT 1 FROM v_jvr_web_client_logins l WHERE l.wbc_id = c.wbc_id) ORDER BY c.wbc_id LIMIT 3");
  for (int i = 0; i < rows.RowCount(); ++i) {
    clients.push_back({rows[i]["WBC_ID"].AsString(), rows[i]["WBC_NAME"].AsString(), rows[i]["WBC_EMAIL"].AsString(),
                       rows[i]["WBC_PETROL_ID"].AsString()});
  }
  return clients;
}

const AddStop webInvitation("webInvitation", [](Shooter& s) {
  QTemporaryDir dir;
  // The demo data (the file may be loaded again).
  test::OpenTestSession(test::Side::Web)
      ->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/010_webadmin_demo.sql")));
  db::Session session(test::TestConnectParams(test::WebLogin::Admin));
  session.Connect();
  text::IniFile ini(dir.path().toStdString() + "/JVRAdmin.ini", 0600);
  ini.WriteString("Mail", "SMTPHost", "smtp.example.com");
  ini.WriteString("Mail", "MailSender", "invitations@example.com");
  auto form =
      comunits::MakeForm<webadmin::TfmMailEdit>(nullptr, QString::fromStdString(session.params().schema), &session, ini,
                                                webadmin::InvitationEmitent{"1", "0"}, DemoClients(session));
  s.Shoot(*form, kProgram, "fmMailEdit", "TfmMailEdit, the settings and templates");
  form->pcMain->setCurrentWidget(form->tsJournal);
  for (const char* line : {"Начинаем отправку. Пожалуйста ждите.", "ok: client@example.com [1, 0,1001] Demo client",
                           "Отправка завершена. Успешно отправлено: 1 Ошибок: 0"})
    form->mmLog->appendPlainText(line);
  s.Shoot(*form, kProgram, "fmMailEdit_journal", "TfmMailEdit, the send log");
  ShootModal(s, kProgram, {"frmPreviewMessage"}, QDialog::Accepted, [&] { form->Preview(); });

  // Every login of the clients, as the dialog lists those whose password was changed.
  std::vector<std::pair<std::string, std::string>> logins;
  for (const auto& row : form->Logins().Rows()) logins.emplace_back(row.lgn, row.pwd);
  auto passwords = comunits::MakeForm<webadmin::TfmPassEdit>(form.get(), logins);
  s.Shoot(*passwords, kProgram, "fmPassEdit", "TfmPassEdit");
});

}  // namespace
}  // namespace jvr::tour
