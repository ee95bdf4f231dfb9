/*
 * Implements the connect dialog and its login windows. LoginDialog holds the parameters and hooks,
 * and picks a window factory by class name: the program's own table first, then the global
 * registry. The window is filled from the dialog. Its connect button copies the edits into the
 * dialog's Params and calls TryConnect. TryConnect calls LoginDialog::Connect and counts each
 * db::DbError against the retries until the window closes. PgServiceNames supplies service names
 * for a server list.
 */
#include "ComUnits/forms/ConnectDialog.h"

#include <fmt/format.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "platform/db/DbError.h"
#include "platform/text/IniFile.h"

namespace jvr::comunits {
namespace {

LoginWindowFactories& Registry() {
  // Only the plain login is registered at start; other classes are added through
  // RegisterLoginWindow.
  static LoginWindowFactories registry{
      {"TfmPlainConnect", [](QWidget* parent) { return std::make_unique<TfmPlainConnect>(parent); }}};
  return registry;
}

}  // namespace

std::vector<std::string> PgServiceNames() {
  std::vector<std::filesystem::path> files;
  // PGSERVICEFILE, when set and non-empty, replaces the per-user file instead of adding to it.
  if (const char* file = std::getenv("PGSERVICEFILE"); file && *file) {
    files.emplace_back(file);
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    files.emplace_back(std::filesystem::path(home) / ".pg_service.conf");
  }
  const char* sys = std::getenv("PGSYSCONFDIR");
  // The system file is always looked for, under PGSYSCONFDIR when set, otherwise under the fixed
  // default folder.
  files.emplace_back(std::filesystem::path(sys && *sys ? sys : "/etc/postgresql-common") / "pg_service.conf");
  std::vector<std::string> names;
  for (const auto& f : files) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; such a path adds
    // no names.
    if (!std::filesystem::is_regular_file(f, ec)) continue;
    try {
      for (auto& s : text::IniFile(f).ReadSections()) names.push_back(std::move(s));
    } catch (const text::IniFileError&) {
    }
  }
  std::sort(names.begin(), names.end());
  // Sorting first puts duplicates side by side, so unique drops a service listed in both files.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void RegisterLoginWindow(const std::string& className, LoginWindowFactory factory) {
  // A second registration under the same name replaces the first factory.
  Registry()[className] = std::move(factory);
}

bool LoginDialog::Connect(bool retryFlag) {
  // A veto returns before OnConnect runs, so the window does not count it as a failed attempt.
  if (BeforeConnect && !BeforeConnect(*this)) return false;
  if (!OnConnect) throw std::logic_error("LoginDialog: no connect routine");
  try {
    OnConnect(Params, retryFlag);
  } catch (const db::DbError& e) {
    // With no OnError hook the original error propagates unchanged.
    if (!OnError) throw;
    // The hook sees the text without its "ORA-nnnnn: ", which the new error puts back.
    std::string text = e.what();
    const std::string prefix = fmt::format("ORA-{:05}: ", e.oraCode());
    // For code 1017 the prefix is "ORA-01017: " and is stripped only when the text starts with it;
    // code 0 is never stripped.
    if (e.oraCode() != 0 && text.starts_with(prefix)) text.erase(0, prefix.size());
    OnError(e.oraCode(), text);
    // The replacement error keeps the code, SQL state and the transient and connection-lost flags
    // of the caught one; only the text may differ.
    throw db::DbError(e.oraCode(), e.sqlState(), text, e.transient(), e.connectionLost());
  }
  return true;
}

std::unique_ptr<LoginWindow> LoginDialog::MakeWindow(QWidget* parent) {
  // The program's table is used only when it has the name; otherwise the global registry is
  // searched, so a program entry shadows a registered one.
  const LoginWindowFactories& classes = Windows.contains(DialogClass) ? Windows : Registry();
  const auto it = classes.find(DialogClass);
  if (it == classes.end()) throw std::logic_error("No login window class \"" + DialogClass + "\"");
  auto window = it->second(parent);
  // Setting the dialog fills the window's controls before it is shown.
  window->SetConnectDialog(this);
  return window;
}

bool LoginDialog::Execute(QWidget* parent) {
  auto window = MakeWindow(parent);
  // The window is owned here and destroyed when Execute returns.
  return ExecModal(*window) == QDialog::Accepted;
}

void LoginWindow::SetConnectDialog(LoginDialog* dialog) {
  dialog_ = dialog;
  // A null dialog leaves the controls unfilled; TryConnect needs a non-null dialog.
  if (dialog_) FillConnectControls();
}

bool LoginWindow::TryConnect() {
  try {
    if (!dialog_->Connect(RetryFlag)) return false;
    accept();
    return true;
  } catch (const db::DbError& e) {
    // Later attempts pass retry = true to OnConnect.
    RetryFlag = true;
    ShowErrorBox(this, e.what());
    // Starting from Retries 3 the count goes 2, 1, 0, and the third failure closes the window with
    // Cancel.
    if (--Retries <= 0) reject();
    return false;
  }
}

TfmPlainConnect::TfmPlainConnect(QWidget* parent) : LoginWindow(parent) {
  setObjectName("fmPlainConnect");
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
  edServer->setMinimumWidth(220);
  // The object names let descendants and the form machinery find these controls by name.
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
  layout->addSpacing(ControlSpacing(this));
  auto* row = new ButtonRow;
  btnConnect = row->AddButton(this, "btnConnect", {}, ButtonRow::kApplyGlyph);
  // As the default button, Connect is triggered by Enter in the edits.
  btnConnect->setDefault(true);
  btnCancel = row->AddButton(this, "btnCancel", {}, ButtonRow::kCancelGlyph);
  layout->addLayout(row);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  ConnectGuarded(btnConnect, &QPushButton::clicked, this, [this] { DoConnect(); });
}

void TfmPlainConnect::TakeEditedParams() {
  LoginDialog* d = ConnectDialog();
  d->Params.user = edUsername->text().toStdString();
  d->Params.password = edPassword->text().toStdString();
  // Only the server text is trimmed; user and password are taken exactly as typed.
  d->Params.server = edServer->currentText().trimmed().toStdString();
}

void TfmPlainConnect::DoConnect() {
  TakeEditedParams();
  (void)TryConnect();
}

void TfmPlainConnect::FillConnectControls() {
  LoginDialog* d = ConnectDialog();
  // Each fill restarts the attempt count from the dialog's RetryCount and marks the next try as a
  // first one.
  RetryFlag = false;
  Retries = d->RetryCount;
  setWindowTitle(Q(d->Caption));
  lbUsername->setText(Q(UsernameText));
  lbPassword->setText(Q(PasswordText));
  lbServer->setText(Q(ServerText));
  btnConnect->setText(Q(ConnectText));
  btnCancel->setText(Q(CancelText));
  // The list is rebuilt from the dialog, and the current text is then set, so a server not in the
  // list still shows.
  edServer->clear();
  for (const auto& s : d->ServerList) edServer->addItem(Q(s));
  edServer->setCurrentText(Q(d->Params.server));
  edUsername->setText(Q(d->Params.user));
  // The password is never prefilled; with a known user the focus goes straight to it.
  edPassword->clear();
  if (!d->Params.user.empty()) edPassword->setFocus();
}

}  // namespace jvr::comunits
