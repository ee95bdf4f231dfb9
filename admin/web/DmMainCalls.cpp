/*
 * Reads and writes the web database's named configuration parameters and checks and changes web
 * login passwords for TdmMain. GetConfigParam builds one dataset over v_jvr_configs on first use,
 * opens it on the current session and schema, and scans its rows. GetConfigInt parses that text,
 * and SetConfigParam writes through the database routine and then refreshes the kept rows so later
 * reads see the new value. Params hands these three calls to shared code as callbacks. The
 * password calls turn the database's numeric answer into the program's texts.
 */
#include <QString>

#include <charconv>

#include "ComUnits/data/DataSet.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/Utf8.h"

namespace jvr::webadmin {

namespace {

// How many characters of a parameter's name the database keeps.
constexpr std::size_t kParamNameLength = 20;

}  // namespace

// The dataset is made on first use and kept for the module's life; its SQL keeps the &shema macro,
// which is filled from ActiveScheme each time the dataset is opened.
std::string TdmMain::GetConfigParam(const std::string& name) {
  if (!oqJVRConfigs_) {
    oqJVRConfigs_ = std::make_unique<data::DataSet>();
    oqJVRConfigs_->setObjectName("oqJVRConfigs");
    oqJVRConfigs_->SetSql("SELECT param_name, param_val FROM &shema.v_jvr_configs");
  }
  // What was read inside a unit of work may have been rolled back since: read again outside one.
  if (configsReadInTransaction_ && !Session().InTransaction()) oqJVRConfigs_->Close();
  // Each open records whether it happened inside a unit of work, so the check above can close it
  // and read again once that work has ended. The session and schema are bound anew at every open.
  if (!oqJVRConfigs_->IsActive()) {
    configsReadInTransaction_ = Session().InTransaction();
    oqJVRConfigs_->SetSession(&Session());
    oqJVRConfigs_->SetMacro("shema", QString::fromStdString(ActiveScheme));
    oqJVRConfigs_->Open();
  }
  // Names are compared only on their first 20 characters, exactly and case-sensitively:
  // "SOME_VERY_LONG_PARAMETER_NAME" looks for "SOME_VERY_LONG_PARAM". The field indexes are looked
  // up once before the linear scan, and the first matching row wins.
  const QString key = QString::fromStdString(name.substr(0, kParamNameLength));
  const int nameField = oqJVRConfigs_->FieldIndex("PARAM_NAME");
  const int valueField = oqJVRConfigs_->FieldIndex("PARAM_VAL");
  for (int row = 0; row < oqJVRConfigs_->RecordCount(); ++row) {
    if (oqJVRConfigs_->Value(row, nameField).toString() == key) return oqJVRConfigs_->RawText(row, valueField);
  }
  // No matching row, including an empty view, gives an empty string, the same as a stored empty
  // value.
  return {};
}

std::optional<int> TdmMain::GetConfigInt(const std::string& name) {
  const std::string value(text::TrimBlanks(GetConfigParam(name)));
  int result = 0;
  // Blanks are trimmed first, and from_chars must then consume the whole text. So " 42 " gives 42,
  // while "42a", "4.5", "+5" or an empty value give nothing. A number beyond int's range also
  // gives nothing, because from_chars reports an error.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return result;
}

void TdmMain::SetConfigParam(const std::string& name, const std::string& value) {
  db::Session& session = Session();
  db::InUnitOfWork(session, [&] {
    (void)session.Call("JVR_UTILS.SET_JVR_CONFIGS", {{"P_PARAM_NAME", name}, {"P_PARAM_VAL", value}});
  });
  // Only a dataset that is already open is refreshed; when none has been read yet, the next
  // GetConfigParam opens it fresh. The flag is set again so that a refresh made inside a unit of
  // work is read once more after that work ends.
  if (oqJVRConfigs_ && oqJVRConfigs_->IsActive()) {
    configsReadInTransaction_ = Session().InTransaction();
    oqJVRConfigs_->Refresh();
  }
}

bool TdmMain::ConfigIsSet(const std::string& name) {
  // Only an answer of exactly 1 counts as set; any other number gives false.
  return Session().Call("JVR_UTILS.CONFIG_IS_SET", {{"P_PARAM_NAME", name}}).Result().AsInt() == 1;
}

admincommon::SideParams TdmMain::Params() {
  // The callbacks capture this, so the returned SideParams must not outlive the module.
  return {[this](const std::string& name) { return GetConfigParam(name); },
          [this](const std::string& name, const std::string& value) { SetConfigParam(name, value); },
          [this](const std::string& name) { return ConfigIsSet(name); }};
}

std::string PasswordSecurityMessage(const std::string& result) {
  // Codes 1 to 5 each name one rule. Any other text, an empty one included, follows the
  // not-allowed-symbols message: "7" gives that message, then ": 7".
  if (result == "0") return {};
  if (result == "1") return vrstrPasswordToSmall;
  if (result == "2") return vrstrCharsMandatory;
  if (result == "3") return vrstrCapitalsMandatory;
  if (result == "4") return vrstrNumbersMandatory;
  if (result == "5") return vrstrSymbolsMandatory;
  return vrstrNotAlowedSymbols + ": " + result;
}

std::string TdmMain::CheckPasswordSecurity(const std::string& password) const {
  // Only the text of the answer is passed on, and no transaction is opened for the check.
  return PasswordSecurityMessage(
      Session().Call("JVR_UTILS.CHECK_PASSWORD_SECURITY", {{"P_PASSWORD", password}}).Result().AsString());
}

void TdmMain::UpdateLoginPassword(int loginId, const std::string& password, bool temporary) const {
  db::Session& session = Session();
  // loginId and the temporary mark (1 or 0) are sent as 64-bit integers, and the call runs through
  // InUnitOfWork in the same way as SetConfigParam.
  db::InUnitOfWork(session, [&] {
    (void)session.Call("JVR_UTILS.UPDATE_PASS_LOGIN", {{"P_JVR_ID", std::int64_t{loginId}},
                                                       {"P_JVR_PASSWORD", password},
                                                       {"P_IS_TEMP_PASSWORD", std::int64_t{temporary ? 1 : 0}}});
  });
}

}  // namespace jvr::webadmin
