#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace jvr::db {
class Session;
}

namespace jvr::admincommon {

struct AdminSide;

// What a side's Connection.ini holds besides the password.
struct ServiceConnectionSettings {
  int oraHome = 0;
  std::string server;
  std::string schema;
  std::string login;
  std::string logInPath;   // the import service's journal folder
  std::string logOutPath;  // the export service's journal folder
  bool extendedLog = false;
};

// One Connection.ini to write and the journal folders it names.
struct ConnectionFile {
  std::filesystem::path path;
  bool logIn = false;
  bool logOut = false;
};

// The files of a service mode (1 the import service only, 2 the export service only, 3 both) for
// the homes of the two services: one file per home; services sharing a home share one file (an
// empty home is a service that is not installed).
[[nodiscard]] std::vector<ConnectionFile> PlanConnectionFiles(int mode, const std::filesystem::path& inHome,
                                                              const std::filesystem::path& outHome);

// The text of one Connection.ini (the side's connection section and [LOG]), login and password
// encrypted with the pass phrase. Throws std::runtime_error "Error in encryption username: ..."
// (or password).
[[nodiscard]] std::string ConnectionIniText(const AdminSide& side, const ConnectionFile& file,
                                            const ServiceConnectionSettings& settings, const std::string& password,
                                            const std::string& passPhrase);

// Sets the password of the login in the database and commits it; throws when that fails.
using SetPasswordFn = std::function<void(const std::string& login, const std::string& password)>;

// A failure of WriteConnectionFiles, with a message for the administrator. `passwordChanged`: the
// database already has the new password (a file named in the message keeps the old one).
class ConnectionWriteError : public std::runtime_error {
 public:
  ConnectionWriteError(const std::string& message, bool passwordChanged)
      : std::runtime_error(message), passwordChanged_(passwordChanged) {}
  [[nodiscard]] bool passwordChanged() const noexcept { return passwordChanged_; }

 private:
  bool passwordChanged_;
};

// The program's words for the failures of writing the connection files, from its vocabulary; each
// "%s" is filled in order.
struct ConnectionFileTexts {
  const std::string& notInstalled;     // "%s": the service
  const std::string& homeNotWritable;  // "%s": the service's folder
  const std::string& fileNotWritten;   // "%s": the file, "%s": the system's reason
  const std::string& oldPasswordKept;  // followed by the files that keep it, one a line with the reason
  const std::string& writeFileAgain;   // the line after them
};

// Writes the files with one new random password: every file is written under a temporary name in
// its own folder (mode 0640) and flushed; then the password is set in the database; then the files
// take their names. A failure before the password is set removes the temporary files and changes
// nothing; a file that cannot take its name afterwards is named in the error as keeping the old
// password. The files written, in order.
std::vector<std::filesystem::path> WriteConnectionFiles(const AdminSide& side, const std::vector<ConnectionFile>& files,
                                                        const ServiceConnectionSettings& settings,
                                                        const SetPasswordFn& setPassword, const std::string& passPhrase,
                                                        const ConnectionFileTexts& texts);

// The homes of the side's two services as the service manager records them; an empty home is a
// service that is not installed.
struct ServiceHomes {
  std::filesystem::path in;
  std::filesystem::path out;
};

// "Write Connection.ini" of the exchange-settings dialogs, in this order: every service of the mode
// must be installed and every home must take a new file, else std::runtime_error with the message
// and nothing is stored, no password changed and no file written; then `store` (the dialog's
// parameters); then the files and the password (WriteConnectionFiles). The files written, in order.
std::vector<std::filesystem::path> StoreAndWriteConnectionFiles(
    const AdminSide& side, int mode, const ServiceHomes& homes, const ServiceConnectionSettings& settings,
    const std::function<void()>& store, const SetPasswordFn& setPassword, const std::string& passPhrase,
    const ConnectionFileTexts& texts);

// The database side of a password change: the SCRAM verifier made by libpq, passed to the side's
// password routine in a unit of work of its own, committed.
void SetServicePassword(db::Session& session, const AdminSide& side, const std::string& login,
                        const std::string& password);

}  // namespace jvr::admincommon
