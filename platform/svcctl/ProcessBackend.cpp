/*
 * Runs the suite's services as plain detached processes where systemd is absent. FindUnit reads a
 * unit file from the unit folder. Query decides the state from two sources: the process holding
 * the service's instance lock, read from /proc/locks, and the Launches registry of programs
 * started by this process. Start spawns the program with NOTIFY_SOCKET set to a socket of this
 * process and records the launch; Stop sends SIGTERM and marks the launch as stopping. Launches is
 * one mutex-guarded registry per process, so the backends of all threads share it, and the start
 * type lives in the service's service.ini.
 */
#include "platform/svcctl/ProcessBackend.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/svcctl/UnitNames.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

// The process environment, which Spawn copies before it adds the unit's own variables.
extern char** environ;

namespace jvr::svcctl {
namespace {

namespace fs = std::filesystem;

// What this process knows of a service it started or stopped. The notify socket of a started
// program stays open while the program runs, so that every thread's backend (and the timer poll)
// sees its READY=1 and STOPPING=1, also after the command that started it has ended.
struct Launch {
  // The program's process id; 0 only in an entry made by the operator[] lookup in MarkStopping
  // before it is overwritten.
  pid_t pid = 0;
  // Owned by the registry and closed in Drop; -1 for entries MarkStopping made for a process not
  // started here, so ReadMessages skips them.
  int notifyFd = -1;
  // Moves from kStarting to kReady on READY=1, and to kStopping on STOPPING=1 or when Stop signals
  // the program.
  enum Phase { kStarting, kReady, kStopping } phase = kStarting;
};

// Process-wide map from unit stem to its launch, holding at most one launch per stem; every public
// method takes the mutex.
class Launches {
 public:
  // A function-local static, built once even when several threads call this first.
  static Launches& Instance() {
    static Launches launches;
    return launches;
  }

  // Drop runs first so that the socket of an earlier launch of the same stem is closed, not
  // leaked, when the new entry overwrites it.
  void Add(const std::string& stem, pid_t pid, int notifyFd) {
    std::lock_guard lock(mutex_);
    Drop(stem);
    launches_[stem] = Launch{pid, notifyFd, Launch::kStarting};
  }

  // When the signalled pid is not the recorded one (the service was started elsewhere, or the stem
  // had no entry), the entry is replaced by a socketless one already in kStopping, so Query
  // reports Stop pending.
  void MarkStopping(const std::string& stem, pid_t pid) {
    std::lock_guard lock(mutex_);
    auto& launch = launches_[stem];
    if (launch.pid != pid) {
      Drop(stem);
      launches_[stem] = Launch{pid, -1, Launch::kStopping};
    } else {
      launch.phase = Launch::kStopping;
    }
  }

  // The launch of `stem` after reading its pending messages; reaps the program when it ended.
  std::optional<Launch> Read(const std::string& stem, bool& ended) {
    std::lock_guard lock(mutex_);
    ended = false;
    auto it = launches_.find(stem);
    if (it == launches_.end()) return std::nullopt;
    Launch& launch = it->second;
    // Messages are drained before the exit check so a READY=1 or STOPPING=1 sent just before the
    // program ended still updates the phase.
    ReadMessages(launch);
    int status = 0;
    // With WNOHANG this returns the pid (and reaps the child) when it has ended, 0 while it runs,
    // and -1 when it is not a child of this process.
    const pid_t r = ::waitpid(launch.pid, &status, WNOHANG);
    // Not our child (started by an earlier run of this program): alive while signal 0 reaches it.
    ended = r == launch.pid || (r < 0 && ::kill(launch.pid, 0) != 0);
    // A copy is returned; an ended launch stays registered until Query calls Forget.
    return launch;
  }

  void Forget(const std::string& stem) {
    std::lock_guard lock(mutex_);
    Drop(stem);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Launch> launches_;

  // Called with the mutex already held.
  void Drop(const std::string& stem) {
    auto it = launches_.find(stem);
    if (it == launches_.end()) return;
    if (it->second.notifyFd >= 0) ::close(it->second.notifyFd);
    launches_.erase(it);
  }

  // Drains every queued datagram without blocking; one datagram may carry several
  // newline-separated lines.
  static void ReadMessages(Launch& launch) {
    if (launch.notifyFd < 0) return;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::recv(launch.notifyFd, buf, sizeof buf, MSG_DONTWAIT);
      // Stops on an empty datagram or on -1, which includes EAGAIN once the queue is empty.
      if (n <= 0) break;
      std::istringstream lines(std::string(buf, static_cast<std::size_t>(n)));
      std::string line;
      while (std::getline(lines, line)) {
        // READY=1 only advances a starting launch, so it cannot undo a stop already under way.
        if (line == "READY=1" && launch.phase == Launch::kStarting) launch.phase = Launch::kReady;
        if (line == "STOPPING=1") launch.phase = Launch::kStopping;
      }
    }
  }
};

// For stem "x" the lock file is "<home>/.x.lock".
fs::path LockFile(const fs::path& home, const std::string& stem) { return home / ("." + stem + ".lock"); }

// A datagram socket in the abstract namespace (no file to clean up), named after this process.
int OpenNotifySocket(std::string& address) {
  // Gives each socket of this process its own name, so a second Start in the same process does not
  // fail to bind.
  static std::atomic<unsigned> counter{0};
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) throw SvcError(std::string("Cannot make the notify socket: ") + std::strerror(errno));
  const std::string name = "jvr-svcctl-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path[0] stays 0 from the zero initialisation, which puts the name in the abstract
  // namespace.
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  // The length covers only the leading zero and the name's bytes, since abstract names carry no
  // terminator.
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
    // errno is saved because close may overwrite it.
    const int err = errno;
    ::close(fd);
    throw SvcError(std::string("Cannot bind the notify socket: ") + std::strerror(err));
  }
  // The "@" prefix is how NOTIFY_SOCKET writes an abstract address. Because the socket is
  // close-on-exec, the child gets only this address, never the descriptor.
  address = "@" + name;
  return fd;
}

// Returns the new pid without waiting for the program. The environment is built in a map, so the
// unit's variables override inherited ones and NOTIFY_SOCKET overrides both.
pid_t Spawn(const UnitFile& unit, const fs::path& output, const std::string& notifyAddress) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view s(*e);
    const auto at = s.find('=');
    // Inherited entries without '=' are dropped.
    if (at != std::string_view::npos) env[std::string(s.substr(0, at))] = std::string(s.substr(at + 1));
  }
  for (const auto& [key, value] : unit.environment) env[key] = value;
  env["NOTIFY_SOCKET"] = notifyAddress;
  std::vector<std::string> envText;
  for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  // envp points into envText's strings, so envText must not change after this loop.
  for (auto& s : envText) envp.push_back(s.data());
  envp.push_back(nullptr);
  // A copy, because argv needs non-const char pointers.
  std::vector<std::string> args = unit.execStart;
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // The service reads nothing from this program's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0640);
  // stderr becomes a copy of the stdout just opened, so both streams land in the same output file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, unit.home().c_str());
  // Its own session and default signal handling: the service outlives this program and its
  // terminal, and reacts to SIGTERM whatever this program blocks.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so the first word of ExecStart must be a path to the program.
  const int rc = ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  // The attributes are destroyed whether or not the spawn worked.
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself rather than setting errno.
  if (rc != 0) throw SvcError("Cannot run " + unit.execStart.front() + ": " + std::strerror(rc));
  return pid;
}

// The words written to service.ini; ReadRunTypeFile reads them back. Boot, System and out-of-range
// values give nullptr, which SetRunType refuses.
const char* RunTypeWord(TSvcRunType runType) {
  switch (runType) {
    case srtAuto:
      return "Auto";
    case srtManual:
      return "Manual";
    case srtDisabled:
      return "Disabled";
    default:
      return nullptr;
  }
}

}  // namespace

// Returns the pid of the first FLOCK entry whose device and inode match the file; a missing file
// returns 0.
pid_t LockHolder(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return 0;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; waiters carry "->" and hold nothing.
    std::istringstream in(line);
    std::string id, kind, mode, access, pidText, where;
    in >> id >> kind;
    // A waiter's line has "->" as its second word, so this check skips it.
    if (kind != "FLOCK") continue;
    in >> mode >> access >> pidText >> where;
    unsigned maj = 0, min = 0;
    unsigned long long ino = 0;
    // For "fe:00:5678", major and minor are read as hex (254 and 0) and the inode as decimal
    // (5678).
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &maj, &min, &ino) != 3) continue;
    if (ino == st.st_ino && maj == major(st.st_dev) && min == minor(st.st_dev)) {
      return static_cast<pid_t>(std::atoi(pidText.c_str()));
    }
  }
  return 0;
}

// The match ignores case. Any other word reads as Manual, as does a missing key, through the
// "Manual" default.
TSvcRunType ReadRunTypeFile(const fs::path& home) {
  const text::IniFile ini(home / "service.ini");
  const std::string word = ini.ReadString("SERVICE", "RunType", "Manual");
  if (text::EqualsNoCase(word, "Auto")) return srtAuto;
  if (text::EqualsNoCase(word, "Disabled")) return srtDisabled;
  return srtManual;
}

ProcessBackend::ProcessBackend(fs::path unitFolder) : unitFolder_(std::move(unitFolder)) {}

// An empty stem means the name is not a unit of this suite; a unit file that ReadUnitFile cannot
// give also reads as not installed.
std::optional<ProcessBackend::Unit> ProcessBackend::FindUnit(const std::string& name) const {
  const std::string stem = UnitStemOf(name);
  if (stem.empty()) return std::nullopt;
  auto file = ReadUnitFile(unitFolder_ / (stem + ".service"));
  if (!file) return std::nullopt;
  return Unit{stem, std::move(*file)};
}

std::optional<SvcState> ProcessBackend::Query(const std::string& name) {
  SvcState state;
  const auto unit = FindUnit(name);
  // Never empty: an unknown service returns the default state, svsNotInstalled.
  if (!unit) return state;
  const fs::path home = unit->file.home();
  state.displayName = unit->file.description;
  state.startName = unit->file.user;
  state.home = home;
  state.program = unit->file.program();
  state.runType = ReadRunTypeFile(home);

  // Cases: no lock and no live launch give Stopped; a live launch whose program holds the lock, or
  // holds no lock yet, gives its phase; any other lock holder gives Started.
  const pid_t holder = LockHolder(LockFile(home, unit->stem));
  bool ended = false;
  const auto launch = Launches::Instance().Read(unit->stem, ended);
  if (holder == 0 && (!launch || ended)) {
    // Forgetting an ended launch closes its notify socket.
    if (launch) Launches::Instance().Forget(unit->stem);
    state.status = svsStopped;
  } else if (launch && !ended && (holder == 0 || holder == launch->pid)) {
    state.status = launch->phase == Launch::kStarting ? svsStartPending
                   : launch->phase == Launch::kReady  ? svsStarted
                                                      : svsStopPending;
  } else {
    state.status = svsStarted;
  }
  // Only a started service accepts stop.
  if (state.status == svsStarted) state.accesses.Include(scaStop);
  if (state.status == svsStartPending) state.waitHintMs = unit->file.startTimeoutMs;
  if (state.status == svsStopPending) state.waitHintMs = unit->file.stopTimeoutMs;
  return state;
}

void ProcessBackend::Start(const std::string& name) {
  const auto unit = FindUnit(name);
  if (!unit) throw SvcError("The service \"" + name + "\" is not installed");
  const fs::path home = unit->file.home();
  if (ReadRunTypeFile(home) == srtDisabled) {
    throw SvcError("The service \"" + name + "\" is disabled and cannot be started");
  }
  // This backend's own Query, so both the lock and the launches count; for example, a launch still
  // in kStarting already blocks a second Start.
  const auto state = Query(name);
  if (state && state->status != svsStopped) throw SvcError("The service \"" + name + "\" is already running");
  std::string address;
  // The socket exists before the spawn so its address can go into the child's environment.
  const int fd = OpenNotifySocket(address);
  pid_t pid = 0;
  try {
    pid = Spawn(unit->file, home / ("." + unit->stem + ".out"), address);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // The registry takes ownership of the descriptor.
  Launches::Instance().Add(unit->stem, pid, fd);
}

void ProcessBackend::Stop(const std::string& name) {
  const auto unit = FindUnit(name);
  if (!unit) throw SvcError("The service \"" + name + "\" is not installed");
  pid_t pid = LockHolder(LockFile(unit->file.home(), unit->stem));
  bool ended = false;
  const auto launch = Launches::Instance().Read(unit->stem, ended);
  // The launch's pid is used while the program has not taken its lock yet; a lock holder takes
  // precedence.
  if (pid == 0 && launch && !ended) pid = launch->pid;
  if (pid == 0) throw SvcError("The service \"" + name + "\" is not running");
  // Stop only signals and returns; the spawned program has default signal handling, so SIGTERM
  // reaches it.
  if (::kill(pid, SIGTERM) != 0) {
    throw SvcError("Cannot stop the service \"" + name + "\": " + std::strerror(errno));
  }
  // From here Query reports Stop pending until the lock is released and the process has ended.
  Launches::Instance().MarkStopping(unit->stem, pid);
}

void ProcessBackend::SetRunType(const std::string& name, TSvcRunType runType) {
  const auto unit = FindUnit(name);
  if (!unit) throw SvcError("The service \"" + name + "\" is not installed");
  const char* word = RunTypeWord(runType);
  if (!word) throw SvcError("The start type of the service \"" + name + "\" can only be Auto, Manual or Disabled");
  try {
    text::IniFile ini(unit->file.home() / "service.ini", 0640);
    ini.WriteString("SERVICE", "RunType", word);
  } catch (const std::exception& e) {
    throw SvcError("Cannot change the start type of the service \"" + name + "\": " + e.what());
  }
}

}  // namespace jvr::svcctl
