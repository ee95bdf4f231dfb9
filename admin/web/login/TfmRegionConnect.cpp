/*
 * Provides the regional administrators' login window, which works in two steps. First the database
 * connection is made with the fixed manager login, from the hidden connection panel or
 * automatically on first show. FillManagers then lists the managers, and Enter checks the chosen
 * manager's password through the data module. showsSaved_ records whether the password edit shows
 * kSavedMarker rather than a typed password. connectedPassword_ holds the password of the last
 * manual or automatic successful connect, and "save password" offers only that one.
 */
#include "admin/web/login/TfmRegionConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/login/LoginRules.h"
#include "platform/db/DbError.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

using comunits::Q;

namespace {

// Sets the object name and returns the same pointer with its own type, so creating and naming fit
// in one assignment.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// The fields of both panels stand in one column: each label takes the width of the widest.
void AlignFieldColumns(std::initializer_list<QLabel*> labels) {
  // The two QFormLayouts size their label columns separately. Giving every label the widest hint
  // lines them up: hints of 80 and 120 give both 120.
  int width = 0;
  for (QLabel* label : labels) width = std::max(width, label->sizeHint().width());
  for (QLabel* label : labels) label->setMinimumWidth(width);
}

}  // namespace

TfmRegionConnect::TfmRegionConnect(TdmMain& dm, QWidget* parent) : LoginWindow(parent), dm_(dm) {
  setObjectName("fmRegionConnect");
  auto* layout = new QVBoxLayout(this);

  pnlManager = Named(new QWidget(this), "pnlManager");
  auto* managerForm = new QFormLayout(pnlManager);
  managerForm->setContentsMargins(0, 0, 0, 0);
  lblManagerName = Named(new QLabel(pnlManager), "lblManagerName");
  dblcbManager = Named(new QComboBox(pnlManager), "dblcbManager");
  dblcbManager->setMinimumWidth(240);
  lblManagerPass = Named(new QLabel(pnlManager), "lblManagerPass");
  edManagerPass = Named(new QLineEdit(pnlManager), "edManagerPass");
  edManagerPass->setEchoMode(QLineEdit::Password);
  managerForm->addRow(lblManagerName, dblcbManager);
  managerForm->addRow(lblManagerPass, edManagerPass);
  layout->addWidget(pnlManager);

  layout->addSpacing(comunits::ControlSpacing(this));
  auto* buttons = new comunits::ButtonRow;
  btnEnter = buttons->AddButton(this, "btnEnter", {}, comunits::ButtonRow::kApplyGlyph);
  btnEnter->setDefault(true);
  btnSetConnect = buttons->AddButton(this, "btnSetConnect", {});
  btnCancel = buttons->AddButton(this, "btnCancel", {}, comunits::ButtonRow::kCancelGlyph);
  layout->addLayout(buttons);

  pnlConnect = Named(new QWidget(this), "pnlConnect");
  auto* connectLayout = new QVBoxLayout(pnlConnect);
  // Set apart from the buttons above it as they are from the fields above them.
  connectLayout->setContentsMargins(0, comunits::ControlSpacing(this), 0, 0);
  auto* connectForm = new QFormLayout;
  lbUsername = Named(new QLabel(pnlConnect), "lbUsername");
  lbPassword = Named(new QLabel(pnlConnect), "lbPassword");
  lbServer = Named(new QLabel(pnlConnect), "lbServer");
  edUsername = Named(new QLineEdit(pnlConnect), "edUsername");
  // The user name is fixed to kManagerLogin by FillConnectControls and cannot be edited.
  edUsername->setEnabled(false);
  edPassword = Named(new QLineEdit(pnlConnect), "edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  edServer = Named(new QComboBox(pnlConnect), "edServer");
  edServer->setEditable(true);
  connectForm->addRow(lbUsername, edUsername);
  connectForm->addRow(lbPassword, edPassword);
  connectForm->addRow(lbServer, edServer);
  connectLayout->addLayout(connectForm);
  chkConnect = Named(new QCheckBox(pnlConnect), "chkConnect");
  connectLayout->addWidget(chkConnect);
  connectLayout->addSpacing(comunits::ControlSpacing(this));
  auto* connectButtons = new comunits::ButtonRow;
  btnConnect = connectButtons->AddButton(pnlConnect, "btnConnect", {}, comunits::ButtonRow::kApplyGlyph);
  btnSavePass = connectButtons->AddButton(pnlConnect, "btnSavePass", {});
  connectLayout->addLayout(connectButtons);
  layout->addWidget(pnlConnect);
  layout->addStretch();

  statConnect = Named(new QStatusBar(this), "statConnect");
  statConnect->setSizeGripEnabled(false);
  layout->addWidget(statConnect);
  ShowStatus(vrstrNoConnection);

  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  comunits::ConnectGuarded(btnSetConnect, &QPushButton::clicked, this, [this] { ToggleConnectPanel(); });
  comunits::ConnectGuarded(btnConnect, &QPushButton::clicked, this, [this] { DoConnect(false); });
  comunits::ConnectGuarded(btnEnter, &QPushButton::clicked, this, [this] { Enter(); });
  comunits::ConnectGuarded(chkConnect, &QCheckBox::clicked, this,
                           [this] { dm_.SetAutoConnect(chkConnect->isChecked()); });
  // Typing in the password edit replaces the marker, so DoConnect uses the typed text. Saving
  // stays off until a new connect succeeds.
  comunits::ConnectGuarded(edPassword, &QLineEdit::textEdited, this, [this] {
    showsSaved_ = false;
    btnSavePass->setEnabled(false);
  });
  comunits::ConnectGuarded(btnSavePass, &QPushButton::clicked, this, [this] {
    // A non-empty refusal from SecretRefusal is shown, and nothing is saved.
    if (const std::string refusal = SecretRefusal(connectedPassword_); !refusal.empty()) {
      comunits::ShowErrorBox(this, refusal);
      return;
    }
    dm_.SetSavedPassword(connectedPassword_);
    btnSavePass->setEnabled(false);
  });
}

void TfmRegionConnect::ShowStatus(const std::string& text) { statConnect->showMessage(Q(text)); }

void TfmRegionConnect::FillConnectControls() {
  comunits::LoginDialog* d = ConnectDialog();
  RetryFlag = false;
  Retries = d->RetryCount;
  setWindowTitle(Q(d->Caption));
  lbUsername->setText(Q(rstrLogin));
  lbPassword->setText(Q(rstrPass));
  lbServer->setText(Q(rstrServer));
  btnConnect->setText(Q(rstrConnect));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
  lblManagerName->setText(Q(vrstrAdministrator));
  lblManagerPass->setText(Q(rstrPass + ":"));
  AlignFieldColumns({lblManagerName, lblManagerPass, lbUsername, lbPassword, lbServer});
  btnEnter->setText(Q(vrstrEnter));
  btnSetConnect->setText(Q(vrstrSetupConnect));
  chkConnect->setText(Q(vrstrAutoConnect));
  btnSavePass->setText(Q(vrstrSavePassword));
  edServer->clear();
  for (const auto& s : d->ServerList) edServer->addItem(Q(s));
  edUsername->setText(Q(std::string(kManagerLogin)));
  edServer->setCurrentText(Q(dm_.GetServerName()));
  edManagerPass->setFocus();
  chkConnect->setChecked(dm_.GetAutoConnect());
  // The marker is shown only when auto-connect is on and a password is stored. RetryFlag and
  // Retries are reset from the dialog each time the controls are filled.
  showsSaved_ = chkConnect->isChecked() && dm_.HasSavedPassword();
  edPassword->setText(showsSaved_ ? kSavedMarker : "");
  btnSavePass->setEnabled(false);
}

void TfmRegionConnect::showEvent(QShowEvent* event) {
  LoginWindow::showEvent(event);
  // The panel layout and the auto-connect run only on the first show, not when the window is shown
  // again.
  if (shownOnce_) return;
  shownOnce_ = true;
  pnlConnect->hide();
  btnSetConnect->setVisible(dm_.GetShowConnectSetup());
  adjustSize();
  if (chkConnect->isChecked()) {
    (void)comunits::Guard(this, [this] { DoConnect(true); });
  }
}

void TfmRegionConnect::ToggleConnectPanel() {
  pnlConnect->setVisible(!pnlConnect->isVisible());
  adjustSize();
}

void TfmRegionConnect::DoConnect(bool autoConnect) {
  comunits::LoginDialog* d = ConnectDialog();
  // For an auto-connect, or while the marker is shown, the stored password is sent, never the
  // marker text.
  const std::string password = autoConnect || showsSaved_ ? dm_.GetSavedPassword() : edPassword->text().toStdString();
  d->Params.password = password;
  d->Params.server = edServer->currentText().trimmed().toStdString();
  d->Params.user = edUsername->text().toStdString();
  btnSavePass->setEnabled(false);
  try {
    // Connect returning false ends here without any status message.
    if (!d->Connect(RetryFlag)) return;
  } catch (const db::DbError& e) {
    ShowStatus(vrstrConnectionError);
    RetryFlag = true;
    // The failure text replaces the status shown just above. Once Retries reaches 0, the window is
    // rejected.
    if (--Retries <= 0) reject();
    ShowStatus(LoginFailureText(LoginWindowKind::Region, e.oraCode(), e.what()));
    return;
  }
  connectedPassword_ = password;
  FillManagers();
  ShowStatus(vrstrConnectionSuccessful);
  // Saving is offered only after a connect made by hand.
  if (!autoConnect) btnSavePass->setEnabled(true);
}

// The manager query is closed and reopened so each new connection lists fresh rows. Each item's
// data is the manager id that Enter sends.
void TfmRegionConnect::FillManagers() {
  data::DataSet& managers = *dm_.oqManager;
  managers.Close();
  managers.Open();
  dblcbManager->clear();
  const int idField = managers.FieldIndex("MANAGER_ID");
  const int nameField = managers.FieldIndex("MANAGER_NAME");
  for (int row = 0; row < managers.RecordCount(); ++row) {
    dblcbManager->addItem(Q(text::DecodeUnicodeEscapes(managers.Value(row, nameField).toString().toStdString())),
                          managers.Value(row, idField));
  }
  const int last = dblcbManager->findData(dm_.GetLastManagerId());
  // Selects the last manager used if it is in the list, else the first, and leaves no selection
  // when the list is empty.
  dblcbManager->setCurrentIndex(last >= 0 ? last : (dblcbManager->count() > 0 ? 0 : -1));
}

// Requires an open connection with the manager list loaded, and a selected manager with an id.
// Only Accepted closes the window. Any other result shows ManagerCheckText and puts the focus back
// in the password edit.
void TfmRegionConnect::Enter() {
  if (!dm_.Connected() || !dm_.oqManager->IsActive()) {
    comunits::ShowErrorBox(this, vrstrNoDBConnection);
    return;
  }
  if (dblcbManager->currentIndex() < 0 || dblcbManager->currentData().isNull()) {
    comunits::ShowErrorBox(this, vrstrAdminLoginsNotCreated);
    return;
  }
  const ManagerCheck check =
      dm_.AuthenticateManager(dblcbManager->currentData().toInt(), edManagerPass->text().toStdString());
  if (check == ManagerCheck::Accepted) {
    accept();
    return;
  }
  comunits::ShowErrorBox(this, ManagerCheckText(check));
  edManagerPass->setFocus();
}

}  // namespace jvr::webadmin
