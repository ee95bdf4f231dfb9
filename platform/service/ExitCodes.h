#pragma once

namespace jvr::service {

// Exit statuses of the service programs. The systemd units list every status that a restart
// cannot cure in RestartPreventExitStatus=, so only unexpected failures are restarted.
enum ExitCode : int {
  kExitOk = 0,               // stopped on request
  kExitFailure = 1,          // an unexpected failure; a restart may cure it
  kExitUsage = 64,           // bad command line
  kExitWorkersMissing = 69,  // this build has no workers for the service
  kExitAlreadyRunning = 73,  // another instance holds the home folder's lock
  kExitRefused = 77,         // the start verdict refused this computer or database version
  kExitConfig = 78,          // Connection.ini, the journal or the exchange parameters are unusable
};

}  // namespace jvr::service
