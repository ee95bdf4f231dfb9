/*
 * Builds the test worker set: the factory returns a lambda that makes one StandInWorker per
 * requested name, or nullptr for the name in JVR_STANDIN_MISSING. Each worker appends "start
 * <name>" to <home>/standin.log from Start, on the caller's thread, then runs Execute on its own
 * thread. Execute waits in Sleep and writes "stop <name>" once the wait ends. The worker named in
 * JVR_STANDIN_END calls the service's end callback with status 1 right after it starts.
 */
#include "tests/exchange/common/shell/StandInWorkers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace jvr::test {
namespace {

class StandInWorker final : public shell::ThreadWorker {
 public:
  StandInWorker(std::string name, const shell::WorkerContext& context)
      : ThreadWorker(context.log),
        name_(std::move(name)),
        record_(context.home / "standin.log"),
        endService_(context.endService) {}
  // Stops and joins the thread here, so that Execute, which reads name_ and record_, has finished
  // before these members are destroyed.
  ~StandInWorker() override {
    Terminate();
    WaitFor();
  }

 private:
  std::string name_;
  std::filesystem::path record_;
  std::function<void(std::string, int)> endService_;

  // Opens the log for every line with O_APPEND, so each write lands at the current end whichever
  // worker writes it. If the open fails, the line is dropped without notice.
  void Record(const std::string& line) const {
    const int fd = ::open(record_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
    ::close(fd);
  }

  void Start() override {
    Record("start " + name_);  // on the shell's thread, so the record shows the order of the starts
    ThreadWorker::Start();
  }

  void Execute() override {
    Log("Stand-in worker " + name_ + " started");
    const char* end = std::getenv("JVR_STANDIN_END");
    // The name must match exactly. After ending the service, this worker still waits below like
    // the others.
    if (end && name_ == end) endService_("Error: stand-in worker " + name_ + " ends the service", 1);
    // Only a false result from Sleep ends the wait; the hour is just the length of each nap.
    while (Sleep(std::chrono::hours(1))) {
    }
    Record("stop " + name_);
  }
};

}  // namespace

shell::WorkerFactory StandInWorkers() {
  return [](std::string_view name, const shell::WorkerContext& context) -> std::unique_ptr<shell::ServiceWorker> {
    const char* missing = std::getenv("JVR_STANDIN_MISSING");
    if (missing && name == missing) return nullptr;
    return std::make_unique<StandInWorker>(std::string(name), context);
  };
}

}  // namespace jvr::test
