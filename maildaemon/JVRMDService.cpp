/*
 * Runs the mail daemon as a service. RunMailDaemon parses --home and takes the instance lock in
 * the home folder. It then starts a TJVRMDService, which loads settings, journal and texts, then
 * creates the session pool and the mail thread. The main loop runs until a stop request or the
 * thread's fatal callback; both end in ServiceStop.
 */
#include "maildaemon/JVRMDService.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/service/ExitCodes.h"
#include "platform/service/InstanceLock.h"
#include "platform/service/MainLoop.h"
#include "platform/service/SystemNotify.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::maildaemon {

namespace {
// Mail gateways running at once, and sessions: one per gateway callback, one for the thread and
// a spare.
constexpr std::size_t kMaxGateways = 4;
constexpr std::size_t kMaxSessions = kMaxGateways + 2;
}  // namespace

// A failed start counts as a configuration error unless StartMailThread changes it. That only
// happens when the thread itself fails to start.
TJVRMDService::TJVRMDService(std::filesystem::path home, service::MainLoop& loop, MailThreadMaker makeThread)
    : home_(std::move(home)), loop_(loop), makeThread_(std::move(makeThread)), startFailureCode_(service::kExitConfig) {
  if (!makeThread_) {
    makeThread_ = [](MailThreadContext context) { return std::make_unique<TJVRThread>(std::move(context)); };
  }
}

TJVRMDService::~TJVRMDService() { StopMailThread(); }

bool TJVRMDService::InitMailDaemon() {
  try {
    const auto iniFile = home_ / kSettingsFileName;
    ReadSettings(iniFile, home_, settings_);
    // Written straight back so that the file holds the complete settings.
    WriteSettings(iniFile, settings_);
    journal_.Open(settings_.journalFile);
    LoadLanguage(home_, settings_.langId, texts_);
    WriteJournal("Starting JVR Mail Daemon service...");
    // Only the value 1 starts the mail thread. Otherwise the service still starts and runs its
    // loop without one.
    if (settings_.mdEnabled == 1) {
      templates_ = LoadMailTemplates(home_);
      if (!StartMailThread()) return false;
    } else {
      WriteJournal("Mail Daemon service disabled [MDEnabled = 0]...");
    }
    return true;
  } catch (const std::exception& e) {
    WriteJournal(std::string("Error. Init JVR Mail Daemon. ") + e.what());
    service::SysLogError(std::string("Error. Init JVR Mail Daemon. ") + e.what());
    return false;
  }
}

bool TJVRMDService::StartMailThread() {
  try {
    db::ConnectParams params;
    params.server = settings_.tns;
    params.user = settings_.user;
    params.password = settings_.DatabasePassword();
    params.schema = settings_.currentSchema;
    params.applicationName = "JVRMD";
    pool_ = std::make_unique<OraSessionPool>(params, kMaxSessions, journal_.Callback());
    // The fatal callback may be called from any thread; EndService only posts the stop to the main
    // loop.
    MailThreadContext context{settings_,
                              texts_,
                              templates_,
                              *pool_,
                              journal_.Callback(),
                              site::SiteSettings().MailCaFile(),
                              [this](std::string reason) { EndService(std::move(reason)); }};
    context.maxGateways = kMaxGateways;
    thread_ = makeThread_(std::move(context));
    thread_->Start();
    WriteJournal("Mail Daemon thread started...");
    return true;
  } catch (const MissingPassword& e) {
    WriteJournal(std::string("InitJVRThread. Init error. Msg: ") + e.what());
    return false;  // a configuration error
  } catch (const std::exception& e) {
    WriteJournal(std::string("InitJVRThread. Init error. Msg: ") + e.what());
    thread_.reset();
    // Any thread already made is destroyed here. The status says a restart may help, unlike the
    // configuration errors.
    startFailureCode_ = service::kExitFailure;
    return false;
  }
}

void TJVRMDService::StopMailThread() {
  if (!thread_) return;
  // The thread's loop ends first, then its gateways finish or are cut. This ensures no callback is
  // left using the pool once thread_ is reset.
  thread_->Terminate();
  thread_->WaitFor();
  thread_->StopGateways();
  thread_.reset();
  WriteJournal("Mail Daemon thread stopped...");
}

bool TJVRMDService::ServiceStart() {
  if (!InitMailDaemon()) return false;
  WriteJournal("JVR Mail Daemon started...");
  return true;
}

void TJVRMDService::ServiceStop(int exitCode) {
  // A second stop, whether a signal after EndService or the reverse, does nothing. EndService's
  // posted task checks the same flag.
  if (stopping_) return;
  stopping_ = true;
  service::NotifyStopping("Stopping");
  StopMailThread();
  WriteJournal("JVR Mail Daemon stopped...");
  loop_.Quit(exitCode);
}

int TJVRMDService::ServiceExecute() {
  // The loop's stop handler ignores its int argument and stops with kExitOk.
  return loop_.Run([this](int) { ServiceStop(service::kExitOk); });
}

void TJVRMDService::EndService(std::string reason) {
  // Posting moves the journalling and ServiceStop onto the main loop. The reason is moved into the
  // task.
  loop_.Post([this, reason = std::move(reason)] {
    if (stopping_) return;
    WriteJournal(reason);
    service::SysLogError(reason);
    service::NotifyStatus(reason);
    ServiceStop(service::kExitFailure);
  });
}

namespace {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  // The Linux link to the running executable. If it cannot be read, the current directory is used
  // instead.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

void Usage(std::FILE* out) {
  std::fprintf(out,
               "JVR Mail Daemon: mails web logins and passwords to clients\n"
               "Usage: JVRMD [--home DIR]\n"
               "  --home DIR  the folder of JVRMD.ini, the language files and the letter templates\n"
               "              (default: the program's folder)\n");
}

void ReportError(const std::string& message) {
  service::SysLogError(message);
  std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace

int RunMailDaemon(int argc, char** argv, const MailThreadMaker& makeThread) {
  std::filesystem::path home;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return service::kExitOk;
    }
    // A --home given as the last argument has no value and falls through to the unknown-argument
    // error. A later --home overrides an earlier one.
    if (arg == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (arg.starts_with("--home=")) {
      // Skips the 7 characters of "--home=", so --home=/srv/md gives /srv/md.
      home = std::string(arg.substr(7));
    } else {
      std::fprintf(stderr, "Unknown argument: %s\n", argv[i]);
      Usage(stderr);
      return service::kExitUsage;
    }
  }
  // Opened only after parsing, so usage errors reach stderr alone.
  service::OpenSysLog("JVRMDService");
  try {
    // Before any thread starts, so that only the main loop receives the stop signals.
    service::MainLoop loop;
    std::error_code ec;
    home = std::filesystem::weakly_canonical(home.empty() ? ProgramFolder() : home, ec);
    std::unique_ptr<service::InstanceLock> lock;
    try {
      // lock is declared after loop and before daemon. It is therefore held until daemon has
      // stopped, and released before loop is destroyed.
      lock = std::make_unique<service::InstanceLock>(home / ".JVRMD.lock");
    } catch (const service::AlreadyRunning& e) {
      ReportError(std::string("Error. Init JVR Mail Daemon. ") + e.what());
      return service::kExitAlreadyRunning;
    } catch (const std::exception& e) {
      ReportError(std::string("Error. Init JVR Mail Daemon. ") + e.what());
      return service::kExitConfig;
    }
    TJVRMDService daemon(home, loop, makeThread);
    if (!daemon.ServiceStart()) {
      service::NotifyStatus("Not started: see the journal");
      std::fprintf(stderr, "JVR Mail Daemon not started: see the journal\n");
      // kExitConfig, or kExitFailure when the mail thread failed to start.
      return daemon.startFailureCode();
    }
    service::NotifyReady("Running");
    return daemon.ServiceExecute();
  } catch (const std::exception& e) {
    ReportError(std::string("Error. Init JVR Mail Daemon. ") + e.what());
    return service::kExitFailure;
  }
}

}  // namespace jvr::maildaemon
