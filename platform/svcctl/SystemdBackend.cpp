/*
 * Reads and controls the suite's services through systemd over the system D-Bus, using sd-bus.
 * Query loads the unit object, reads its load, active and job state and maps them to the classic
 * states, then adds start type, description, user, command and timeouts. Start and Stop queue a
 * job with mode "replace" and return once systemd accepts it; WaitFor in the manager then polls
 * Query. SetRunType runs a helper program, through pkexec when not root, and waits for its exit
 * code. Each object owns its bus connection from construction to destruction.
 */
#include "platform/svcctl/SystemdBackend.h"

#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/svcctl/UnitFile.h"
#include "platform/svcctl/UnitNames.h"

extern char** environ;

namespace jvr::svcctl {
namespace {

// The bus name, object path and interfaces of systemd's D-Bus API.
constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";
constexpr const char* kService = "org.freedesktop.systemd1.Service";
constexpr const char* kJob = "org.freedesktop.systemd1.Job";

// Frees the error on scope exit. Text prefers the bus's message, or else uses strerror on the
// negated return code, since sd-bus returns negative errno values.
struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
  [[nodiscard]] std::string Text(int rc) const {
    if (error.message) return error.message;
    return std::strerror(-rc);
  }
};

struct MessageFree {
  void operator()(sd_bus_message* m) const noexcept { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageFree>;

// Gives an empty string on any bus failure; the returned string is malloc'd and is freed after the
// copy.
std::string StringProperty(sd_bus* bus, const char* path, const char* iface, const char* property) {
  BusError err;
  char* value = nullptr;
  if (sd_bus_get_property_string(bus, kDestination, path, iface, property, &err.error, &value) < 0) return {};
  std::string text(value ? value : "");
  std::free(value);
  return text;
}

std::uint64_t U64Property(sd_bus* bus, const char* path, const char* iface, const char* property) {
  BusError err;
  std::uint64_t value = 0;
  // 0 on any failure.
  if (sd_bus_get_property_trivial(bus, kDestination, path, iface, property, &err.error, 't', &value) < 0) return 0;
  return value;
}

std::uint32_t Milliseconds(std::uint64_t usec) {
  // systemd writes "infinity" as UINT64_MAX.
  if (usec == UINT64_MAX) return UINT32_MAX;  // "infinity"
  // For example, 90000000 µs gives 90000 ms; larger values clamp to UINT32_MAX.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(usec / 1000, UINT32_MAX));
}

// The type of the unit's queued job, empty when none is queued.
std::string JobType(sd_bus* bus, const char* unitPath) {
  BusError err;
  sd_bus_message* raw = nullptr;
  if (sd_bus_get_property(bus, kDestination, unitPath, kUnit, "Job", &err.error, &raw, "(uo)") < 0) return {};
  Message reply(raw);
  std::uint32_t id = 0;
  const char* jobPath = nullptr;
  // A job id of 0 is taken as no queued job.
  if (sd_bus_message_read(reply.get(), "(uo)", &id, &jobPath) < 0 || id == 0 || !jobPath) return {};
  return StringProperty(bus, jobPath, kJob, "JobType");
}

// The first command of ExecStart: program and arguments.
std::vector<std::string> ExecStart(sd_bus* bus, const char* unitPath) {
  BusError err;
  sd_bus_message* raw = nullptr;
  std::vector<std::string> argv;
  if (sd_bus_get_property(bus, kDestination, unitPath, kService, "ExecStart", &err.error, &raw, "a(sasbttttuii)") < 0) {
    return argv;
  }
  Message reply(raw);
  // Enters the array and then its first struct only, so any later commands are not read.
  if (sd_bus_message_enter_container(reply.get(), 'a', "(sasbttttuii)") <= 0) return argv;
  if (sd_bus_message_enter_container(reply.get(), 'r', "sasbttttuii") <= 0) return argv;
  const char* path = nullptr;
  char** args = nullptr;
  if (sd_bus_message_read(reply.get(), "s", &path) < 0 || sd_bus_message_read_strv(reply.get(), &args) < 0) {
    return argv;
  }
  for (char** a = args; a && *a; ++a) {
    argv.emplace_back(*a);
    // read_strv allocates each string and the array; both are freed after copying.
    std::free(*a);
  }
  std::free(args);
  // argv[0] may be a bare name; the program is the path.
  if (path) {
    if (argv.empty())
      argv.emplace_back(path);
    else
      argv.front() = path;
  }
  return argv;
}

}  // namespace

// A queued job takes precedence over the active state, so an inactive unit with a start job reads
// Start pending. An empty load state, as from a failed property read, reads as not installed.
TSvcStatus StatusOfUnit(std::string_view loadState, std::string_view activeState, std::string_view jobType) {
  if (loadState == "not-found" || loadState.empty()) return svsNotInstalled;
  if (jobType == "start" || jobType == "verify-active" || jobType == "restart" || jobType == "try-restart") {
    return svsStartPending;
  }
  if (jobType == "stop") return svsStopPending;
  if (activeState == "activating") return svsStartPending;
  if (activeState == "deactivating") return svsStopPending;
  if (activeState == "active" || activeState == "reloading") return svsStarted;
  // Every other active state, such as inactive or failed, reads as Stopped.
  return svsStopped;
}

// Unit file states other than enabled and masked, such as disabled or static, read as Manual.
TSvcRunType RunTypeOfUnitFile(std::string_view unitFileState) {
  if (unitFileState == "enabled" || unitFileState == "enabled-runtime") return srtAuto;
  if (unitFileState == "masked" || unitFileState == "masked-runtime") return srtDisabled;
  return srtManual;
}

// The words handed to the helper program; the empty string refuses Boot and System.
std::string RunTypeWordOf(TSvcRunType runType) {
  switch (runType) {
    case srtAuto:
      return "auto";
    case srtManual:
      return "manual";
    case srtDisabled:
      return "disabled";
    default:
      return {};
  }
}

SystemdBackend::SystemdBackend(std::filesystem::path runTypeHelper) : helper_(std::move(runTypeHelper)) {
  const int rc = sd_bus_open_system(&bus_);
  if (rc < 0) throw SvcError(std::string("Cannot reach the system bus: ") + std::strerror(-rc));
}

// Flushes queued outgoing messages before the connection is closed.
SystemdBackend::~SystemdBackend() { sd_bus_flush_close_unref(bus_); }

std::optional<SvcState> SystemdBackend::Query(const std::string& name) {
  SvcState state;
  const std::string unit = UnitOf(name);
  // A name that is not one of the suite's units reads as not installed without a bus call.
  if (unit.empty()) return state;
  BusError err;
  sd_bus_message* raw = nullptr;
  const int rc =
      sd_bus_call_method(bus_, kDestination, kManagerPath, kManager, "LoadUnit", &err.error, &raw, "s", unit.c_str());
  // A failed call means the manager cannot be read, which the interface reports as an empty
  // result.
  if (rc < 0) return std::nullopt;
  Message reply(raw);
  const char* pathRaw = nullptr;
  if (sd_bus_message_read(reply.get(), "o", &pathRaw) < 0 || !pathRaw) return std::nullopt;
  // The path is copied out of the reply's buffer.
  const std::string path = pathRaw;
  const std::string load = StringProperty(bus_, path.c_str(), kUnit, "LoadState");
  const std::string active = StringProperty(bus_, path.c_str(), kUnit, "ActiveState");
  state.status = StatusOfUnit(load, active, JobType(bus_, path.c_str()));
  // An unknown unit returns early with all other fields at their defaults.
  if (state.status == svsNotInstalled) return state;
  state.runType = RunTypeOfUnitFile(StringProperty(bus_, path.c_str(), kUnit, "UnitFileState"));
  state.displayName = StringProperty(bus_, path.c_str(), kUnit, "Description");
  state.startName = StringProperty(bus_, path.c_str(), kService, "User");
  const auto argv = ExecStart(bus_, path.c_str());
  if (!argv.empty()) {
    state.home = HomeOfCommand(argv);
    // The program is only the file name of the command's path.
    state.program = std::filesystem::path(argv.front()).filename().string();
  }
  if (state.status == svsStarted) state.accesses.Include(scaStop);
  if (state.status == svsStartPending)
    state.waitHintMs = Milliseconds(U64Property(bus_, path.c_str(), kService, "TimeoutStartUSec"));
  if (state.status == svsStopPending)
    state.waitHintMs = Milliseconds(U64Property(bus_, path.c_str(), kService, "TimeoutStopUSec"));
  return state;
}

void SystemdBackend::Call(const char* method, const std::string& unit, const std::string& name) {
  BusError err;
  sd_bus_message* raw = nullptr;
  const int rc = sd_bus_call_method(bus_, kDestination, kManagerPath, kManager, method, &err.error, &raw, "ss",
                                    unit.c_str(), "replace");
  // Wrapping the reply before the error check frees it on both paths.
  Message reply(raw);
  if (rc < 0) throw SvcError("The service \"" + name + "\": " + err.Text(rc));
}

void SystemdBackend::Start(const std::string& name) {
  const std::string unit = UnitOf(name);
  if (unit.empty()) throw SvcError("The service \"" + name + "\" is not installed");
  Call("StartUnit", unit, name);
}

void SystemdBackend::Stop(const std::string& name) {
  const std::string unit = UnitOf(name);
  if (unit.empty()) throw SvcError("The service \"" + name + "\" is not installed");
  Call("StopUnit", unit, name);
}

void SystemdBackend::SetRunType(const std::string& name, TSvcRunType runType) {
  const std::string unit = UnitOf(name);
  if (unit.empty()) throw SvcError("The service \"" + name + "\" is not installed");
  std::string word = RunTypeWordOf(runType);
  if (word.empty())
    throw SvcError("The start type of the service \"" + name + "\" can only be Auto, Manual or Disabled");
  std::vector<std::string> args;
  // Without root, pkexec runs the helper with elevated rights.
  if (::geteuid() != 0) args.emplace_back("/usr/bin/pkexec");
  args.push_back(helper_.string());
  args.push_back(unit);
  args.push_back(word);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) throw SvcError("Cannot run " + args.front() + ": " + std::strerror(rc));
  int status = 0;
  // Retries only when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw SvcError("The start type of the service \"" + name + "\" was not changed (" + helper_.filename().string() +
                   " ended with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
                   ")");
  }
}

}  // namespace jvr::svcctl
