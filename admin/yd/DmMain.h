#pragma once

#include <filesystem>
#include <string>

#include "admin/common/AdminDataModule.h"
#include "exchange/common/settings/ExchangeKeys.h"

namespace jvr::ydadmin {

// The main data module of JVRYDAdmin: its settings file JVRYDAdmin.ini and the program's connection
// to the YD database (admincommon::AdminDataModule, with the YD side and the program's words), the
// exchange parameters of the YD services and the calls of the package JVR_EXPORT_OUT_PACK that the
// main window makes. ActiveScheme stays empty until the first connection.
class TdmMain : public admincommon::AdminDataModule {
 public:
  // Opens (creating, mode 0600) the settings file, by default (an empty name)
  // "$XDG_CONFIG_HOME/jvr/JVRYDAdmin.ini" (~/.config when the variable is unset, the folder created
  // mode 0700 when missing); [LANG_REFERENCE] CurrentLanguageId gets 25 when the section is missing.
  explicit TdmMain(std::filesystem::path iniFileName);

  bool IsTQN = false;
  bool ExportNewClient = false;
  bool SourceEditable = false;

  // Named exchange parameters (GET_JVR_PARAM / SET_JVR_PARAM). SetParam opens no unit of work of
  // its own: outside one the call commits by itself, inside one it belongs to it.
  [[nodiscard]] std::string GetParam(const std::string& name) const;
  // GetParam, with `def` when the stored text is exactly empty (a blank stays a blank).
  [[nodiscard]] std::string GetParamDefault(const std::string& name, const std::string& def) const;
  // GetParamDefault with the default of the table of exchange parameters.
  [[nodiscard]] std::string GetParamDefault(settings::Key key) const {
    return GetParamDefault(std::string(key.name()), std::string(key.row().def));
  }
  void SetParam(const std::string& name, const std::string& value) const;
  // Whether a secret parameter (a mail password, which GetParam reads as empty) holds a value.
  [[nodiscard]] bool ParamIsSet(const std::string& name) const;
  // GetParam and SetParam for the pieces both programs share.
  [[nodiscard]] admincommon::SideParams Params() override;

  // Only with SourceEditable: change_data_source with both values. Inside a unit of work the call
  // belongs to it; otherwise it runs in one of its own (rolled back and thrown again on failure).
  void ChangeDataSource(int sourceValue, int clientTypeValue) const;

  // The own issuer and filial (the package variables GV_EMITENT, GV_FILIAL); empty when unknown.
  [[nodiscard]] std::string GV_EMITENT() const;
  [[nodiscard]] std::string GV_FILIAL() const;
  // Whether the loyalty module's clients belong to this database (CHECK_TQN).
  [[nodiscard]] bool CheckTQN() const;
  // Whether the database is a bonus-club one (v_jvr_is_bonus).
  [[nodiscard]] bool IsBonusClub() const;

 protected:
  // The plain login window with the labels of the program's vocabulary.
  void PrepareLogin(comunits::LoginDialog& dialog) override;
};

}  // namespace jvr::ydadmin
