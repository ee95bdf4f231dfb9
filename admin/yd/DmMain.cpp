#include "admin/yd/DmMain.h"

#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/forms/SchemeIni.h"
#include "ComUnits/sortorders/ComFormGFG.h"
#include "admin/common/AdminIni.h"
#include "admin/common/ConnectErrors.h"
#include "admin/common/main/LocalServices.h"
#include "admin/yd/YDAdminSide.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/IniFile.h"

namespace jvr::ydadmin {

namespace {

constexpr std::string_view kLang = "LANG_REFERENCE";
constexpr std::string_view kConnection = "CONNECTION";
constexpr int kRussian = 25;

}  // namespace

std::filesystem::path TdmMain::DefaultIniFileName() { return admincommon::AdminIniFileName("JVRYDAdmin.ini"); }

TdmMain::TdmMain(std::filesystem::path iniFileName)
    : iniFileName_(std::move(iniFileName)), iniFile_(std::make_unique<text::IniFile>(iniFileName_, 0600)) {
  if (!iniFile_->SectionExists(kLang)) iniFile_->WriteInteger(kLang, "CurrentLanguageId", kRussian);
  LanguageId = iniFile_->ReadInteger(kLang, "CurrentLanguageId", kRussian);
}

TdmMain::~TdmMain() {
  (void)comunits::GuardAtExit([this] { SaveLanguageId(); });
}

void TdmMain::SaveLanguageId() { iniFile_->WriteInteger(kLang, "CurrentLanguageId", LanguageId); }

std::string TdmMain::GetServerName() const { return iniFile_->ReadString(kConnection, "server", "kelmarix"); }
void TdmMain::SetServerName(const std::string& value) { iniFile_->WriteString(kConnection, "server", value); }
std::string TdmMain::GetUserName() const { return iniFile_->ReadString(kConnection, "user", "jvr_user"); }
void TdmMain::SetUserName(const std::string& value) { iniFile_->WriteString(kConnection, "user", value); }
int TdmMain::GetOraHome() const { return iniFile_->ReadInteger(kConnection, "home", 0); }
void TdmMain::SetOraHome(int value) { iniFile_->WriteInteger(kConnection, "home", value); }
std::string TdmMain::GetDefaultUser() const { return iniFile_->ReadString(kConnection, "default_user", ""); }

std::string TdmMain::GetActiveScheme() { return comunits::ActiveSchemeIn(*iniFile_, kYdSide.defaultScheme); }
void TdmMain::SetActiveScheme(const std::string& scheme) { comunits::SetActiveSchemeIn(*iniFile_, scheme); }

db::Session& TdmMain::Session() const {
  if (!sesMain_) throw db::DbError(db::ora::kNotConnected, "08003", "not connected to the database", false, true);
  return *sesMain_;
}

bool TdmMain::Connected() const noexcept { return sesMain_ && sesMain_->Connected(); }

void TdmMain::DisconnectSession() noexcept { sesMain_.reset(); }

void TdmMain::Connect(db::ConnectParams params) {
  DisconnectSession();
  params.schema = ActiveScheme;
  sesMain_ = admincommon::OpenAdminSession(std::move(params), kYdSide, YDConnectErrorTexts());
  SetServerName(sesMain_->params().server);
  SetUserName(sesMain_->params().user);
}

std::string TdmMain::GetParam(const std::string& name) const {
  return Session().Call("JVR_EXPORT_OUT_PACK.GET_JVR_PARAM", {{"P_PARAM", name}}).Out("P_VALUE").AsString();
}

std::string TdmMain::GetParamDefault(const std::string& name, const std::string& def) const {
  std::string value = GetParam(name);
  return value.empty() ? def : value;
}

void TdmMain::SetParam(const std::string& name, const std::string& value) const {
  (void)Session().Call("JVR_EXPORT_OUT_PACK.SET_JVR_PARAM", {{"P_PARAM", name}, {"P_VALUE", value}});
}

void TdmMain::ChangeDataSource(int sourceValue, int clientTypeValue) const {
  if (!SourceEditable) return;
  db::Session& session = Session();
  const db::Params args{{"P_SOURCE_VALUE", std::int64_t{sourceValue}},
                        {"P_CL_TYPE_VALUE", std::int64_t{clientTypeValue}}};
  if (session.InTransaction()) {
    (void)session.Call("JVR_EXPORT_OUT_PACK.CHANGE_DATA_SOURCE", args);
    return;
  }
  db::UnitOfWork work(session);
  (void)session.Call("JVR_EXPORT_OUT_PACK.CHANGE_DATA_SOURCE", args);
  work.Commit();
}

std::string TdmMain::GetDBVersion() const { return admincommon::DatabaseVersion(Session(), kYdSide); }

admincommon::SideParams TdmMain::Params() const {
  return {[this](const std::string& name) { return GetParam(name); },
          [this](const std::string& name, const std::string& value) { SetParam(name, value); }};
}

std::string TdmMain::GetYDInServicePC() const {
  return admincommon::ServiceComputer(kYdSide, admincommon::SideService::In, Params());
}
std::string TdmMain::GetYDOutServicePC() const {
  return admincommon::ServiceComputer(kYdSide, admincommon::SideService::Out, Params());
}

std::string TdmMain::GV_EMITENT() const { return Session().Call("JVR_EXPORT_OUT_PACK.GV_EMITENT").Result().AsString(); }

std::string TdmMain::GV_FILIAL() const { return Session().Call("JVR_EXPORT_OUT_PACK.GV_FILIAL").Result().AsString(); }

bool TdmMain::CheckTQN() const { return Session().Call("JVR_EXPORT_OUT_PACK.CHECK_TQN").Result().AsBool(); }

bool TdmMain::IsBonusClub() const {
  return Session().Query("select bonus_club from v_jvr_is_bonus").First("BONUS_CLUB").AsBool();
}

void TdmMain::ApplySavedSort(data::DataSet& query, const std::function<void(const std::string&)>& report) const {
  comunits::SortOrders().RestoreSortOrder(query, QString::fromStdString(ActiveScheme), [&](const QString& message) {
    if (report) report(message.toStdString());
  });
}

void TdmMain::SaveQuerySort(const data::DataSet& query) const {
  comunits::SortOrders().SaveSortOrder(query, QString::fromStdString(ActiveScheme));
}

}  // namespace jvr::ydadmin
