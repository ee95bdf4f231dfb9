#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "maildaemon/JVRThread.h"
#include "maildaemon/MailDaemonSettings.h"
#include "maildaemon/MailJournal.h"
#include "maildaemon/MailTexts.h"
#include "maildaemon/OraSessionPool.h"

namespace jvr::service {
class MainLoop;
}

namespace jvr::maildaemon {

// Makes the mail thread from its context (not started). The program makes a TJVRThread; a test may
// make one that fails.
using MailThreadMaker = std::function<std::unique_ptr<TJVRThread>(MailThreadContext context)>;

// The mail daemon JVRMD: reads its settings from the home folder, writes them back complete,
// opens its journal, loads its texts and runs the mail thread until it is stopped.
// ServiceStart, ServiceStop and ServiceExecute run on the main thread.
class TJVRMDService {
 public:
  TJVRMDService(std::filesystem::path home, service::MainLoop& loop, MailThreadMaker makeThread = {});
  ~TJVRMDService();

  // InitMailDaemon; on success journals "JVR Mail Daemon started...". False: the service does not start.
  bool ServiceStart();
  // Stops the mail thread, journals "JVR Mail Daemon stopped..." and ends the main loop with
  // `exitCode`. Later calls do nothing.
  void ServiceStop(int exitCode);
  // Serves the main loop until the service is stopped; the exit status.
  int ServiceExecute();

  bool InitMailDaemon();
  bool StartMailThread();
  void StopMailThread();

  [[nodiscard]] MailJournal& journal() noexcept { return journal_; }
  // The exit status of a start that failed: a configuration error, or a failure a restart may
  // cure (the mail thread could not start).
  [[nodiscard]] int startFailureCode() const noexcept { return startFailureCode_; }

 private:
  std::filesystem::path home_;
  service::MainLoop& loop_;
  MailThreadMaker makeThread_;
  MailDaemonSettings settings_;
  MailJournal journal_;
  MailTexts texts_;
  MailTemplates templates_;
  std::unique_ptr<OraSessionPool> pool_;
  std::unique_ptr<TJVRThread> thread_;  // after the pool: it goes first
  bool stopping_ = false;
  int startFailureCode_;

  void WriteJournal(std::string_view message) noexcept { journal_.Write(message); }
  void EndService(std::string reason);
};

// The whole program: "--home DIR" (default: the program's folder), the instance lock, the start,
// the main loop and the stop. Answers the exit status (service::ExitCode).
int RunMailDaemon(int argc, char** argv, const MailThreadMaker& makeThread = {});

}  // namespace jvr::maildaemon
