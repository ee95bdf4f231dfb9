/*
 * Ends a ThreadWorker's thread when it is destroyed, and retries a database connection until it
 * opens or the worker is asked to end.
 */
#include "exchange/common/shell/Worker.h"

#include "exchange/common/settings/TdmConnection.h"

namespace jvr::shell {

ThreadWorker::~ThreadWorker() {
  Terminate();
  WaitFor();
}

bool ThreadWorker::WaitConnection(settings::TdmConnection& connection) {
  while (!connection.Connected()) {
    if (Terminated()) return false;
    try {
      connection.Connect();
    } catch (const std::exception& e) {
      const auto& kept = connection.keptError();
      LogError(kept && !kept->message.empty() ? kept->message : std::string("Connection error: ") + e.what());
      // A false return from Sleep means Terminate woke it, so no further attempt is made.
      if (!Sleep(std::chrono::milliseconds(2000))) return false;
    }
  }
  return true;
}

}  // namespace jvr::shell
