/*
 * Process, socket and database helpers for tests that run the exchange services as real programs.
 * ChildProcess forks and execs a program with its output appended to a file. NotifySocket binds a
 * datagram socket and names it in NOTIFY_SOCKET for the children started afterwards. WaitUntil is
 * the polling loop that Wait uses. The other functions prepare a service's home and the test
 * databases: an encrypted Connection.ini, parameters set through each side's stored procedures,
 * and sessions that describe or hold the export lock.
 */
#include "tests/testutils/ServiceTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/settings/ExchangeKeys.h"
#include "exchange/common/settings/ServiceProfile.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/service/HostName.h"
#include "platform/settings/SiteSettings.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {

using settings::ServiceKind;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& output) {
  // argv[0] is the program path itself, followed by the given arguments.
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The test process blocks no signals of its own, but a parent may have: start clean.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // stdout and stderr both go to the same file, opened for appending; if it cannot be opened,
    // the child keeps the test's own streams.
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  // Killing, then reaping, leaves no zombie; after a Wait that saw the end, pid_ is -1 and nothing
  // is killed.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::Signal(int sig) const {
  if (pid_ > 0) ::kill(pid_, sig);
}

int ChildProcess::Wait(std::chrono::seconds limit) {
  int status = 0;
  // WNOHANG makes each poll return at once, so the limit holds; on a timeout, -1 is answered and
  // pid_ stays set, so the destructor kills the process.
  const bool ended = WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
  if (!ended) return -1;
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // E.g. exit(3) gives 3, and a process ended by SIGTERM (15) gives 143.
  return 128 + WTERMSIG(status);
}

NotifySocket::NotifySocket(const std::filesystem::path& path) {
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("cannot make a socket");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // snprintf cuts a path longer than sun_path to fit, always ending it with a NUL.
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd_);
    throw std::runtime_error("cannot bind " + path.string());
  }
  // Only processes forked after this point inherit the variable; the destructor removes it.
  setenv("NOTIFY_SOCKET", path.c_str(), 1);
}

NotifySocket::~NotifySocket() {
  unsetenv("NOTIFY_SOCKET");
  ::close(fd_);
}

std::vector<std::string> NotifySocket::Messages() const {
  std::vector<std::string> messages;
  char buf[4096];
  // MSG_DONTWAIT reads the queued datagrams until none is left; each datagram is one message,
  // truncated to 4096 bytes.
  for (ssize_t n; (n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT)) > 0;)
    messages.emplace_back(buf, static_cast<std::size_t>(n));
  return messages;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // done is tested before the deadline, so false is answered only when done had just returned
    // false and the deadline had passed.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

std::string ServerOf(const DatabaseTarget& target) { return target.host + ":" + target.port + "/" + target.dbname; }

Side SideOf(ServiceKind kind) {
  // Only the two web service kinds belong to the web side; every other kind is YD.
  return kind == ServiceKind::WebIn || kind == ServiceKind::WebOut ? Side::Web : Side::YD;
}

void WriteConnectionIni(const std::filesystem::path& home, ServiceKind kind, const std::string& server,
                        const DatabaseTarget& target) {
  const site::SiteSettings site;
  const bool web = SideOf(kind) == Side::Web;
  const std::string phrase = web ? site.PassPhraseWeb() : site.PassPhraseYD();
  std::string user, password, error;
  // The user and the password are encrypted with the same pass phrase; the error text of the
  // failing call is thrown.
  if (!crypto::EncryptConfigString(target.user, phrase, false, user, error, true) ||
      !crypto::EncryptConfigString(target.password, phrase, false, password, error, true)) {
    throw std::runtime_error("cannot encrypt: " + error);
  }
  // The section name tells the service which side it connects to; both journal paths point at
  // <home>/logs.
  WriteFile(home / "Connection.ini", std::string("[") + (web ? "CONNECTION_WEB" : "CONNECTION_YD") + "]\nServer=" +
                                         server + "\nOraHome=0\nScheme=" + target.schema + "\nUserName=" + user +
                                         "\nPassword=" + password + "\n[LOG]\nLogInPath=" + (home / "logs").string() +
                                         "\nLogOutPath=" + (home / "logs").string() + "\nExtendedLog=0\n");
}

void SetParams(Side side, const std::map<std::string, std::string>& values) {
  const std::unique_ptr<db::Session> opened = OpenTestSession(side);
  db::Session& session = *opened;
  // The passwords last: a new mail server or port forgets the password stored for the old one.
  for (const bool secrets : {false, true}) {
    for (const auto& [name, value] : values) {
      const settings::ExchangeKey* key = settings::FindExchangeKey(name);
      if ((key != nullptr && key->secret) != secrets) continue;
      // Each side has its own setter procedure with its own parameter names.
      if (side == Side::Web) {
        session.Call("JVR_UTILS.SET_JVR_CONFIGS", db::Params{{"P_PARAM_NAME", name}, {"P_PARAM_VAL", value}});
      } else {
        session.Call("JVR_EXPORT_OUT_PACK.SET_JVR_PARAM", db::Params{{"P_PARAM", name}, {"P_VALUE", value}});
      }
    }
  }
}

std::map<std::string, std::string> ValidParams(ServiceKind kind, const std::filesystem::path& base) {
  std::map<std::string, std::string> values;
  // Each parameter gets a fixed value of its kind; e.g. a Folder parameter named X becomes
  // <base>/X, and a Scrambled one is left empty.
  for (const auto& param : settings::ProfileOf(kind).params) {
    std::string v;
    switch (param.kind) {
      case settings::ParamKind::Flag:
        v = "0";
        break;
      case settings::ParamKind::Integer:
        v = "1";
        break;
      case settings::ParamKind::IntegerOrZero:
        v = "110";
        break;
      case settings::ParamKind::Text:
        v = "text";
        break;
      case settings::ParamKind::Folder:
        v = (base / std::string(param.name.name())).string();
        break;
      case settings::ParamKind::Scrambled:
        v = "";
        break;
    }
    values[std::string(param.name.name())] = v;
  }
  // Set after the loop, so the computer-name parameter holds this host's name even if the
  // profile's list also named it.
  values[std::string(settings::ProfileOf(kind).computerNameParam.name())] = service::ComputerName();
  return values;
}

int Connections(const std::filesystem::path& logFolder) {
  int count = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(logFolder, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string text = ReadFile(e.path());
    // Counts every occurrence, several in one file included, across all files under the folder and
    // its subfolders; an unreadable folder yields 0.
    for (auto at = text.find("Connection: ok"); at != std::string::npos; at = text.find("Connection: ok", at + 1)) {
      ++count;
    }
  }
  return count;
}

std::string ExportLockHolder(db::Session& session, Side side, const std::string& applicationName) {
  const db::RowSet rows = session.Query(
      "SELECT pid, usename AS login, to_char(backend_start, 'YYYY-MM-DD HH24:MI:SS') AS since FROM pg_stat_activity "
      "WHERE application_name = :app",
      db::Params{{"app", applicationName}});
  // With zero or several sessions of that name, a diagnostic string is answered instead of the
  // message.
  if (rows.RowCount() != 1) return "no single session named " + applicationName;
  const DatabaseTarget t = TestDatabase(side);
  // Database, schema and host come from the side's test target; only login, server process and
  // start time come from pg_stat_activity.
  return "Another exporter of database \"" + t.dbname + "\" (schema " + t.schema + ") holds its export lock (" +
         applicationName + ", login " + rows.First("LOGIN").AsString() + ", from " + t.host + ", server process " +
         std::to_string(rows.First("PID").AsInt()) + ", since " + rows.First("SINCE").AsString() + ")";
}

std::unique_ptr<db::Session> HoldWhatALoginCan(Side side) {
  const std::string schema = TestDatabase(side).schema;
  // The registration's key, read as anyone may read it.
  const char* keyFunction = side == Side::Web ? "jvr_utils__claim_lock_key" : "yd_change_lock_key";
  // The key is a subquery the server evaluates: the first run of digits in that function's source
  // text, read as a bigint.
  const std::string key = "(SELECT substring(p.prosrc FROM '[0-9]+')::bigint FROM pg_proc p WHERE p.proname = '" +
                          std::string(keyFunction) + "')";
  const std::vector<std::string> holds = {
      "PREPARE zz_export_lock AS SELECT * FROM jvr_locks.jvr_exporter_lock FOR UPDATE",
      "PREPARE zz_old_export_lock AS SELECT * FROM " + schema + ".jvr_exporter_lock FOR UPDATE",
      "SELECT * FROM " + schema + ".jvr_exporter_lock_take()",
      "SELECT pg_advisory_lock(" + key + ")",
      "SELECT pg_advisory_lock_shared(" + key + ")",
  };
  // The web side connects with the Manager login, the YD side with the Admin login.
  auto session = std::make_unique<db::Session>(side == Side::Web ? TestConnectParams(WebLogin::Manager)
                                                                 : TestConnectParams(YdLogin::Admin));
  session->Connect();
  session->StartTransaction();
  // Each hold runs under a savepoint, so a refused one (DbError) is rolled back alone and the
  // transaction stays usable; the transaction is left open, so whatever was taken is held as long
  // as the returned session.
  for (const std::string& hold : holds) {
    (void)session->Execute("SAVEPOINT zz_hold");
    try {
      (void)session->Execute(hold);
    } catch (const db::DbError&) {
      (void)session->Execute("ROLLBACK TO SAVEPOINT zz_hold");
    }
  }
  return session;
}

}  // namespace jvr::test
