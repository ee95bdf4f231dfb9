/*
 * Writes the YD services' Connection.ini files with a fresh random service password and sets that
 * password in the database. The steps are ordered so that a failure before the password changes
 * leaves both the files and the password as they were. PlanConnectionFiles picks the files from
 * the service mode and the two home folders. WriteConnectionFiles stages every file under a
 * temporary name, then calls setPassword, then renames each file onto its name. The login and
 * password are converted to code page 1251 and encrypted with the pass phrase before they are
 * written.
 */
#include "admin/yd/config/ServiceConnection.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/crypto/RandomString.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/Cp1251.h"

namespace jvr::ydadmin {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kConnectionIni = "Connection.ini";
// Owner may read and write, group may read, others get nothing. The mode is applied with fchmod on
// the open file, so the umask does not change it.
constexpr mode_t kConnectionIniMode = 0640;

// Encryption that fails, or that reports any error text, throws with the given prefix, so no file
// is built with a missing value.
std::string Encrypt(const std::string& text, const std::string& passPhrase, std::string_view errorPrefix) {
  std::string result;
  std::string error;
  if (!crypto::EncryptConfigString(text::Utf8ToCp1251(text), passPhrase, false, result, error, true) ||
      !error.empty()) {
    throw std::runtime_error(std::string(errorPrefix) + error);
  }
  return result;
}

// A file written under a temporary name beside its target; removed unless it took its name.
class PendingFile {
 public:
  PendingFile(const fs::path& target, const std::string& text) : target_(target) {
    // mkstemp replaces the six X's with a unique suffix. The leading dot hides the file, and
    // keeping it in the target's directory keeps the later rename within one file system.
    temp_ = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp_.data());
    if (fd < 0) {
      const int error = errno;
      // Cleared so that no temporary file name is kept when none was created.
      temp_.clear();
      throw Failure(error);
    }
    int error = 0;
    if (::fchmod(fd, kConnectionIniMode) != 0) error = errno;
    std::size_t offset = 0;
    while (error == 0 && offset < text.size()) {
      const ssize_t n = ::write(fd, text.data() + offset, text.size() - offset);
      if (n < 0) {
        // An interrupted write is retried. A short write advances the offset, and the loop writes
        // the rest.
        if (errno != EINTR) error = errno;
        continue;
      }
      offset += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename makes it visible under the real name, so a crash
    // cannot leave a published but empty file.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) throw Failure(error);
  }
  ~PendingFile() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Moves the file onto its name; the error number when that failed.
  int Publish() {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return errno;
    // Cleared after the rename so the destructor does not unlink the published file.
    temp_.clear();
    // The directory is synced so the rename itself is durable. If the directory cannot be opened
    // or synced, that is ignored and success is still returned.
    const int dir = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return 0;
  }

  struct Failure {
    int error;
  };

 private:
  fs::path target_;
  std::string temp_;
};

std::string Line(std::string_view key, std::string_view value) {
  return std::string(key) + "=" + std::string(value) + "\n";
}

}  // namespace

std::vector<ConnectionFile> PlanConnectionFiles(int mode, const fs::path& inHome, const fs::path& outHome) {
  // Shared means both homes normalize to the same path, so one file serves both services and
  // carries both log paths. An empty import home is never shared.
  const bool shared = !inHome.empty() && inHome.lexically_normal() == outHome.lexically_normal();
  std::vector<ConnectionFile> files;
  // Mode 3 with equal homes gives one file with both log paths. With different homes it gives two
  // files: the import file has only LogInPath and the export file has only LogOutPath.
  if (mode == 1 || mode == 3) files.push_back({inHome / kConnectionIni, true, shared});
  if (mode == 2 || (mode == 3 && !shared)) files.push_back({outHome / kConnectionIni, false, true});
  return files;
}

std::string ConnectionIniText(const ConnectionFile& file, const ServiceConnectionSettings& settings,
                              const std::string& password, const std::string& passPhrase) {
  const std::string user = Encrypt(settings.login, passPhrase, "Error in encryption username: ");
  const std::string secret = Encrypt(password, passPhrase, "Error in encryption password: ");
  std::string text = "[CONNECTION_YD]\n";
  text += Line("OraHome", std::to_string(settings.oraHome));
  text += Line("Server", settings.server);
  text += Line("Scheme", settings.schema);
  text += Line("UserName", user);
  text += Line("Password", secret);
  text += "\n[LOG]\n";
  if (file.logIn) text += Line("LogInPath", settings.logInPath);
  if (file.logOut) text += Line("LogOutPath", settings.logOutPath);
  text += Line("ExtendedLog", settings.extendedLog ? "1" : "0");
  return text;
}

std::vector<fs::path> WriteConnectionFiles(const std::vector<ConnectionFile>& files,
                                           const ServiceConnectionSettings& settings, const SetPasswordFn& setPassword,
                                           const std::string& passPhrase) {
  // Ten characters: upper-case letters, digits and signs.
  const std::string password = crypto::MakeRandomString(10, true, true, true);
  // If staging any file fails, the files already staged are destroyed when the exception leaves,
  // and that unlinks their temporary files.
  std::vector<std::unique_ptr<PendingFile>> pending;
  for (const auto& file : files) {
    const std::string text = ConnectionIniText(file, settings, password, passPhrase);
    try {
      pending.push_back(std::make_unique<PendingFile>(file.path, text));
    } catch (const PendingFile::Failure& f) {
      // Thrown with false, before setPassword runs, so nothing has changed in the database.
      throw ConnectionWriteError("Не удалось записать файл " + file.path.string() + ": " + std::strerror(f.error) +
                                     ". Пароль и файлы подключения не изменены.",
                                 false);
    }
  }
  // Nothing is changed yet: a refused password leaves the old files and the old password.
  setPassword(settings.login, password);
  std::vector<fs::path> written;
  std::string kept;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Each rename is attempted even after an earlier one fails, so every file that can take the
    // new password gets it.
    if (const int error = pending[i]->Publish(); error != 0) {
      kept += "\n" + files[i].path.string() + " (" + std::strerror(error) + ")";
    } else {
      written.push_back(files[i].path);
    }
  }
  if (!kept.empty()) {
    // The password has already changed, so the error carries true and lists only the files that
    // still hold the old password.
    throw ConnectionWriteError("Пароль службы в БД изменён, но в файле подключения остался старый пароль:" + kept +
                                   "\nСлужба с этим файлом не подключится к БД; сформируйте файл подключения ещё раз.",
                               true);
  }
  return written;
}

void SetServicePassword(db::Session& session, const std::string& login, const std::string& password) {
  // The procedure receives the verifier that the session computes from the password and login, not
  // the password itself.
  const std::string verifier = session.EncryptPassword(password, login);
  db::UnitOfWork work(session);
  session.Call("JVR_EXPORT_OUT_PACK.SET_SERVICE_PASSWORD", db::Params{{"P_LOGIN", login}, {"P_VERIFIER", verifier}});
  work.Commit();
}

}  // namespace jvr::ydadmin
