/*
 * Holds the data module's constructor and its calls into JVR_EXPORT_OUT_PACK and v_jvr_is_bonus,
 * each made on the current Session(). Reading, writing and checking parameters go one call per
 * name. Params() wraps the same three methods as lambdas that capture this, so the returned
 * SideParams must not outlive the module.
 */
#include "admin/yd/DmMain.h"

#include "ComUnits/forms/ConnectDialog.h"
#include "admin/common/main/LocalServices.h"
#include "admin/yd/YDAdminSide.h"
#include "admin/yd/YDAdminTexts.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydadmin {

namespace {

// Passed to the base by address rather than as a ready value.
admincommon::DataModuleTexts ProgramTexts() { return {YDConnectErrorTexts(), vrstrConByScheme}; }

}  // namespace

TdmMain::TdmMain(std::filesystem::path iniFileName) : AdminDataModule(kYdSide, &ProgramTexts, std::move(iniFileName)) {}

// The labels are static members of TfmPlainConnect, so they apply to every plain login window, and
// the dialog passed in is not touched.
void TdmMain::PrepareLogin(comunits::LoginDialog&) {
  comunits::TfmPlainConnect::UsernameText = rstrOraName;
  comunits::TfmPlainConnect::PasswordText = rstrOraPassword;
  comunits::TfmPlainConnect::ServerText = rstrOraServer;
  comunits::TfmPlainConnect::ConnectText = rstrOraConnect;
  comunits::TfmPlainConnect::CancelText = rstrOraCancel;
}

std::string TdmMain::GetParam(const std::string& name) const {
  return Session().Call("JVR_EXPORT_OUT_PACK.GET_JVR_PARAM", {{"P_PARAM", name}}).Out("P_VALUE").AsString();
}

std::string TdmMain::GetParamDefault(const std::string& name, const std::string& def) const {
  std::string value = GetParam(name);
  // Only an exactly empty result takes the default; a text of spaces is returned as stored.
  return value.empty() ? def : value;
}

void TdmMain::SetParam(const std::string& name, const std::string& value) const {
  (void)Session().Call("JVR_EXPORT_OUT_PACK.SET_JVR_PARAM", {{"P_PARAM", name}, {"P_VALUE", value}});
}

void TdmMain::ChangeDataSource(int sourceValue, int clientTypeValue) const {
  // Without SourceEditable the change is skipped silently: no call and no error.
  if (!SourceEditable) return;
  db::Session& session = Session();
  const db::Params args{{"P_SOURCE_VALUE", std::int64_t{sourceValue}},
                        {"P_CL_TYPE_VALUE", std::int64_t{clientTypeValue}}};
  db::InUnitOfWork(session, [&] { (void)session.Call("JVR_EXPORT_OUT_PACK.CHANGE_DATA_SOURCE", args); });
}

bool TdmMain::ParamIsSet(const std::string& name) const {
  // Only a function result of exactly 1 counts as set; 0 or any other number means unset.
  return Session().Call("JVR_EXPORT_OUT_PACK.JVR_PARAM_IS_SET", {{"P_PARAM", name}}).Result().AsInt() == 1;
}

admincommon::SideParams TdmMain::Params() {
  // Each lambda captures this, so calling one after the module is gone is undefined.
  return {[this](const std::string& name) { return GetParam(name); },
          [this](const std::string& name, const std::string& value) { SetParam(name, value); },
          [this](const std::string& name) { return ParamIsSet(name); }};
}

std::string TdmMain::GV_EMITENT() const { return Session().Call("JVR_EXPORT_OUT_PACK.GV_EMITENT").Result().AsString(); }

std::string TdmMain::GV_FILIAL() const { return Session().Call("JVR_EXPORT_OUT_PACK.GV_FILIAL").Result().AsString(); }

bool TdmMain::CheckTQN() const { return Session().Call("JVR_EXPORT_OUT_PACK.CHECK_TQN").Result().AsBool(); }

bool TdmMain::IsBonusClub() const {
  // The first row's BONUS_CLUB column decides the answer.
  return Session().Query("select bonus_club from v_jvr_is_bonus").First("BONUS_CLUB").AsBool();
}

}  // namespace jvr::ydadmin
