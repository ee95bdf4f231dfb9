#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/ConnectParams.h"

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

namespace jvr::ydadmin {

// The main data module of JVRYDAdmin: its settings file JVRYDAdmin.ini, the program's connection
// to the YD database and the helpers through which the windows read and write the exchange
// parameters of the YD services.
class TdmMain {
 public:
  // Opens (creating, mode 0600) the settings file; [LANG_REFERENCE] CurrentLanguageId gets 25 when
  // the section is missing.
  explicit TdmMain(std::filesystem::path iniFileName);
  ~TdmMain();
  TdmMain(const TdmMain&) = delete;
  TdmMain& operator=(const TdmMain&) = delete;

  // "$XDG_CONFIG_HOME/jvr/JVRYDAdmin.ini" (~/.config when the variable is unset); the folder is
  // created mode 0700 when missing.
  [[nodiscard]] static std::filesystem::path DefaultIniFileName();

  [[nodiscard]] const std::filesystem::path& IniFileName() const noexcept { return iniFileName_; }
  [[nodiscard]] text::IniFile& Ini() noexcept { return *iniFile_; }

  int LanguageId = 25;
  bool IsTQN = false;
  bool ExportNewClient = false;
  bool RegisterMode = false;
  bool SourceEditable = false;
  std::string ActiveScheme;

  void SaveLanguageId();

  [[nodiscard]] std::string GetServerName() const;
  void SetServerName(const std::string& value);
  [[nodiscard]] std::string GetUserName() const;
  void SetUserName(const std::string& value);
  [[nodiscard]] int GetOraHome() const;
  void SetOraHome(int value);
  [[nodiscard]] std::string GetDefaultUser() const;

  // The first true key of [SCHEMES]; none: the program's default schema "KELMARIX5", which is then
  // made active.
  [[nodiscard]] std::string GetActiveScheme();
  void SetActiveScheme(const std::string& scheme);

  // The program's session; throws db::DbError (3114) while not connected.
  [[nodiscard]] db::Session& Session() const;
  [[nodiscard]] bool Connected() const noexcept;
  void DisconnectSession() noexcept;

  // Connects as `params` describe (user trimmed; the schema is ActiveScheme) through
  // admincommon::OpenAdminSession with the program's texts: refuses the schema owner before the
  // server is asked, replaces the texts of the known Oracle numbers, checks the database version
  // before anything is written, and records server and user in the settings file. Throws
  // admincommon::ConnectRefused (owner), db::DbError (failure, text replaced) or
  // admincommon::VersionMismatch; the session stays closed then.
  void Connect(db::ConnectParams params);

  // Shows the login window for `scheme` (caption vrstrConByScheme, server and user from the
  // settings file) and connects through Connect; true when connected. A login as the schema owner
  // is refused with a warning and not tried; failures are shown by the login window.
  bool ExecConnect(const std::string& scheme, QWidget* parent = nullptr);
  // ActiveScheme := GetActiveScheme, then ExecConnect; every failure (cancel included) is false.
  bool ConnectToDB(QWidget* parent = nullptr);

  // Named exchange parameters (GET_JVR_PARAM / SET_JVR_PARAM). SetParam opens no unit of work of
  // its own: outside one the call commits by itself, inside one it belongs to it.
  [[nodiscard]] std::string GetParam(const std::string& name) const;
  // GetParam, with `def` when the stored text is exactly empty (a blank stays a blank).
  [[nodiscard]] std::string GetParamDefault(const std::string& name, const std::string& def) const;
  void SetParam(const std::string& name, const std::string& value) const;
  // GetParam and SetParam for the pieces both programs share.
  [[nodiscard]] admincommon::SideParams Params() const;

  // Only with SourceEditable: change_data_source with both values. Inside a unit of work the call
  // belongs to it; otherwise it runs in one of its own (rolled back and thrown again on failure).
  void ChangeDataSource(int sourceValue, int clientTypeValue) const;

  // The database version (V_JVR_YD_VERSION_DB.VERSION).
  [[nodiscard]] std::string GetDBVersion() const;

  // The computer a YD service is registered for (PC_SRV_NAME_YD_IN / PC_SRV_NAME_YD_OUT). When
  // none is and the service is installed here, this computer's name is stored and answered.
  [[nodiscard]] std::string GetYDInServicePC() const;
  [[nodiscard]] std::string GetYDOutServicePC() const;

  // The own issuer and filial (the package variables GV_EMITENT, GV_FILIAL); empty when unknown.
  [[nodiscard]] std::string GV_EMITENT() const;
  [[nodiscard]] std::string GV_FILIAL() const;
  // Whether the loyalty module's clients belong to this database (CHECK_TQN).
  [[nodiscard]] bool CheckTQN() const;
  // Whether the database is a bonus-club one (v_jvr_is_bonus).
  [[nodiscard]] bool IsBonusClub() const;

  // Saved sort orders of a client list (by the active schema): put in force when the query is set
  // up, kept when the window closes. A saved order naming no field of the query is reported
  // through `report` (the message) and deleted.
  void ApplySavedSort(data::DataSet& query, const std::function<void(const std::string&)>& report) const;
  void SaveQuerySort(const data::DataSet& query) const;

 private:
  std::filesystem::path iniFileName_;
  std::unique_ptr<text::IniFile> iniFile_;
  std::unique_ptr<db::Session> sesMain_;
};

}  // namespace jvr::ydadmin
