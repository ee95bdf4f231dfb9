#include <QString>

#include <charconv>

#include "ComUnits/data/DataSet.h"
#include "admin/common/ConnectErrors.h"
#include "admin/common/config/ServiceConnection.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/Utf8.h"

namespace jvr::webadmin {

namespace {

// How many characters of a parameter's name the database keeps.
constexpr std::size_t kParamNameLength = 20;

}  // namespace

void TdmMain::RunInTransaction(const std::function<void(db::Session&)>& work) const {
  db::Session& session = Session();
  if (session.InTransaction()) {
    work(session);
    return;
  }
  db::UnitOfWork unit(session);
  work(session);
  unit.Commit();
}

std::string TdmMain::GetConfigParam(const std::string& name) {
  if (!oqJVRConfigs_) {
    oqJVRConfigs_ = std::make_unique<data::DataSet>();
    oqJVRConfigs_->setObjectName("oqJVRConfigs");
    oqJVRConfigs_->SetSql("SELECT param_name, param_val FROM &shema.v_jvr_configs");
  }
  // What was read inside a unit of work may have been rolled back since: read again outside one.
  if (configsReadInTransaction_ && !Session().InTransaction()) oqJVRConfigs_->Close();
  if (!oqJVRConfigs_->IsActive()) {
    configsReadInTransaction_ = Session().InTransaction();
    oqJVRConfigs_->SetSession(&Session());
    oqJVRConfigs_->SetMacro("shema", QString::fromStdString(ActiveScheme));
    oqJVRConfigs_->Open();
  }
  const QString key = QString::fromStdString(name.substr(0, kParamNameLength));
  const int nameField = oqJVRConfigs_->FieldIndex("PARAM_NAME");
  const int valueField = oqJVRConfigs_->FieldIndex("PARAM_VAL");
  for (int row = 0; row < oqJVRConfigs_->RecordCount(); ++row) {
    if (oqJVRConfigs_->Value(row, nameField).toString() == key) return oqJVRConfigs_->RawText(row, valueField);
  }
  return {};
}

std::optional<int> TdmMain::GetConfigInt(const std::string& name) {
  const std::string value(text::TrimBlanks(GetConfigParam(name)));
  int result = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return result;
}

void TdmMain::SetConfigParam(const std::string& name, const std::string& value) {
  RunInTransaction([&](db::Session& session) {
    (void)session.Call("JVR_UTILS.SET_JVR_CONFIGS", {{"P_PARAM_NAME", name}, {"P_PARAM_VAL", value}});
  });
  if (oqJVRConfigs_ && oqJVRConfigs_->IsActive()) {
    configsReadInTransaction_ = Session().InTransaction();
    oqJVRConfigs_->Refresh();
  }
}

void TdmMain::ForgetConfigParams() {
  if (oqJVRConfigs_) oqJVRConfigs_->Close();
}

admincommon::SideParams TdmMain::Params() {
  return {[this](const std::string& name) { return GetConfigParam(name); },
          [this](const std::string& name, const std::string& value) { SetConfigParam(name, value); }};
}

std::string TdmMain::GetDBVersion() const { return admincommon::DatabaseVersion(Session(), kWebSide); }

std::string TdmMain::GetWebInServicePC() {
  return admincommon::ServiceComputer(kWebSide, admincommon::SideService::In, Params());
}

std::string TdmMain::GetWebOutServicePC() {
  return admincommon::ServiceComputer(kWebSide, admincommon::SideService::Out, Params());
}

std::string TdmMain::GenerateNewPassword() const {
  return Session().Call("JVR_UTILS.GENERATE_NEW_PASSWORD").Result().AsString();
}

std::string PasswordSecurityMessage(const std::string& result) {
  if (result == "0") return {};
  if (result == "1") return vrstrPasswordToSmall;
  if (result == "2") return vrstrCharsMandatory;
  if (result == "3") return vrstrCapitalsMandatory;
  if (result == "4") return vrstrNumbersMandatory;
  if (result == "5") return vrstrSymbolsMandatory;
  return vrstrNotAlowedSymbols + ": " + result;
}

std::string TdmMain::CheckPasswordSecurity(const std::string& password) const {
  return PasswordSecurityMessage(
      Session().Call("JVR_UTILS.CHECK_PASSWORD_SECURITY", {{"P_PASSWORD", password}}).Result().AsString());
}

void TdmMain::UpdateLoginPassword(int loginId, const std::string& password, bool temporary) const {
  RunInTransaction([&](db::Session& session) {
    (void)session.Call("JVR_UTILS.UPDATE_PASS_LOGIN", {{"P_JVR_ID", std::int64_t{loginId}},
                                                       {"P_JVR_PASSWORD", password},
                                                       {"P_IS_TEMP_PASSWORD", std::int64_t{temporary ? 1 : 0}}});
  });
}

void TdmMain::ChangeUserPassword(const std::string& newPassword, const std::string& userName) const {
  admincommon::SetServicePassword(Session(), kWebSide, userName, newPassword);
}

void TdmMain::SetEmitentCrypt(int emitentId, int importFlag, int exportFlag) const {
  RunInTransaction([&](db::Session& session) {
    (void)session.Call("JVR_UTILS.UPD_EMITENT_PARAM_CRYPT", {{"P_EMITENT_ID", std::int64_t{emitentId}},
                                                             {"P_USE_IMPORT_CRYPT", std::int64_t{importFlag}},
                                                             {"P_USE_EXPORT_CRYPT", std::int64_t{exportFlag}}});
  });
}

void TdmMain::SetEmitentExportKey(int emitentId, const std::string& keyData) const {
  RunInTransaction([&](db::Session& session) {
    (void)session.Call("JVR_UTILS.UPD_EMITENT_EXPORT_KEY",
                       {{"P_EMITENT_ID", std::int64_t{emitentId}}, {"P_EXPORT_KEY_DATA", keyData}});
  });
}

}  // namespace jvr::webadmin
