/*
 * Tests the service runtime. MainLoop runs tasks posted from any thread on the thread that called
 * Run, in posting order, until Quit sets the exit code. Stop signals go to the handler given to
 * Run. InstanceLock writes the holder's process id into a lock file and refuses a second holder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/service/InstanceLock.h"
#include "platform/service/MainLoop.h"
#include "tests/testutils/TempDir.h"

namespace jvr::service {
namespace {

TEST(MainLoop, RunsPostedTasksInOrderOnItsOwnThreadUntilQuit) {
  MainLoop loop;
  std::vector<int> order;
  const auto mainThread = std::this_thread::get_id();
  bool allOnMain = true;
  std::thread poster([&] {
    for (int i = 0; i < 50; ++i) {
      // The tasks touch order and allOnMain only on the loop's thread, so they need no locking.
      // The join after Run orders those writes before the checks.
      loop.Post([&, i] {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        order.push_back(i);
      });
    }
    loop.Post([&] { loop.Quit(7); });
    loop.Post([&] { order.push_back(-1); });  // after Quit: never runs
  });
  // Run returns the code given to Quit.
  EXPECT_EQ(loop.Run({}), 7);
  poster.join();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(allOnMain);
}

TEST(MainLoop, HandsStopSignalsToTheLoopAndIgnoresHangUp) {
  MainLoop loop;
  std::vector<int> seen;
  ::kill(::getpid(), SIGHUP);
  ::kill(::getpid(), SIGTERM);
  // SIGHUP and SIGTERM are both raised before Run starts, but the handler sees only SIGTERM. The
  // SIGINT raised from inside the handler is delivered as well, so signals that arrive during Run
  // are handled.
  const int code = loop.Run([&](int sig) {
    seen.push_back(sig);
    if (sig == SIGTERM) ::kill(::getpid(), SIGINT);
    if (sig == SIGINT) loop.Quit(0);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT}));
}

TEST(InstanceLock, RefusesASecondHolderAndNamesTheFirst) {
  test::TempDir dir;
  const auto file = dir / ".JVRWebInSrvc.lock";
  {
    InstanceLock first(file);
    // The lock file holds the process id followed by a newline.
    EXPECT_EQ(test::ReadFile(file), std::to_string(::getpid()) + "\n");
    try {
      InstanceLock second(file);
      FAIL() << "locked twice";
    } catch (const AlreadyRunning& e) {
      // A second lock fails even within the same process, and AlreadyRunning reports the process
      // id of the first holder.
      EXPECT_EQ(e.pid(), ::getpid());
      EXPECT_EQ(std::string(e.what()), "Another instance runs on this home folder (lock file " + file.string() +
                                           ", process " + std::to_string(::getpid()) + ")");
    }
  }
  InstanceLock again(file);  // free once the first is gone
}

}  // namespace
}  // namespace jvr::service
