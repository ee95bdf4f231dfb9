/*
 * Provides the plain login window, built on TfmPlainConnect. FillConnectControls sets the
 * program's texts and the saved user and server. DoConnect turns away the regional administrators'
 * login, then connects through the shared LoginDialog and counts failures in the base class's
 * Retries and RetryFlag.
 */
#include "admin/web/login/TfmNormalConnect.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/login/LoginRules.h"
#include "platform/db/DbError.h"

namespace jvr::webadmin {

using comunits::Q;

TfmNormalConnect::TfmNormalConnect(TdmMain& dm, QWidget* parent) : TfmPlainConnect(parent), dm_(dm) {
  setObjectName("fmNormalConnect");
  edServer->setMinimumWidth(240);
}

void TfmNormalConnect::FillConnectControls() {
  TfmPlainConnect::FillConnectControls();
  lbUsername->setText(Q(rstrLogin));
  lbPassword->setText(Q(rstrPass));
  lbServer->setText(Q(rstrServer));
  btnConnect->setText(Q(rstrConnect));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
  edUsername->setText(Q(dm_.GetUserName()));
  edServer->setCurrentText(Q(dm_.GetServerName()));
  // With a user name already known, the password is the next thing to type.
  if (!edUsername->text().isEmpty()) edPassword->setFocus();
}

void TfmNormalConnect::DoConnect() {
  // TakeEditedParams runs first, so the manager check below sees the user name as typed.
  TakeEditedParams();
  comunits::LoginDialog* d = ConnectDialog();
  // The exception is thrown before the try block, so it is not counted against Retries and does
  // not set RetryFlag.
  if (IsManagerLogin(d->Params.user)) throw EManagerError(vrstrJVRMagagerEnterError);
  try {
    if (d->Connect(RetryFlag)) accept();
  } catch (const db::DbError& e) {
    RetryFlag = true;
    // With Retries at 1, the next failure brings it to 0 and rejects the window. The error box is
    // still shown afterwards.
    if (--Retries <= 0) reject();
    comunits::ShowErrorBox(this, LoginFailureText(LoginWindowKind::Normal, e.oraCode(), e.what()));
    edPassword->setFocus();
  }
}

}  // namespace jvr::webadmin
