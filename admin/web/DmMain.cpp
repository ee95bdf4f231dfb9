/*
 * Builds the web side's data module: settings-file accessors for the connection and client-config
 * sections, the choice of login window, and the session's connect and disconnect. Its datasets are
 * children of one owner object, so DisconnectSession can find each of them, close it and detach it
 * from the session before the base ends the session; the destructor runs the same step. Connect
 * resets the proven manager and records the connected user from the new session.
 */
#include "admin/web/DmMain.h"

#include <QObject>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::webadmin {

namespace {

constexpr std::string_view kConnection = "CONNECTION";
constexpr std::string_view kClientConfigs = "CLIENT_CONFIGS";

admincommon::DataModuleTexts ProgramTexts() { return {WebConnectErrorTexts(), vrstrConByScheme}; }

}  // namespace

TdmMain::TdmMain(std::filesystem::path iniFileName)
    : AdminDataModule(kWebSide, &ProgramTexts, std::move(iniFileName)), dataSets_(std::make_unique<QObject>()) {
  // Schema errors reach the caller as exceptions; the windows show them where they are caught.
  comunits::ShowSchemaErrors = false;
  // The owner's name is part of the datasets' saved sort orders.
  dataSets_->setObjectName("dmMain");
  ActiveScheme = GetActiveScheme();
  MakeDataSets();
}

TdmMain::~TdmMain() { DisconnectSession(); }

// Each flag is on only when the stored integer is exactly 1, so 2 reads as off; missing keys read
// as off, except show_connect_setup, which reads as on.
bool TdmMain::GetSeparateManage() const { return Ini().ReadInteger(kConnection, "separate_manage", 0) == 1; }
bool TdmMain::GetAutoConnect() const { return Ini().ReadInteger(kConnection, "auto_connect", 0) == 1; }
void TdmMain::SetAutoConnect(bool value) { Ini().WriteInteger(kConnection, "auto_connect", value ? 1 : 0); }
bool TdmMain::GetShowConnectSetup() const { return Ini().ReadInteger(kConnection, "show_connect_setup", 1) == 1; }
// -1 when no manager or emitent id was saved.
int TdmMain::GetLastManagerId() const { return Ini().ReadInteger(kConnection, "last_manager_id", -1); }
void TdmMain::SetLastManagerId(int value) { Ini().WriteInteger(kConnection, "last_manager_id", value); }
int TdmMain::GetLastSelectedEmitent() const { return Ini().ReadInteger(kClientConfigs, "LAST_SELECTED_EM", -1); }
void TdmMain::SetLastSelectedEmitent(int value) { Ini().WriteInteger(kClientConfigs, "LAST_SELECTED_EM", value); }

// The regional login window is chosen only when separate_manage is 1.
std::string TdmMain::LoginWindowClass() const { return GetSeparateManage() ? "TfmRegionConnect" : "TfmNormalConnect"; }

void TdmMain::DisconnectSession() noexcept {
  // findChildren searches recursively by default, so datasets nested under other children of the
  // owner are reached too.
  for (data::DataSet* ds : dataSets_->findChildren<data::DataSet*>()) {
    ds->Close();
    ds->SetSession(nullptr);
  }
  // oqJVRConfigs_ is closed and detached separately, and only when it exists.
  if (oqJVRConfigs_) {
    oqJVRConfigs_->Close();
    oqJVRConfigs_->SetSession(nullptr);
  }
  // The base ends the session only after no dataset still points at it.
  AdminDataModule::DisconnectSession();
}

void TdmMain::Connect(db::ConnectParams params) {
  // A new session has no proven manager until the regional login proves one.
  CurrentManagerId = -1;
  AdminDataModule::Connect(std::move(params));
  // The user comes from the new session's parameters after the base has connected, and is kept
  // upper-cased.
  ConnectedUser = text::AsciiUpper(Session().params().user);
}

}  // namespace jvr::webadmin
