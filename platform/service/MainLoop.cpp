/*
 * Turns blocked stop signals and posted tasks into events of one poll loop. A signalfd reports
 * SIGTERM, SIGINT and SIGHUP, and an eventfd that Wake writes from Post and Quit wakes the loop.
 * Each round checks the exit code under the mutex, waits, drains both descriptors, then takes the
 * whole queue and runs it outside the lock. Once Run sees an exit code, it marks the loop ended
 * and clears the queue, so later Posts are dropped.
 */
#include "platform/service/MainLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace jvr::service {
namespace {

sigset_t LoopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string("Main loop: ") + what + ": " + std::strerror(errno));
}

}  // namespace

MainLoop::MainLoop() {
  const sigset_t set = LoopSignals();
  // The signals must be blocked; otherwise their default action would end the process before the
  // signalfd could read them.
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) Fail("cannot block signals");
  signalFd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signalFd_ < 0) Fail("signalfd");
  eventFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (eventFd_ < 0) {
    ::close(signalFd_);
    Fail("eventfd");
  }
}

MainLoop::~MainLoop() {
  ::close(eventFd_);
  ::close(signalFd_);
}

void MainLoop::Wake() noexcept {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(eventFd_, &one, sizeof one);
}

void MainLoop::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    tasks_.push_back(std::move(task));
  }
  Wake();
}

void MainLoop::Quit(int exitCode) noexcept {
  {
    std::lock_guard lock(mutex_);
    // The code is set only while empty, so the first Quit's code wins over later ones.
    if (!exitCode_) exitCode_ = exitCode;
  }
  Wake();
}

int MainLoop::Run(const std::function<void(int signal)>& onStopSignal) {
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {eventFd_, POLLIN, 0}};
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (exitCode_) {
        ended_ = true;
        tasks_.clear();
        return *exitCode_;
      }
    }
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Fail("poll");
    }
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      // The descriptor is non-blocking, so this loop drains every queued signal and stops when
      // read fails with EAGAIN.
      while (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        const int sig = static_cast<int>(info.ssi_signo);
        if ((sig == SIGTERM || sig == SIGINT) && onStopSignal) onStopSignal(sig);
      }
    }
    if (fds[1].revents & POLLIN) {
      std::uint64_t count;
      // Reading resets the eventfd counter to zero, so several Wakes since the last round cost one
      // wake-up; the tasks themselves come from the queue.
      [[maybe_unused]] const ssize_t n = ::read(eventFd_, &count, sizeof count);
    }
    // Tasks run one at a time; a task may post more, which run in a later round.
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      // The swap takes the whole queue and releases the lock before any task runs, so a task can
      // call Post without deadlocking on the mutex.
      batch.swap(tasks_);
    }
    for (auto& task : batch) {
      {
        std::lock_guard lock(mutex_);
        // A Quit from an earlier task in this batch stops the rest, and they are dropped with the
        // local batch.
        if (exitCode_) break;
      }
      task();
    }
  }
}

}  // namespace jvr::service
