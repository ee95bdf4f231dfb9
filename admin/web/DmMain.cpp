#include "admin/web/DmMain.h"

#include <QObject>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/forms/SchemeIni.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "admin/common/AdminIni.h"
#include "admin/common/ConnectErrors.h"
#include "admin/web/WebAdminSide.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::webadmin {

namespace {

constexpr std::string_view kLang = "LANG_REFERENCE";
constexpr std::string_view kConnection = "CONNECTION";
constexpr std::string_view kClientConfigs = "CLIENT_CONFIGS";
constexpr int kRussian = 25;

}  // namespace

std::filesystem::path TdmMain::DefaultIniFileName() { return admincommon::AdminIniFileName("JVRAdmin.ini"); }

TdmMain::TdmMain(std::filesystem::path iniFileName)
    : iniFileName_(std::move(iniFileName)),
      iniFile_(std::make_unique<text::IniFile>(iniFileName_, 0600)),
      dataSets_(std::make_unique<QObject>()) {
  // Schema errors reach the caller as exceptions; the windows show them where they are caught.
  comunits::ShowSchemaErrors = false;
  // The owner's name is part of the datasets' saved sort orders.
  dataSets_->setObjectName("dmMain");
  if (!iniFile_->SectionExists(kLang)) iniFile_->WriteInteger(kLang, "CurrentLanguageId", kRussian);
  LanguageId = iniFile_->ReadInteger(kLang, "CurrentLanguageId", kRussian);
  ActiveScheme = GetActiveScheme();
  MakeDataSets();
}

TdmMain::~TdmMain() {
  (void)comunits::GuardAtExit([this] { SaveLanguageId(); });
  DisconnectSession();
}

void TdmMain::SaveLanguageId() { iniFile_->WriteInteger(kLang, "CurrentLanguageId", LanguageId); }

std::string TdmMain::GetServerName() const { return iniFile_->ReadString(kConnection, "server", "kelmarix"); }
void TdmMain::SetServerName(const std::string& value) { iniFile_->WriteString(kConnection, "server", value); }
std::string TdmMain::GetUserName() const { return iniFile_->ReadString(kConnection, "user", "jvr_user"); }
void TdmMain::SetUserName(const std::string& value) { iniFile_->WriteString(kConnection, "user", value); }
int TdmMain::GetOraHome() const { return iniFile_->ReadInteger(kConnection, "home", 1); }
void TdmMain::SetOraHome(int value) { iniFile_->WriteInteger(kConnection, "home", value); }
std::string TdmMain::GetDefaultUser() const { return iniFile_->ReadString(kConnection, "default_user", ""); }
bool TdmMain::GetSeparateManage() const { return iniFile_->ReadInteger(kConnection, "separate_manage", 0) == 1; }
bool TdmMain::GetAutoConnect() const { return iniFile_->ReadInteger(kConnection, "auto_connect", 0) == 1; }
void TdmMain::SetAutoConnect(bool value) { iniFile_->WriteInteger(kConnection, "auto_connect", value ? 1 : 0); }
bool TdmMain::GetShowConnectSetup() const { return iniFile_->ReadInteger(kConnection, "show_connect_setup", 1) == 1; }
int TdmMain::GetLastManagerId() const { return iniFile_->ReadInteger(kConnection, "last_manager_id", -1); }
void TdmMain::SetLastManagerId(int value) { iniFile_->WriteInteger(kConnection, "last_manager_id", value); }
int TdmMain::GetLastSelectedEmitent() const { return iniFile_->ReadInteger(kClientConfigs, "LAST_SELECTED_EM", -1); }
void TdmMain::SetLastSelectedEmitent(int value) { iniFile_->WriteInteger(kClientConfigs, "LAST_SELECTED_EM", value); }

std::string TdmMain::GetActiveScheme() { return comunits::ActiveSchemeIn(*iniFile_, kWebSide.defaultScheme); }
void TdmMain::SetActiveScheme(const std::string& scheme) { comunits::SetActiveSchemeIn(*iniFile_, scheme); }

std::string TdmMain::LoginWindowClass() const { return GetSeparateManage() ? "TfmRegionConnect" : "TfmNormalConnect"; }

db::Session& TdmMain::Session() const {
  if (!sesMain_) throw db::DbError(db::ora::kNotConnected, "08003", "not connected to the database", false, true);
  return *sesMain_;
}

bool TdmMain::Connected() const noexcept { return sesMain_ && sesMain_->Connected(); }

void TdmMain::DisconnectSession() noexcept {
  for (data::DataSet* ds : dataSets_->findChildren<data::DataSet*>()) {
    ds->Close();
    ds->SetSession(nullptr);
  }
  if (oqJVRConfigs_) {
    oqJVRConfigs_->Close();
    oqJVRConfigs_->SetSession(nullptr);
  }
  sesMain_.reset();
}

void TdmMain::Connect(db::ConnectParams params) {
  DisconnectSession();
  params.schema = ActiveScheme;
  // A new session has no proven manager until the regional login proves one.
  CurrentManagerId = -1;
  sesMain_ = admincommon::OpenAdminSession(std::move(params), kWebSide, WebConnectErrorTexts());
  try {
    BindDataSets();
    SetServerName(sesMain_->params().server);
    SetUserName(sesMain_->params().user);
    SetOraHome(GetOraHome());
  } catch (...) {
    DisconnectSession();
    throw;
  }
  ConnectedUser = text::AsciiUpper(sesMain_->params().user);
}

}  // namespace jvr::webadmin
