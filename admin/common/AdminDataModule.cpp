/*
 * Holds what a program's data module shares on both sides: settings in one ini file, the active
 * schema, and one owned database session. Connect opens the session through OpenAdminSession and
 * then BindSession, ExecConnect runs it from the login dialog, and ConnectToDB picks the schema
 * first. Each of these closes the old session before opening a new one, and closes the new one
 * again when a later step fails. Sort orders are saved and restored by the active schema.
 */
#include "admin/common/AdminDataModule.h"

#include <QString>

#include "ComUnits/LangUtils.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/forms/ConnectDialog.h"
#include "ComUnits/forms/SchemeIni.h"
#include "ComUnits/sortorders/ComFormGFG.h"
#include "admin/common/AdminIni.h"
#include "admin/common/AdminSide.h"
#include "admin/common/LoginChecks.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"

namespace jvr::admincommon {

namespace {

constexpr std::string_view kLang = "LANG_REFERENCE";
constexpr std::string_view kConnection = "CONNECTION";
constexpr int kRussian = 25;

}  // namespace

AdminDataModule::AdminDataModule(const AdminSide& side, Texts texts, std::filesystem::path iniFileName)
    : side_(side),
      texts_(texts),
      iniFileName_(iniFileName.empty() ? AdminIniFileName(side.iniFileName) : std::move(iniFileName)),
      iniFile_(std::make_unique<text::IniFile>(iniFileName_, 0600)) {
  // The default is written only when the whole section is missing; a section without the key still
  // reads back as 25 on the next line.
  if (!iniFile_->SectionExists(kLang)) iniFile_->WriteInteger(kLang, "CurrentLanguageId", kRussian);
  LanguageId = iniFile_->ReadInteger(kLang, "CurrentLanguageId", kRussian);
}

// The result of the guarded save is discarded, so the destructor reports nothing.
AdminDataModule::~AdminDataModule() {
  (void)comunits::GuardAtExit([this] { SaveLanguageId(); });
}

void AdminDataModule::SaveLanguageId() { iniFile_->WriteInteger(kLang, "CurrentLanguageId", LanguageId); }

std::string AdminDataModule::GetServerName() const { return iniFile_->ReadString(kConnection, "server", "kelmarix"); }
void AdminDataModule::SetServerName(const std::string& value) { iniFile_->WriteString(kConnection, "server", value); }
std::string AdminDataModule::GetUserName() const {
  return iniFile_->ReadString(kConnection, "user", std::string(side_.adminLogin));
}
void AdminDataModule::SetUserName(const std::string& value) { iniFile_->WriteString(kConnection, "user", value); }
int AdminDataModule::GetOraHome() const { return iniFile_->ReadInteger(kConnection, "home", side_.defaultOraHome); }
void AdminDataModule::SetOraHome(int value) { iniFile_->WriteInteger(kConnection, "home", value); }
std::string AdminDataModule::GetDefaultUser() const { return iniFile_->ReadString(kConnection, "default_user", ""); }

std::string AdminDataModule::GetActiveScheme() { return comunits::ActiveSchemeIn(*iniFile_, side_.defaultScheme); }
void AdminDataModule::SetActiveScheme(const std::string& scheme) { comunits::SetActiveSchemeIn(*iniFile_, scheme); }

db::Session& AdminDataModule::Session() const {
  // Callers get an exception rather than a null reference while no session exists; a session whose
  // connection dropped is still returned, and Connected tells the two apart.
  if (!session_) throw db::DbError(db::ora::kNotConnected, "08003", "not connected to the database", false, true);
  return *session_;
}

bool AdminDataModule::Connected() const noexcept { return session_ && session_->Connected(); }

void AdminDataModule::DisconnectSession() noexcept { session_.reset(); }

void AdminDataModule::Connect(db::ConnectParams params) {
  // Closing first means a failed attempt leaves no session, not the previous one.
  DisconnectSession();
  // The schema always comes from ActiveScheme, whatever the caller put in params.
  params.schema = ActiveScheme;
  session_ = OpenAdminSession(std::move(params), side_, texts_().connect);
  // If binding the datasets or writing the ini file throws, the fresh session is closed before the
  // exception goes on, so the module is never left half connected.
  try {
    BindSession();
    SetServerName(session_->params().server);
    SetUserName(session_->params().user);
    // Writes the home back as read, so a missing key gets the side's default stored.
    SetOraHome(GetOraHome());
  } catch (...) {
    DisconnectSession();
    throw;
  }
}

std::string AdminDataModule::LoginCaption(const std::string& scheme) const {
  return comunits::FillText(texts_().connectByScheme, {scheme});
}

void AdminDataModule::RegisterLoginWindow(const std::string& className, comunits::LoginWindowFactory factory) {
  loginWindows_[className] = std::move(factory);
}

bool AdminDataModule::ExecConnect(const std::string& scheme, QWidget* parent) {
  // Closing up front makes Connected below reflect only a connection made in this dialog.
  DisconnectSession();
  // The login window's hooks read these words while it is shown.
  const DataModuleTexts texts = texts_();
  comunits::LoginDialog dialog;
  dialog.Caption = LoginCaption(scheme);
  dialog.Windows = loginWindows_;
  dialog.ServerList = comunits::PgServiceNames();
  dialog.Params.server = GetServerName();
  dialog.Params.user = GetUserName();
  dialog.Params.schema = scheme;
  // Each login tried in the dialog goes through this module's Connect and so replaces session_;
  // the hook is handed ActiveScheme, not `scheme`.
  HookAdminLogin(dialog, ActiveScheme, texts.connect.ownerRefused,
                 [this](const db::ConnectParams& params) { Connect(params); });
  PrepareLogin(dialog);
  // A window closed with Cancel after its connection (a manager not proven) leaves no session.
  const bool accepted = dialog.Execute(parent);
  if (!accepted) DisconnectSession();
  // OK alone is not enough: a dialog accepted without a live session still yields false.
  return accepted && Connected();
}

bool AdminDataModule::ConnectToDB(QWidget* parent) {
  try {
    // Set before the dialog, because Connect copies ActiveScheme into the parameters of every
    // attempt.
    ActiveScheme = GetActiveScheme();
    return ExecConnect(ActiveScheme, parent);
  } catch (const std::exception&) {
    DisconnectSession();
    return false;
  }
}

std::string AdminDataModule::GetDBVersion() const { return DatabaseVersion(Session(), side_); }

void AdminDataModule::ApplySavedSort(data::DataSet& query,
                                     const std::function<void(const std::string&)>& report) const {
  // Messages are converted to std::string only when a report callback was given; with none they
  // are dropped.
  comunits::SortOrders().RestoreSortOrder(query, QString::fromStdString(ActiveScheme), [&](const QString& message) {
    if (report) report(message.toStdString());
  });
}

void AdminDataModule::SaveQuerySort(const data::DataSet& query) const {
  comunits::SortOrders().SaveSortOrder(query, QString::fromStdString(ActiveScheme));
}

}  // namespace jvr::admincommon
