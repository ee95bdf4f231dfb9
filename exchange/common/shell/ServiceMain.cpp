/*
 * Runs a service from its command line to its exit status. It parses the options, opens syslog and
 * takes the home folder's instance lock. It then constructs ExchangeService, starts it and hands
 * control to the main loop until a stop signal arrives. Each early failure returns its own code:
 * usage, already running, configuration, a start failure's own code, or a general failure. The
 * MainLoop is built first, and the objects after it are destroyed in reverse order. So the service
 * object ends before the instance lock is freed, and the lock before the loop.
 */
#include "exchange/common/shell/ServiceMain.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/common/shell/ExchangeService.h"
#include "platform/service/ExitCodes.h"
#include "platform/service/InstanceLock.h"
#include "platform/service/MainLoop.h"
#include "platform/service/SystemNotify.h"

namespace jvr::shell {
namespace {

struct Options {
  bool debug = false;
  bool help = false;
  std::filesystem::path home;
};

// "--home" as the last argument has no value and falls through to the unknown-argument error.
// "--home=x" keeps what follows the seven characters "--home=", here "x". "--home=" alone leaves
// home empty, which means the program's folder.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "/debug" || arg == "--debug") {
      options.debug = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--home" && i + 1 < argc) {
      options.home = argv[++i];
    } else if (arg.starts_with("--home=")) {
      options.home = std::string(arg.substr(7));
    } else {
      error = "Unknown argument: " + std::string(arg);
      return false;
    }
  }
  return true;
}

// /proc/self/exe is the running binary's path. If it cannot be read, the current directory is used
// instead.
std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

void Usage(const ServiceDefinition& service, std::FILE* out) {
  std::fprintf(out,
               "%s\nUsage: %s [--debug|/debug] [--home DIR]\n"
               "  --debug, /debug  run in the terminal with the journal echoed\n"
               "  --home DIR       the folder of Connection.ini (default: the program's folder)\n",
               service.description.c_str(), service.displayName.c_str());
}

// Errors before the journal is open go to syslog and to the terminal (systemd keeps stderr too).
void ReportError(const std::string& message) {
  service::SysLogError(message);
  std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace

int RunService(const ServiceDefinition& service, const WorkerFactory& workers, int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    Usage(service, stderr);
    return service::kExitUsage;
  }
  if (options.help) {
    Usage(service, stdout);
    return service::kExitOk;
  }
  service::OpenSysLog(service.serviceName.c_str());
  const std::string init = "Utility \"" + service.messageName + "\" Init...";
  service::SysLogInfo(init);

  int exitCode = service::kExitOk;
  try {
    // Before any thread starts, so that only the main loop receives the stop signals.
    service::MainLoop loop;
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and only normalises the rest, so
    // a home folder that is not fully present still yields a path.
    const auto home = std::filesystem::weakly_canonical(options.home.empty() ? ProgramFolder() : options.home, ec);
    std::unique_ptr<service::InstanceLock> lock;
    try {
      // The lock file is "." + displayName + ".lock" in home, for example ".JVRWebInSrvc.lock". A
      // second copy of the same service on the same home folder ends here with
      // kExitAlreadyRunning.
      lock = std::make_unique<service::InstanceLock>(home / ("." + service.displayName + ".lock"));
    } catch (const service::AlreadyRunning& e) {
      ReportError("Error. Init on \"" + service.messageName + "\": " + e.what());
      service::NotifyStatus(e.what());
      return service::kExitAlreadyRunning;
    } catch (const std::exception& e) {
      // No usable home folder: a restart cannot cure it.
      ReportError("Error. Init on \"" + service.messageName + "\": " + e.what());
      service::NotifyStatus(e.what());
      return service::kExitConfig;
    }
    // Declared after `lock`, so it is destroyed first: the instance lock stays held until the
    // service is fully torn down.
    ExchangeService object(service, workers, loop, home, options.debug);
    try {
      object.Start();
    } catch (const StartFailure& e) {
      ReportError(e.what());
      service::NotifyStatus(std::string("Not started: ") + e.what());
      return e.exitCode();
    }
    service::NotifyReady("Starting: reading the exchange settings");
    // The signal number is ignored; any stop signal asks for an ordered stop with kExitOk, and
    // Run's answer becomes the exit status.
    exitCode = loop.Run([&object](int) { object.Stop(service::kExitOk); });
  } catch (const std::exception& e) {
    ReportError("Error. Init on \"" + service.messageName + "\": " + e.what());
    exitCode = service::kExitFailure;
  }
  service::SysLogInfo("Utility \"" + service.messageName + "\" UnInit...");
  return exitCode;
}

}  // namespace jvr::shell
