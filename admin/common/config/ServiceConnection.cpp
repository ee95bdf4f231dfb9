/*
 * Writes the Connection.ini files of a side's import and export services and sets the matching
 * database password. StoreAndWriteConnectionFiles checks that each service of the mode is
 * installed and that each home folder is writable, runs the store callback, then passes the
 * planned files to WriteConnectionFiles. That function makes one random password, stages every
 * file through WritePending, calls setPassword, and only then commits the staged files, so the
 * database changes before any file takes its name.
 */
#include "admin/common/config/ServiceConnection.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "ComUnits/LangUtils.h"
#include "admin/common/AdminSide.h"
#include "admin/common/config/FolderCheck.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/crypto/RandomString.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/files/NewFile.h"
#include "platform/text/Cp1251.h"

namespace jvr::admincommon {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kConnectionIni = "Connection.ini";
// The file holds the services' password: readable by the group the services share, nobody else,
// whatever the desktop session's umask.
constexpr mode_t kConnectionIniMode = 0640;

// The UTF-8 text is converted to CP1251 before encrypting. A false return throws, and so does any
// error text reported alongside a true return; the message is the prefix followed by that text.
std::string Encrypt(const std::string& text, const std::string& passPhrase, std::string_view errorPrefix) {
  std::string result;
  std::string error;
  if (!crypto::EncryptConfigString(text::Utf8ToCp1251(text), passPhrase, false, result, error, true) ||
      !error.empty()) {
    throw std::runtime_error(std::string(errorPrefix) + error);
  }
  return result;
}

// One ini line: Line("Server", "db1") gives "Server=db1\n".
std::string Line(std::string_view key, std::string_view value) {
  return std::string(key) + "=" + std::string(value) + "\n";
}

// The error number of a failed file operation.
int ErrorOf(const fs::filesystem_error& e) { return e.code().value(); }

// Writes the whole text under a temporary name beside the file; nothing is left on failure.
std::unique_ptr<files::AtomicFile> WritePending(const fs::path& path, const std::string& text) {
  auto file = std::make_unique<files::AtomicFile>(path, kConnectionIniMode);
  // fchmod on the open descriptor is not masked by the umask the way the creation mode can be, so
  // the file ends up exactly 0640.
  if (::fchmod(file->fd(), kConnectionIniMode) != 0) {
    throw fs::filesystem_error("cannot set the mode", path, std::error_code(errno, std::generic_category()));
  }
  // Writing and closing happen here, before any password change; the file takes its name only at
  // Commit in WriteConnectionFiles.
  file->Write(text);
  file->Close();
  return file;
}

}  // namespace

std::vector<ConnectionFile> PlanConnectionFiles(int mode, const fs::path& inHome, const fs::path& outHome) {
  // An empty in-home never counts as shared, so two uninstalled services never merge into one
  // file; lexically_normal makes "/opt/a/../svc" and "/opt/svc" equal.
  const bool shared = !inHome.empty() && inHome.lexically_normal() == outHome.lexically_normal();
  std::vector<ConnectionFile> files;
  // Mode 3 with one shared home gives a single in-home file that has both journal paths. Mode 3
  // with two homes gives the in-home file (LogInPath only), then the out-home file (LogOutPath
  // only). Mode 1 also carries LogOutPath when the homes match, and any other mode gives no file.
  if (mode == 1 || mode == 3) files.push_back({inHome / kConnectionIni, true, shared});
  if (mode == 2 || (mode == 3 && !shared)) files.push_back({outHome / kConnectionIni, false, true});
  return files;
}

std::string ConnectionIniText(const AdminSide& side, const ConnectionFile& file,
                              const ServiceConnectionSettings& settings, const std::string& password,
                              const std::string& passPhrase) {
  const std::string user = Encrypt(settings.login, passPhrase, "Error in encryption username: ");
  const std::string secret = Encrypt(password, passPhrase, "Error in encryption password: ");
  // The section the side's services read (both read the same one).
  std::string text = "[" + std::string(settings::ProfileOf(side.inService).iniSection) + "]\n";
  text += Line("OraHome", std::to_string(settings.oraHome));
  text += Line("Server", settings.server);
  text += Line("Scheme", settings.schema);
  text += Line("UserName", user);
  text += Line("Password", secret);
  text += "\n[LOG]\n";
  // Each file names only the journal folders of the services that read it.
  if (file.logIn) text += Line("LogInPath", settings.logInPath);
  if (file.logOut) text += Line("LogOutPath", settings.logOutPath);
  text += Line("ExtendedLog", settings.extendedLog ? "1" : "0");
  return text;
}

std::vector<fs::path> WriteConnectionFiles(const AdminSide& side, const std::vector<ConnectionFile>& files,
                                           const ServiceConnectionSettings& settings, const SetPasswordFn& setPassword,
                                           const std::string& passPhrase, const ConnectionFileTexts& texts) {
  // Ten characters: upper-case letters, digits and signs.
  const std::string password = crypto::MakeRandomString(10, true, true, true);
  // pending[i] belongs to files[i]: any staging failure throws before setPassword, so the commit
  // loop below can index both in step.
  std::vector<std::unique_ptr<files::AtomicFile>> pending;
  for (const auto& file : files) {
    const std::string text = ConnectionIniText(side, file, settings, password, passPhrase);
    try {
      pending.push_back(WritePending(file.path, text));
    } catch (const fs::filesystem_error& e) {
      // passwordChanged is false here because setPassword has not run yet.
      throw ConnectionWriteError(
          comunits::FillText(texts.fileNotWritten, {file.path.string(), std::strerror(ErrorOf(e))}), false);
    }
  }
  // Nothing is changed yet: a refused password leaves the old files and the old password.
  setPassword(settings.login, password);
  std::vector<fs::path> written;
  std::string kept;
  // A failed commit does not stop the rest; each file that keeps its old text is collected with
  // the system's reason.
  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      pending[i]->Commit();
      written.push_back(files[i].path);
    } catch (const fs::filesystem_error& e) {
      kept += "\n" + files[i].path.string() + " (" + std::strerror(ErrorOf(e)) + ")";
    }
  }
  if (!kept.empty()) {
    // passwordChanged is true: the database already holds the new password, which the files listed
    // in kept do not.
    throw ConnectionWriteError(texts.oldPasswordKept + kept + "\n" + texts.writeFileAgain, true);
  }
  return written;
}

std::vector<fs::path> StoreAndWriteConnectionFiles(const AdminSide& side, int mode, const ServiceHomes& homes,
                                                   const ServiceConnectionSettings& settings,
                                                   const std::function<void()>& store, const SetPasswordFn& setPassword,
                                                   const std::string& passPhrase, const ConnectionFileTexts& texts) {
  if ((mode == 1 || mode == 3) && homes.in.empty()) {
    throw std::runtime_error(comunits::FillText(texts.notInstalled, {side.inServiceName}));
  }
  if ((mode == 2 || mode == 3) && homes.out.empty()) {
    throw std::runtime_error(comunits::FillText(texts.notInstalled, {side.outServiceName}));
  }
  // The two services share one file when they are installed in one folder.
  const auto files = PlanConnectionFiles(mode, homes.in, homes.out);
  // Nothing is stored or written while a file could not be written.
  for (const auto& file : files) {
    const std::string folder = file.path.parent_path().string();
    if (!CheckFolderWritable(folder, folder))
      throw std::runtime_error(comunits::FillText(texts.homeNotWritable, {folder}));
  }
  // This runs only after every check has passed and before any file is staged; an empty function
  // is skipped.
  if (store) store();
  return WriteConnectionFiles(side, files, settings, setPassword, passPhrase, texts);
}

void SetServicePassword(db::Session& session, const AdminSide& side, const std::string& login,
                        const std::string& password) {
  // Only the verifier made from the password and login reaches the routine; if Call throws, Commit
  // is never reached.
  const std::string verifier = session.EncryptPassword(password, login);
  db::UnitOfWork work(session);
  session.Call(side.setPasswordRoutine, db::Params{{"P_LOGIN", login}, {"P_VERIFIER", verifier}});
  work.Commit();
}

}  // namespace jvr::admincommon
