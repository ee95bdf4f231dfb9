#include "admin/web/login/TfmNormalConnect.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/login/LoginRules.h"
#include "platform/db/DbError.h"

namespace jvr::webadmin {

using comunits::Q;

TfmNormalConnect::TfmNormalConnect(TdmMain& dm, QWidget* parent) : LoginWindow(parent), dm_(dm) {
  setObjectName("fmNormalConnect");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  lbUsername = new QLabel(this);
  lbPassword = new QLabel(this);
  lbServer = new QLabel(this);
  edUsername = new QLineEdit(this);
  edPassword = new QLineEdit(this);
  edPassword->setEchoMode(QLineEdit::Password);
  edServer = new QComboBox(this);
  edServer->setEditable(true);
  edServer->setMinimumWidth(240);
  for (auto [w, name] : {std::pair<QWidget*, const char*>{lbUsername, "lbUsername"},
                         {lbPassword, "lbPassword"},
                         {lbServer, "lbServer"},
                         {edUsername, "edUsername"},
                         {edPassword, "edPassword"},
                         {edServer, "edServer"}}) {
    w->setObjectName(name);
  }
  form->addRow(lbUsername, edUsername);
  form->addRow(lbPassword, edPassword);
  form->addRow(lbServer, edServer);
  layout->addLayout(form);
  auto* row = new QHBoxLayout;
  row->addStretch();
  btnConnect = new QPushButton(this);
  btnConnect->setObjectName("btnConnect");
  btnConnect->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName("btnCancel");
  row->addWidget(btnConnect);
  row->addWidget(btnCancel);
  layout->addLayout(row);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  comunits::ConnectGuarded(btnConnect, &QPushButton::clicked, this, [this] { DoConnect(); });
}

void TfmNormalConnect::FillConnectControls() {
  comunits::LoginDialog* d = ConnectDialog();
  RetryFlag = false;
  Retries = d->RetryCount;
  setWindowTitle(Q(d->Caption));
  lbUsername->setText(Q(rstrLogin));
  lbPassword->setText(Q(rstrPass));
  lbServer->setText(Q(rstrServer));
  btnConnect->setText(Q(rstrConnect));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
  edServer->clear();
  for (const auto& s : d->ServerList) edServer->addItem(Q(s));
  edUsername->setText(Q(dm_.GetUserName()));
  edPassword->clear();
  edServer->setCurrentText(Q(dm_.GetServerName()));
  if (!edUsername->text().isEmpty()) edPassword->setFocus();
}

void TfmNormalConnect::DoConnect() {
  comunits::LoginDialog* d = ConnectDialog();
  d->Params.password = edPassword->text().toStdString();
  d->Params.server = edServer->currentText().trimmed().toStdString();
  d->Params.user = edUsername->text().toStdString();
  if (IsManagerLogin(d->Params.user)) throw EManagerError(vrstrJVRMagagerEnterError);
  try {
    if (d->Connect(RetryFlag)) accept();
  } catch (const db::DbError& e) {
    RetryFlag = true;
    if (--Retries <= 0) reject();
    comunits::ShowErrorBox(this, LoginFailureText(LoginWindowKind::Normal, e.oraCode(), e.what()));
    edPassword->setFocus();
  }
}

}  // namespace jvr::webadmin
