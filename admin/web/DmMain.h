#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/ConnectParams.h"

class QObject;
class QWidget;

namespace jvr::text {
class IniFile;
}  // namespace jvr::text

namespace jvr::db {
class Session;
}  // namespace jvr::db

namespace jvr::data {
class DataSet;
}  // namespace jvr::data

namespace jvr::admincommon {
struct SideParams;
}  // namespace jvr::admincommon

namespace jvr::webadmin {

// What the database answers to a regional administrator's password.
enum class ManagerCheck {
  Accepted = 0,  // the session is proven for the manager
  Wrong = 1,     // wrong password or unknown manager (the failure is counted)
  Locked = 2,    // the manager is locked (also when this attempt locked him)
};

// The login window's caption for a schema (vrstrConByScheme with the schema's name).
[[nodiscard]] std::string SchemeCaption(const std::string& scheme);
// Why a password cannot be saved in the program's ini file (it holds characters that the stored
// form lacks), in the program's words; empty when it can.
[[nodiscard]] std::string SecretRefusal(std::string_view secret);

// The message for an answer of the database's password check: empty for "0" (acceptable), else
// the reason in the program's words ("Пароль содержит недопустимые символы: 7" for an unknown one).
[[nodiscard]] std::string PasswordSecurityMessage(const std::string& result);

// The main data module of JVRAdmin: its settings file JVRAdmin.ini, the program's connection to the
// web database, the named configuration parameters, password operations and the datasets that the
// windows share.
class TdmMain {
 public:
  // Opens (creating, mode 0600) the settings file; [LANG_REFERENCE] CurrentLanguageId gets 25 when
  // the section is missing; ActiveScheme is read ([SCHEMES] JVR=1 written when none is active).
  explicit TdmMain(std::filesystem::path iniFileName);
  // Saves the language id.
  ~TdmMain();
  TdmMain(const TdmMain&) = delete;
  TdmMain& operator=(const TdmMain&) = delete;

  // "$XDG_CONFIG_HOME/jvr/JVRAdmin.ini" (~/.config when the variable is unset); the folder is
  // created mode 0700 when missing.
  [[nodiscard]] static std::filesystem::path DefaultIniFileName();

  [[nodiscard]] const std::filesystem::path& IniFileName() const noexcept { return iniFileName_; }
  [[nodiscard]] text::IniFile& Ini() noexcept { return *iniFile_; }

  int LanguageId = 25;
  // Schema of the connection: read at creation and at every ConnectToDB.
  std::string ActiveScheme;
  // Upper-cased user of the last successful connection.
  std::string ConnectedUser;
  // The regional administrator proven at the login; -1 otherwise.
  int CurrentManagerId = -1;
  // Started with "/register": the main window offers to register the services here.
  bool RegisterMode = false;

  // --- JVRAdmin.ini -----------------------------------------------------------------------------
  void SaveLanguageId();
  [[nodiscard]] std::string GetServerName() const;  // [CONNECTION] server, "kelmarix"
  void SetServerName(const std::string& value);
  [[nodiscard]] std::string GetUserName() const;  // [CONNECTION] user, "jvr_user"
  void SetUserName(const std::string& value);
  [[nodiscard]] int GetOraHome() const;  // [CONNECTION] home, 1
  void SetOraHome(int value);
  [[nodiscard]] std::string GetDefaultUser() const;  // [CONNECTION] default_user, empty
  [[nodiscard]] bool GetSeparateManage() const;      // [CONNECTION] separate_manage = 1
  [[nodiscard]] bool GetAutoConnect() const;         // [CONNECTION] auto_connect = 1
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

  // The first true key of [SCHEMES]; none: "JVR", which is then made active.
  [[nodiscard]] std::string GetActiveScheme();
  void SetActiveScheme(const std::string& scheme);

  // The class name of the login window: "TfmRegionConnect" with separate_manage, else
  // "TfmNormalConnect".
  [[nodiscard]] std::string LoginWindowClass() const;

  // --- Connection -------------------------------------------------------------------------------
  // The program's session; throws db::DbError (3114) while not connected.
  [[nodiscard]] db::Session& Session() const;
  [[nodiscard]] bool Connected() const noexcept;
  // Closes the session (the datasets are closed and left without one).
  void DisconnectSession() noexcept;

  // Connects as `params` describe (user trimmed; the schema is ActiveScheme) through
  // admincommon::OpenAdminSession with the program's texts: refuses the schema owner before the
  // server is asked, replaces the texts of the known Oracle numbers, checks the database version
  // before anything is written, then binds the datasets, records server, user and home in the
  // settings file and sets ConnectedUser; CurrentManagerId is -1 again (a new session has no proven
  // manager). Throws admincommon::ConnectRefused (owner), db::DbError
  // (failure, text replaced) or admincommon::VersionMismatch; the session stays closed then.
  void Connect(db::ConnectParams params);

  // Shows the login window of LoginWindowClass for `scheme` (caption vrstrConByScheme) and connects
  // through Connect; true when connected (and, for the regional login, the manager proven).
  bool ExecConnect(const std::string& scheme, QWidget* parent = nullptr);
  // ActiveScheme := GetActiveScheme, then ExecConnect; every failure (cancel included) is false.
  bool ConnectToDB(QWidget* parent = nullptr);

  // Checks a regional administrator's password in the database; Accepted sets CurrentManagerId
  // and the last manager id. Never raises for a wrong password (its count is kept).
  ManagerCheck AuthenticateManager(int managerId, const std::string& password);

  // --- Configuration parameters -----------------------------------------------------------------
  // The parameter named by the first 20 characters of `name` (v_jvr_configs, read once and kept
  // until SetConfigParam); empty when there is none.
  [[nodiscard]] std::string GetConfigParam(const std::string& name);
  // The parameter as an integer; nothing when it is missing, empty or not a number.
  [[nodiscard]] std::optional<int> GetConfigInt(const std::string& name);
  // jvr_utils__set_jvr_configs in a transaction of its own (inside a unit of work: part of it);
  // rolled back and thrown again on failure. The kept parameters are read again.
  void SetConfigParam(const std::string& name, const std::string& value);
  // Drops the kept parameters; the next GetConfigParam reads them again (parameters read inside a
  // unit of work are read again by themselves once it has ended).
  void ForgetConfigParams();
  // GetConfigParam and SetConfigParam for the pieces both programs share.
  [[nodiscard]] admincommon::SideParams Params();

  // The database version (V_JVR_VERSION_DB.VERSION).
  [[nodiscard]] std::string GetDBVersion() const;

  // The computer a web service is registered for (PC_SRV_NAME_WEB_IN / PC_SRV_NAME_WEB_OUT). When
  // none is and the service is installed here, this computer's name is stored and answered.
  [[nodiscard]] std::string GetWebInServicePC();
  [[nodiscard]] std::string GetWebOutServicePC();

  // --- Passwords ----------------------------------------------------------------------------------
  // A new password made by the database.
  [[nodiscard]] std::string GenerateNewPassword() const;
  // Empty when the database accepts the password, else the reason in the program's words.
  [[nodiscard]] std::string CheckPasswordSecurity(const std::string& password) const;
  // update_pass_login in a transaction of its own; rolled back and thrown again on failure.
  void UpdateLoginPassword(int loginId, const std::string& password, bool temporary) const;
  // The password of a services' login, through the side's password routine (a SCRAM verifier,
  // never the password in SQL text).
  void ChangeUserPassword(const std::string& newPassword, const std::string& userName) const;

  // --- Emitents -----------------------------------------------------------------------------------
  // upd_emitent_param_crypt / upd_emitent_export_key in a transaction of their own; rolled back and
  // thrown again on failure.
  void SetEmitentCrypt(int emitentId, int importFlag, int exportFlag) const;
  void SetEmitentExportKey(int emitentId, const std::string& keyData) const;

  // --- Saved sort orders --------------------------------------------------------------------------
  // Put in force when a query is set up, kept when its window closes (by the active schema). A
  // saved order naming no field of the query is reported through `report` and deleted.
  void ApplySavedSort(data::DataSet& query, const std::function<void(const std::string&)>& report) const;
  void SaveQuerySort(const data::DataSet& query) const;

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
  // Encryption settings of the emitents (EMITENT_NAME_ANSI).
  data::DataSet* oqEmitentSecurity = nullptr;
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
  // Login data for the invitations (param client_id).
  data::DataSet* oqLogins = nullptr;
  // Web help texts of a language (macro langid): JVR_HELP_TYPE_STR, JVR_HELPNAME_ANSI, JVR_HELP_DESC_ANSI.
  data::DataSet* oqHelpType = nullptr;
  // The portal's languages.
  data::DataSet* oqLangs = nullptr;

 private:
  std::filesystem::path iniFileName_;
  std::unique_ptr<text::IniFile> iniFile_;
  std::unique_ptr<db::Session> sesMain_;
  std::unique_ptr<QObject> dataSets_;
  // v_jvr_configs as read at the first GetConfigParam.
  std::unique_ptr<data::DataSet> oqJVRConfigs_;
  bool configsReadInTransaction_ = false;

  void MakeDataSets();
  void RunInTransaction(const std::function<void(db::Session&)>& work) const;
};

}  // namespace jvr::webadmin
