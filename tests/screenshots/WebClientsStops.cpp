// JVRAdmin's client card, group edit, subscription dialog and login dialogs over the demo clients of
// the private web database.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/clients/TfmEditClientGroup.h"
#include "admin/web/clients/TfmLoginAdd.h"
#include "admin/web/clients/TfmLoginPassEdit.h"
#include "admin/web/clients/TfmNewDescribe.h"
#include "admin/web/clients/TfrmClientEdit.h"
#include "admin/web/clients/TfrmLoginEdit.h"
#include "platform/db/Session.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

// Opens a data set on `session` over `sql` and returns it already open, so the caller can load the
// form from its current row. The WBC_NAME field is registered as decoded before Open, because the
// fields are taken when the set opens.
std::unique_ptr<data::DataSet> Rows(db::Session& session, const char* sql) {
  auto rows = std::make_unique<data::DataSet>();
  rows->SetSession(&session);
  rows->SetSql(sql);
  rows->AddDecodedField("WBC_NAME");
  rows->Open();
  return rows;
}

// One stop that shoots every client window of JVRAdmin. The windows are built one after another
// inside separate blocks, so each form is destroyed before the next one is made.
const AddStop webClients("webClients", [](Shooter& s) {
  // The demo data (loading it again adds nothing), read as the administration login.
  test::OpenTestSession(test::Side::Web)
      ->ExecuteScript(test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/010_webadmin_demo.sql")));
  // The forms read through this admin session. The session that ran the seed script is only a
  // temporary.
  db::Session session(test::TestConnectParams(test::WebLogin::Admin));
  session.Connect();
  const QString schema = QString::fromStdString(test::TestDatabase(test::Side::Web).schema);
  {
    // Demo client 970001 is the card's first row. The picture's caption says it is a client whose
    // description runs over two lines.
    auto clients = Rows(session, "select * from v_jvr_web_clients where wbc_id = 970001");
    auto card = comunits::MakeForm<webadmin::TfrmClientEdit>(nullptr, schema, &session);
    card->LoadRow(*clients, {1, 1, 1, 1, 1, 1});
    s.Shoot(*card, kProgram, "frmClientEdit", "TfrmClientEdit: клиент с описанием в две строки");
    // The same card is loaded again from client 970003, over the first one. Only the second flag
    // differs from the first load, and the caption says this is a TQN client without an e-mail.
    auto tqn = Rows(session, "select * from v_jvr_web_clients where wbc_id = 970003");
    card->LoadRow(*tqn, {1, 0, 1, 1, 1, 1});
    s.Shoot(*card, kProgram, "frmClientEdit_tqn", "TfrmClientEdit: клиент TQN без e-mail");
  }
  {
    // The group edit is shot with its state box ticked, the fourth state chosen and the two check
    // boxes set in opposite ways.
    auto group = comunits::MakeForm<webadmin::TfmEditClientGroup>(nullptr);
    group->chkState->setChecked(true);
    group->cbState->setCurrentIndex(3);
    group->chkDRRequest->setCheckState(Qt::Checked);
    group->chkTestClient->setCheckState(Qt::Unchecked);
    s.Shoot(*group, kProgram, "fmEditClientGroup", "TfmEditClientGroup: состояние и заявки на ОП");
  }
  {
    // The date is fixed, so the picture is the same on every run.
    auto describe =
        comunits::MakeForm<webadmin::TfmNewDescribe>(nullptr, QDateTime(QDate(2026, 3, 15), QTime(12, 0, 0)));
    s.Shoot(*describe, kProgram, "fmNewDescribe", "TfmNewDescribe: новая подписка");
    // The form is switched to editing before the values are set, so the second shot shows an
    // existing subscription with a two-line comment.
    describe->SetEditing(true);
    describe->SetValues(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "Продление до конца года\nпо договору");
    s.Shoot(*describe, kProgram, "fmNewDescribe_edit", "TfmNewDescribe: изменение подписки");
  }
  {
    // The columns are renamed to id and wbl_login for the edit form. Only logins with a card
    // holder are kept, and ordering by wbl_id makes the same row come first on every run.
    auto logins = Rows(session,
                       "select wbl_id as id, wbl_login_md5 as wbl_login, email, wbl_is_active, wbl_is_journalising, "
                       "stateholder, card_holder_id from v_jvr_web_client_logins where wbc_id = 970001 "
                       "and card_holder_id is not null order by wbl_id");
    auto edit = comunits::MakeForm<webadmin::TfrmLoginEdit>(nullptr, schema, &session);
    edit->LoadRow(*logins);
    s.Shoot(*edit, kProgram, "frmLoginEdit", "TfrmLoginEdit: логин держателя карты");
  }
  {
    auto add =
        comunits::MakeForm<webadmin::TfmLoginAdd>(nullptr, schema, &session, 970001, webadmin::LoginPasswords{}, true);
    // The holder list is filled before index 0 of cbHolder is chosen. Without it the combo box
    // would be empty.
    add->LoadHolders();
    // The second login type is clicked as an operator would. Password and confirmation are given
    // the same text.
    add->rgLoginType->Item(1)->click();
    add->cbHolder->setCurrentIndex(0);
    add->edLogin->setText("smirnov");
    add->edPassword->setText("Secret-1");
    add->edConfirm->setText("Secret-1");
    add->cbAccess->setCurrentIndex(1);
    add->edEmail->setText("smirnov@demo.invalid");
    s.Shoot(*add, kProgram, "fmLoginAdd", "TfmLoginAdd: логин держателя карты");
  }
  {
    // A password dialog for login "north-way" of client 970001, shot untouched.
    auto pass =
        comunits::MakeForm<webadmin::TfmLoginPassEdit>(nullptr, 970001, "north-way", webadmin::LoginPasswords{}, true);
    s.Shoot(*pass, kProgram, "fmLoginPassEdit", "TfmLoginPassEdit");
  }
});

}  // namespace
}  // namespace jvr::tour
