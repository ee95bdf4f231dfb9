#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ComUnits/forms/LoginWindowFactory.h"
#include "admin/common/ConnectErrors.h"
#include "platform/db/ConnectParams.h"

namespace jvr::text {
class IniFile;
}  // namespace jvr::text

namespace jvr::data {
class DataSet;
}  // namespace jvr::data

namespace jvr::admincommon {

struct AdminSide;
struct SideParams;

// The words the data module shows, taken from the program's vocabulary at the moment of the call.
struct DataModuleTexts {
  // The connection's failures and the refusal of the schema owner.
  ConnectErrorTexts connect;
  // The login window's caption, "%s" standing for the schema.
  std::string connectByScheme;
};

// What the data modules of both administration programs hold alike: the program's ini file
// (mode 0600) with its language and connection keys, the active schema, the register mode, the
// program's database session opened through OpenAdminSession, the login that opens it and the
// saved sort orders of the lists. A program's TdmMain derives from it, handing over its side and
// its words, and adds what only it has.
class AdminDataModule {
 public:
  // The program's words as its vocabulary stands.
  using Texts = DataModuleTexts (*)();

  // Opens (creating, mode 0600) the ini file, by default (an empty name) the side's file in the
  // user's configuration folder (AdminIniFileName); [LANG_REFERENCE] CurrentLanguageId gets 25 when
  // the section is missing.
  AdminDataModule(const AdminSide& side, Texts texts, std::filesystem::path iniFileName);
  // Saves the language id.
  virtual ~AdminDataModule();
  AdminDataModule(const AdminDataModule&) = delete;
  AdminDataModule& operator=(const AdminDataModule&) = delete;

  [[nodiscard]] const std::filesystem::path& IniFileName() const noexcept { return iniFileName_; }
  [[nodiscard]] text::IniFile& Ini() noexcept { return *iniFile_; }
  [[nodiscard]] const text::IniFile& Ini() const noexcept { return *iniFile_; }

  // The language of the program's texts (25: Russian).
  int LanguageId = 25;
  // The schema of the connection.
  std::string ActiveScheme;
  // Started with "/register": the main window offers to register the services here.
  bool RegisterMode = false;

  // --- The ini file -------------------------------------------------------------------------------
  void SaveLanguageId();                            // [LANG_REFERENCE] CurrentLanguageId
  [[nodiscard]] std::string GetServerName() const;  // [CONNECTION] server, "kelmarix"
  void SetServerName(const std::string& value);
  [[nodiscard]] std::string GetUserName() const;  // [CONNECTION] user, the side's administration login
  void SetUserName(const std::string& value);
  [[nodiscard]] int GetOraHome() const;  // [CONNECTION] home, the side's default
  void SetOraHome(int value);
  [[nodiscard]] std::string GetDefaultUser() const;  // [CONNECTION] default_user, empty

  // The first true key of [SCHEMES]; none: the side's default schema, which is then made active.
  [[nodiscard]] std::string GetActiveScheme();
  void SetActiveScheme(const std::string& scheme);

  // --- The session --------------------------------------------------------------------------------
  // The program's session; throws db::DbError (3114) while not connected.
  [[nodiscard]] db::Session& Session() const;
  [[nodiscard]] bool Connected() const noexcept;
  // Closes the session (a program closes its own datasets first).
  virtual void DisconnectSession() noexcept;

  // Connects as `params` describe (user trimmed; the schema is ActiveScheme) through
  // OpenAdminSession with the program's words: refuses the schema owner before the server is
  // asked, replaces the texts of the known Oracle numbers, checks the database version before
  // anything is written, then puts the session on the program's datasets (BindSession) and
  // records server, user and home in the ini file. Throws ConnectRefused (owner), db::DbError
  // (failure, text replaced) or VersionMismatch; the session stays closed then.
  virtual void Connect(db::ConnectParams params);

  // The login window's caption for a schema.
  [[nodiscard]] std::string LoginCaption(const std::string& scheme) const;
  // Makes the login window of a class for this data module (the program's own login windows).
  void RegisterLoginWindow(const std::string& className, comunits::LoginWindowFactory factory);
  // Shows the login window for `scheme` (LoginCaption, server and user from the ini file) and
  // connects through Connect; true when connected and the window closed with OK. A login as the
  // schema owner is refused with a warning and not tried; failures are shown by the login window.
  // Anything short of that closes the session.
  bool ExecConnect(const std::string& scheme, QWidget* parent = nullptr);
  // ActiveScheme := GetActiveScheme, then ExecConnect; every failure (cancel included) is false.
  bool ConnectToDB(QWidget* parent = nullptr);

  // The database version (VERSION of the side's version view).
  [[nodiscard]] std::string GetDBVersion() const;

  // How the program reads and writes its database's named parameters.
  [[nodiscard]] virtual SideParams Params() = 0;

  // --- Saved sort orders --------------------------------------------------------------------------
  // Put in force when a query is set up, kept when its window closes (by the active schema). A
  // saved order naming no field of the query is reported through `report` and deleted.
  void ApplySavedSort(data::DataSet& query, const std::function<void(const std::string&)>& report) const;
  void SaveQuerySort(const data::DataSet& query) const;

 protected:
  // Puts a new session on the program's own datasets; a failure closes the session again.
  virtual void BindSession() {}
  // Fills the login dialog with what the program's own login windows need.
  virtual void PrepareLogin(comunits::LoginDialog& dialog) {}

 private:
  const AdminSide& side_;
  Texts texts_;
  std::filesystem::path iniFileName_;
  std::unique_ptr<text::IniFile> iniFile_;
  std::unique_ptr<db::Session> session_;
  comunits::LoginWindowFactories loginWindows_;
};

}  // namespace jvr::admincommon
