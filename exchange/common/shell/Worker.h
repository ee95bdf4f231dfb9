#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"
#include "platform/service/StoppableThread.h"

namespace jvr::settings {
class TParamsStorage;
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::shell {

struct ServiceDefinition;
class ExporterLock;

// One worker of a service as the shell sees it: started once, asked to end, waited for. The
// shell stops the workers one by one in the service's order and destroys them only after
// WaitFor returned.
class ServiceWorker {
 public:
  virtual ~ServiceWorker() = default;
  virtual void Start() = 0;
  // Asks the worker to end; returns at once. Safe from any thread, also more than once.
  virtual void Terminate() noexcept = 0;
  // Returns when the worker has ended. Its waits must be interruptible by Terminate and its
  // network and database calls bounded, so a stop is bounded.
  virtual void WaitFor() noexcept = 0;
};

// What the shell hands to the workers it makes.
struct WorkerContext {
  const ServiceDefinition& service;
  const settings::TParamsStorage& params;  // Connection.ini and the exchange parameters, read and final
  std::filesystem::path home;
  log::LogCallback log;  // the journal
  bool debug = false;
  // Ends the service with a journal line and an exit status (service::ExitCode); safe from any
  // thread. The shell stops every worker in order, so the caller must not wait for its own stop.
  std::function<void(std::string reason, int exitCode)> endService;
  // Runs a task on the main thread (the daemon's main loop).
  std::function<void(std::function<void()>)> postToMainThread;
  // The export lock of an exporting service (ServiceDefinition::exporter), held by the shell from
  // before the start-up step until every worker ended; a worker asks MayExport before each export
  // pass and writes only through the pass it gets (ExporterLock.h). Null for the other services.
  std::shared_ptr<ExporterLock> exporterLock;
};

// Makes the worker named by a slot of the service; nullptr when this build has none for it.
using WorkerFactory = std::function<std::unique_ptr<ServiceWorker>(std::string_view name, const WorkerContext&)>;

// A worker on a thread of its own (service::StoppableThread). Derived classes put their loop into
// Execute, sleep through Sleep (which wakes up at once on Terminate) and test Terminated between
// steps. An exception that leaves Execute is written as "Error: " + its message. Derived
// destructors must call WaitFor first.
class ThreadWorker : public ServiceWorker, public log::LogSource, protected service::StoppableThread {
 public:
  explicit ThreadWorker(log::LogCallback log) : log::LogSource(std::move(log)) {}
  ~ThreadWorker() override;

  void Start() override { StoppableThread::Start(); }
  void Terminate() noexcept override { StoppableThread::Terminate(); }
  void WaitFor() noexcept override { StoppableThread::WaitFor(); }
  [[nodiscard]] bool Terminated() const noexcept { return StoppableThread::Terminated(); }

 protected:
  void Failed(std::string_view what) noexcept override { LogError(what); }
  // Opens the connection (its connection data set by the caller) unless it is open, trying every
  // 2 seconds; each failed attempt writes "Error: " with the database's kept error, or with
  // "Connection error: " and the failure. False when the worker was asked to end meanwhile.
  bool WaitConnection(settings::TdmConnection& connection);
};

}  // namespace jvr::shell
