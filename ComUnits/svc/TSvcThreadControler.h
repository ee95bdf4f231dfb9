#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <QObject>

#include "ComUnits/svc/SvcBackendFactory.h"
#include "platform/svcctl/SvcManager.h"

namespace jvr::comunits {

// Command codes of the service controller.
enum SvcCommand : int { scStart = 0, scStop = 1, scPause = 2, scRestart = 3, scContinue = 4 };

// One service command on a thread of its own. It copies all it needs when made (command, service
// name, label set, how to reach the service manager), opens its own manager connection, runs
// under the program-wide command lock (one command at a time; a second waits for the first),
// shows its wait windows through queued events to `host` and never waits for the main thread.
// The destructor asks the command to stop and joins it: every wait ends within one step.
class TSvcThreadControler {
 public:
  // Runs on the main thread (queued to `host`) when the command ends: an empty text when it
  // reached its state, else what went wrong. Not run when the command was stopped.
  using Finished = std::function<void(SvcCommand command, const std::string& error)>;

  TSvcThreadControler(QObject* host, SvcCommand command, std::string serviceName, svcctl::TSvcLabelSet labelSet,
                      SvcBackendFactory backends, Finished finished);
  ~TSvcThreadControler();
  TSvcThreadControler(const TSvcThreadControler&) = delete;
  TSvcThreadControler& operator=(const TSvcThreadControler&) = delete;

  [[nodiscard]] bool Done() const noexcept { return done_; }

 private:
  std::atomic<bool> done_{false};
  std::jthread thread_;
};

// Runs one command to its end on the calling thread: empty when the service reached its state,
// else the text of what went wrong (refusal, or the state that was reached instead).
//   start: start; stop: stop; pause, continue: refused; restart: stop, waiting for Stopped up
//   to the stop wait hint, half a second's pause, then start.
[[nodiscard]] std::string RunSvcCommand(svcctl::SvcBackend& backend, SvcCommand command, const std::string& serviceName,
                                        const svcctl::SvcWaitHooks& hooks);

}  // namespace jvr::comunits
