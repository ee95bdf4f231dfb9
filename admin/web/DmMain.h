#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "admin/common/AdminDataModule.h"

class QObject;

namespace jvr::data {
class DataSet;
}  // namespace jvr::data

namespace jvr::webadmin {

// What the database answers to a regional administrator's password.
enum class ManagerCheck {
  Accepted = 0,  // the session is proven for the manager
  Wrong = 1,     // wrong password or unknown manager (the failure is counted)
  Locked = 2,    // the manager is locked (also when this attempt locked him)
};

// Why a password cannot be saved in the program's ini file (it holds characters that the stored
// form lacks), in the program's words; empty when it can.
[[nodiscard]] std::string SecretRefusal(std::string_view secret);

// The message for an answer of the database's password check: empty for "0" (acceptable), else
// the reason in the program's words ("Пароль содержит недопустимые символы: 7" for an unknown one).
[[nodiscard]] std::string PasswordSecurityMessage(const std::string& result);

// The main data module of JVRAdmin: its settings file JVRAdmin.ini and the program's connection to
// the web database (admincommon::AdminDataModule, with the web side and the program's words), and
// what two or more window groups use: the regional login's settings and manager check, the named
// configuration parameters, the password check and change of a web login, and the shared
// datasets. The rest of the data module's calls live with the one group that makes them:
// - the login windows (TfmNormalConnect, TfmRegionConnect): login/, registered with the data module
//   by login/LoginWindows.h;
// - the emitents' exchange channel, billing, unload mark, point visibility, discount mark and their
//   unload and download orders: emitents/EmitentsCalls.h;
// - the greatest limits of an emitent and of a client: limits/MaxLimitCalls.h;
// - the emitents' encryption settings and keys: config/EmitentCrypt.h;
// - the services' database password (through the side's routine) and Connection.ini:
//   admin/common/config/ServiceConnection.h, called by config/TfmConfigActions.cpp;
// - the computers of the web services: admin/common/main/LocalServices.h over Params();
// - the clients' and logins' calls (unlock, subscriptions): clients/ClientsCalls.h,
//   clients/LoginCalls.h, clients/DescribeCalls.h;
// - the invitations' logins, new passwords and mail results: invitation/InvitationDb.h.
class TdmMain : public admincommon::AdminDataModule {
 public:
  // Opens (creating, mode 0600) the settings file, by default (an empty name)
  // "$XDG_CONFIG_HOME/jvr/JVRAdmin.ini" (~/.config when the variable is unset, the folder created
  // mode 0700 when missing); [LANG_REFERENCE] CurrentLanguageId gets 25 when the section is
  // missing; ActiveScheme is read ([SCHEMES] JVR=1 written when none is active).
  explicit TdmMain(std::filesystem::path iniFileName);
  // Closes the datasets and the session.
  ~TdmMain() override;

  // Upper-cased user of the last successful connection.
  std::string ConnectedUser;
  // The regional administrator proven at the login; -1 otherwise.
  int CurrentManagerId = -1;

  // --- JVRAdmin.ini -----------------------------------------------------------------------------
  [[nodiscard]] bool GetSeparateManage() const;  // [CONNECTION] separate_manage = 1
  [[nodiscard]] bool GetAutoConnect() const;     // [CONNECTION] auto_connect = 1
  void SetAutoConnect(bool value);
  [[nodiscard]] bool GetShowConnectSetup() const;  // [CONNECTION] show_connect_setup = 1 (default 1)
  [[nodiscard]] int GetLastManagerId() const;      // [CONNECTION] last_manager_id, -1
  void SetLastManagerId(int value);
  // The regional login's saved database password ([CONNECTION] password): stored as the upper-case
  // hex of its encryption under the program's pass phrase. A value that is no such hex (a password
  // written by hand) is taken as it stands and stored encrypted at once; hex that does not decrypt
  // gives an empty password and stays. Empty when none is saved.
  [[nodiscard]] std::string GetSavedPassword();
  void SetSavedPassword(const std::string& password);
  [[nodiscard]] bool HasSavedPassword() const;
  void SetCurrentManagerId(int value) noexcept { CurrentManagerId = value; }
  [[nodiscard]] int GetLastSelectedEmitent() const;  // [CLIENT_CONFIGS] LAST_SELECTED_EM, -1
  void SetLastSelectedEmitent(int value);

  // The class name of the login window: "TfmRegionConnect" with separate_manage, else
  // "TfmNormalConnect".
  [[nodiscard]] std::string LoginWindowClass() const;

  // --- Connection -------------------------------------------------------------------------------
  // Closes the datasets (left without a session), then the session.
  void DisconnectSession() noexcept override;
  // AdminDataModule::Connect, which here also binds the datasets (BindDataSets), then sets
  // ConnectedUser; CurrentManagerId is -1 again (a new session has no proven manager).
  void Connect(db::ConnectParams params) override;

  // Checks a regional administrator's password in the database; Accepted sets CurrentManagerId
  // and the last manager id. Never raises for a wrong password (its count is kept).
  ManagerCheck AuthenticateManager(int managerId, const std::string& password);

  // --- Configuration parameters -----------------------------------------------------------------
  // The parameter named by the first 20 characters of `name` (v_jvr_configs, read once per
  // connection and kept until SetConfigParam; parameters read inside a unit of work are read again
  // by themselves once it has ended); empty when there is none.
  [[nodiscard]] std::string GetConfigParam(const std::string& name);
  // The parameter as an integer; nothing when it is missing, empty or not a number.
  [[nodiscard]] std::optional<int> GetConfigInt(const std::string& name);
  // jvr_utils__set_jvr_configs in a transaction of its own (inside a unit of work: part of it);
  // rolled back and thrown again on failure. The kept parameters are read again.
  void SetConfigParam(const std::string& name, const std::string& value);
  // Whether a secret parameter (which GetConfigParam reads as empty) holds a value; asked of
  // jvr_utils__config_is_set, which answers the logins that may change it.
  [[nodiscard]] bool ConfigIsSet(const std::string& name);
  // GetConfigParam, SetConfigParam and ConfigIsSet for the pieces both programs share.
  [[nodiscard]] admincommon::SideParams Params() override;

  // --- Passwords ----------------------------------------------------------------------------------
  // Empty when the database accepts the password, else the reason in the program's words.
  [[nodiscard]] std::string CheckPasswordSecurity(const std::string& password) const;
  // update_pass_login in a transaction of its own; rolled back and thrown again on failure.
  void UpdateLoginPassword(int loginId, const std::string& password, bool temporary) const;

  // --- Shared datasets ----------------------------------------------------------------------------
  // Every dataset below is a child of DataSets(); Connect puts them on the session and the active
  // schema ("&shema" macro, routine names), DisconnectSession closes them.
  [[nodiscard]] QObject& DataSets() const noexcept { return *dataSets_; }
  void BindDataSets();
  // The datasets that read names in the language of the program's texts take LanguageId; an open
  // one is read again.
  void ApplyLanguageToDataSets();

  // The emitent list: jvr_utils__get_selected_emitent (params P_ALL_EMITENT, P_MANAGER_ID), with
  // EMITENT_NAME_ANSI, TYPE_CHANGE_STR and FULL_EM_NAME.
  data::DataSet* oqEmitentSelect = nullptr;
  // Emitents whose points lie in an owner's point list (param P_EMITENT_ID_WEB_OWNER).
  data::DataSet* oqEmitentPos = nullptr;
  // The regional administrators: MANAGER_ID, MANAGER_NAME.
  data::DataSet* oqManager = nullptr;
  // Service points of an emitent (param emitent_id), deleted ones left out, keyed by POS_NUM_WEB, with
  // their marks ISVISIBLE and ISUPDATE: POS_CAPTION_ANSI, POS_NAME_ANSI, POS_ADDRESS_ANSI.
  data::DataSet* oquPOSes = nullptr;
  // Transaction types of an emitent (param emitent_id; lang_id, the language of the names, is
  // LanguageId, set by ApplyLanguageToDataSets): ANSI.
  data::DataSet* oquTrnTypes = nullptr;
  // Card holders of a client without a login (param P_CLIENT_ID): CARD_HOLDER_NAME_ANSI.
  data::DataSet* oquHoldersForLogin = nullptr;
  // Logins of a client (param wbc_id): CARD_HOLDER_NAME_ANSI.
  data::DataSet* qryLogins = nullptr;
  // Visit journal of a client (params wbc_id, lang_id): OPERATION_NAME_ANSI, WJ_COMMENT_ANSI.
  data::DataSet* qryJournal = nullptr;
  // Subscriptions of a client (param wbc_id).
  data::DataSet* oqDescribes = nullptr;
  // Web help texts of a language (macro langid): JVR_HELP_TYPE_STR, JVR_HELPNAME_ANSI, JVR_HELP_DESC_ANSI.
  data::DataSet* oqHelpType = nullptr;
  // The portal's languages.
  data::DataSet* oqLangs = nullptr;

 protected:
  void BindSession() override { BindDataSets(); }
  // The login window of LoginWindowClass.
  void PrepareLogin(comunits::LoginDialog& dialog) override;

 private:
  std::unique_ptr<QObject> dataSets_;
  // v_jvr_configs as read at the first GetConfigParam.
  std::unique_ptr<data::DataSet> oqJVRConfigs_;
  bool configsReadInTransaction_ = false;

  void MakeDataSets();
};

}  // namespace jvr::webadmin
