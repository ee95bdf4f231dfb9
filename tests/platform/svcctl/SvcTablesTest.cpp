/*
 * Checks the pure pieces of service control: status and start-type names in Russian and English,
 * the mapping of service names to the suite's unit names, the mapping of systemd unit, job and
 * unit-file states to statuses and start types, and the home folder taken from a command line and
 * from the shipped unit files. The WaitLoop tests drive SvcStart and SvcStop against a FakeBackend
 * with scripted reads and 1 ms steps, recording each progress window opened and closed, and count
 * how many reads a wait takes before it succeeds or gives up. The last test checks how SvcGetInfo
 * turns a read, or a failed one, into the info record.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/svcctl/SvcManager.h"
#include "platform/svcctl/SystemdBackend.h"
#include "platform/svcctl/UnitFile.h"
#include "platform/svcctl/UnitNames.h"
#include "tests/platform/svcctl/FakeBackend.h"
#include "tests/testutils/TempDir.h"

namespace jvr::svcctl::test {
namespace {

using namespace std::chrono_literals;

TEST(SvcNames, StatusAndRunTypeTablesInBothLanguages) {
  struct Case {
    TSvcStatus status;
    const char* russian;
    const char* english;
  };
  // Continue pending shares its Russian name with start pending.
  for (const Case& c :
       {Case{svsNotInstalled, "Не установлена", "Not Installed"}, Case{svsStopped, "Остановлена", "Stopped"},
        Case{svsStartPending, "Запускается", "Start pending"}, Case{svsStopPending, "Останавливается", "Stop pending"},
        Case{svsStarted, "Запущена", "Started"}, Case{svsContinuePending, "Запускается", "Continue pending"},
        Case{svsPausePending, "Приостанавливается", "Pause pending"}, Case{svsPaused, "Приостановлена", "Paused"}}) {
    EXPECT_EQ(StatusName(c.status, slsRussian), c.russian);
    EXPECT_EQ(StatusName(c.status, slsEnglish), c.english);
  }
  EXPECT_EQ(RunTypeName(srtAuto, slsRussian), "Авто");
  EXPECT_EQ(RunTypeName(srtManual, slsRussian), "Вручную");
  EXPECT_EQ(RunTypeName(srtDisabled, slsRussian), "Отключено");
  // Boot has no Russian name of its own and stays "Boot".
  EXPECT_EQ(RunTypeName(srtBoot, slsRussian), "Boot");
  EXPECT_EQ(RunTypeName(srtDisabled, slsEnglish), "Disabled");
  // A status past those listed, or an unknown label set, gives an empty string rather than an
  // error.
  EXPECT_EQ(StatusName(static_cast<TSvcStatus>(8), slsEnglish), "");
  EXPECT_EQ(StatusName(svsStarted, static_cast<TSvcLabelSet>(2)), "");
}

TEST(SvcNames, ServiceNamesMapCaseInsensitivelyToTheSuitesUnits) {
  // The srv prefix and the .service suffix are both optional and letter case is ignored; the
  // result uses the unit's own spelling.
  EXPECT_EQ(UnitOf("srvJVRWebInSrvc"), "JVRWebInSrvc.service");
  EXPECT_EQ(UnitOf("SRVjvrydoutsrvc"), "JVRYDOutSrvc.service");
  EXPECT_EQ(UnitOf("JVRYDInSrvc"), "JVRYDInSrvc.service");
  EXPECT_EQ(UnitOf("jvrweboutsrvc.service"), "JVRWebOutSrvc.service");
  // Names outside the suite, names with extra characters and names with a path give the empty
  // string.
  EXPECT_EQ(UnitOf("sshd"), "");
  EXPECT_EQ(UnitOf("srvJVRWebInSrvc2"), "");
  EXPECT_EQ(UnitOf("../JVRWebInSrvc"), "");
}

TEST(SystemdMapping, UnitStatesJobsAndUnitFileStates) {
  struct Case {
    const char* load;
    const char* active;
    const char* job;
    TSvcStatus expected;
  };
  // A pending job outweighs the active state: inactive with a start job is start pending, active
  // with a stop job is stop pending. Failed and masked units read as stopped, while not-found
  // reads as not installed.
  for (const Case& c :
       {Case{"not-found", "inactive", "", svsNotInstalled}, Case{"loaded", "active", "", svsStarted},
        Case{"loaded", "reloading", "", svsStarted}, Case{"loaded", "inactive", "", svsStopped},
        Case{"loaded", "failed", "", svsStopped}, Case{"loaded", "activating", "", svsStartPending},
        Case{"loaded", "deactivating", "", svsStopPending}, Case{"loaded", "inactive", "start", svsStartPending},
        Case{"loaded", "active", "stop", svsStopPending}, Case{"masked", "inactive", "", svsStopped}}) {
    EXPECT_EQ(StatusOfUnit(c.load, c.active, c.job), c.expected) << c.load << " " << c.active << " " << c.job;
  }
  EXPECT_EQ(RunTypeOfUnitFile("enabled"), srtAuto);
  // Disabled and static unit files both read as Manual; masked reads as Disabled.
  EXPECT_EQ(RunTypeOfUnitFile("disabled"), srtManual);
  EXPECT_EQ(RunTypeOfUnitFile("static"), srtManual);
  EXPECT_EQ(RunTypeOfUnitFile("masked"), srtDisabled);
  EXPECT_EQ(RunTypeWordOf(srtAuto), "auto");
  EXPECT_EQ(RunTypeWordOf(srtManual), "manual");
  EXPECT_EQ(RunTypeWordOf(srtDisabled), "disabled");
  // Boot has no helper word, matching the helper script's refusal of "boot".
  EXPECT_EQ(RunTypeWordOf(srtBoot), "");
}

TEST(UnitFiles, HomeIsTheHomeArgumentElseTheProgramsFolder) {
  // --home as a separate argument or in --home= form gives the home; without it the home is the
  // folder of the program.
  EXPECT_EQ(HomeOfCommand({"/opt/jvr/exchange/JVRWebInSrvc", "--home", "/opt/jvr/exchange/web"}),
            "/opt/jvr/exchange/web");
  EXPECT_EQ(HomeOfCommand({"/opt/a/JVRWebInSrvc", "--home=/srv/x"}), "/srv/x");
  EXPECT_EQ(HomeOfCommand({"/opt/a/JVRWebInSrvc"}), "/opt/a");
}

TEST(UnitFiles, TheShippedUnitsGiveEachSideItsOwnHome) {
  const std::filesystem::path folder = JVR_DEPLOY_DIR "/systemd";
  struct Case {
    const char* stem;
    const char* home;
  };
  for (const Case& c : {Case{"JVRWebInSrvc", "/opt/jvr/exchange/web"}, Case{"JVRWebOutSrvc", "/opt/jvr/exchange/web"},
                        Case{"JVRYDInSrvc", "/opt/jvr/exchange/yd"}, Case{"JVRYDOutSrvc", "/opt/jvr/exchange/yd"}}) {
    const auto unit = ReadUnitFile(folder / (std::string(c.stem) + ".service"));
    ASSERT_TRUE(unit.has_value()) << c.stem;
    EXPECT_EQ(unit->home(), c.home) << c.stem;
    EXPECT_EQ(unit->program(), c.stem);
    // 120000 ms is a stop timeout of two minutes for each shipped unit.
    EXPECT_EQ(unit->stopTimeoutMs, 120000u);
  }
}

// The wait loop over a scripted manager, with steps of 1 ms standing for the 1-second steps.
class WaitLoop : public ::testing::Test {
 protected:
  FakeBackend backend;
  // Log of window opens and closes in order, each open as "open <name> <hint> <status number>".
  std::vector<std::string> windows;
  SvcWaitHooks hooks;

  void SetUp() override {
    hooks.step = 1ms;
    hooks.openWindow = [this](const std::string& name, std::uint32_t hint, TSvcStatus kind) {
      windows.push_back("open " + name + " " + std::to_string(hint) + " " + std::to_string(kind));
    };
    hooks.closeWindow = [this] { windows.push_back("close"); };
  }
};

TEST_F(WaitLoop, StartWaitsThroughPendingReadsUntilRunning) {
  // SvcGetInfo, the first read after the request, then one read per step.
  backend.reads = {State(svsStopped), State(svsStartPending, 5), State(svsStartPending, 5), State(svsStarted)};
  EXPECT_TRUE(SvcStart(backend, "", "srvJVRWebInSrvc", hooks));
  EXPECT_EQ(backend.calls, std::vector<std::string>{"start srvJVRWebInSrvc"});
  EXPECT_EQ(backend.queries, 4);
  // The window gets the name "JVR Web In Srvc" rather than the service name, with the hint 5 and
  // the start pending status number, and closes once the wait ends.
  EXPECT_EQ(windows, (std::vector<std::string>{"open JVR Web In Srvc 5 2", "close"}));
}

TEST_F(WaitLoop, GivesUpWhenTheSleptTimeReachesTheLatestWaitHint) {
  // Hints in milliseconds; with 1 ms steps a hint of 3 allows three reads after the first.
  backend.reads = {State(svsStarted), State(svsStopPending, 3)};
  EXPECT_FALSE(SvcStop(backend, "", "srvJVRWebInSrvc", hooks));
  // One read for SvcGetInfo, one right after the stop request, then three 1 ms steps until the
  // slept 3 ms reach the hint; SvcStop then returns false.
  EXPECT_EQ(backend.queries, 1 + 1 + 3);
  EXPECT_EQ(windows.front(), "open JVR Web In Srvc 3 3");
}

TEST_F(WaitLoop, AWaitHintOfZeroSleepsOnceAndGivesUp) {
  backend.reads = {State(svsStopped), State(svsStartPending, 0)};
  EXPECT_FALSE(SvcStart(backend, "", "srvJVRWebInSrvc", hooks));
  // SvcGetInfo, the first read, then a single step and read before giving up: three queries.
  EXPECT_EQ(backend.queries, 3);
}

TEST_F(WaitLoop, GivesUpWhenTheCheckPointGoesBackOrAReadFails) {
  // Hint 100 with checkpoint 5 then 4: the backward checkpoint ends the wait at the third read,
  // before the started state is reached.
  backend.reads = {State(svsStopped), State(svsStartPending, 100, 5), State(svsStartPending, 100, 4),
                   State(svsStarted)};
  EXPECT_FALSE(SvcStart(backend, "", "srvJVRWebInSrvc", hooks));
  EXPECT_EQ(backend.queries, 3);

  FakeBackend failing;
  // A failed read ends the wait the same way, so the started state after it is never read.
  failing.reads = {State(svsStopped), State(svsStartPending, 100), std::nullopt, State(svsStarted)};
  EXPECT_FALSE(SvcStart(failing, "", "srvJVRWebInSrvc", hooks));
  EXPECT_EQ(failing.queries, 3);
}

TEST_F(WaitLoop, ARefusedRequestThrowsWithoutWaitingOrWindow) {
  // The refusal text becomes the SvcError message; only SvcGetInfo's read happens and no window
  // opens.
  backend.refuse = "Unit is masked.";
  try {
    (void)SvcStart(backend, "", "srvJVRWebInSrvc", hooks);
    FAIL() << "no error";
  } catch (const SvcError& e) {
    EXPECT_STREQ(e.what(), "Unit is masked.");
  }
  EXPECT_EQ(backend.queries, 1);
  EXPECT_TRUE(windows.empty());
}

TEST_F(WaitLoop, PauseContinueAndOtherComputersAreRefused) {
  struct Case {
    std::function<bool()> call;
    const char* message;
  };
  const std::vector<Case> cases{
      {[&] { return SvcPause(backend, "", "srvJVRWebInSrvc", hooks); },
       "The service \"srvJVRWebInSrvc\" does not accept pause"},
      {[&] { return SvcContinue(backend, "", "srvJVRWebInSrvc", hooks); },
       "The service \"srvJVRWebInSrvc\" does not accept continue"},
      {[&] { return SvcStart(backend, "OTHERPC", "srvJVRWebInSrvc", hooks); },
       "Services of another computer (\"OTHERPC\") cannot be controlled"},
  };
  for (const auto& c : cases) {
    try {
      (void)c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const SvcError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Each refusal comes before any request reaches the backend.
  EXPECT_TRUE(backend.calls.empty());
}

TEST_F(WaitLoop, AStopRequestEndsTheWaitWithinOneStep) {
  // A hint of 600000 ms with one-hour steps: the test would hang if the stop token did not end the
  // sleep.
  backend.reads = {State(svsStopped), State(svsStartPending, 600000)};
  std::stop_source stop;
  std::atomic<bool> waiting{false};
  hooks.stop = stop.get_token();
  hooks.step = std::chrono::hours(1);
  hooks.openWindow = [&](const std::string&, std::uint32_t, TSvcStatus) { waiting = true; };
  // The stop is requested only once the wait has opened its window, so it lands during the sleep
  // and not before the request.
  std::thread requester([&] {
    while (!waiting) std::this_thread::yield();
    stop.request_stop();
  });
  EXPECT_FALSE(SvcStart(backend, "", "srvJVRWebInSrvc", hooks));
  requester.join();
  // Only SvcGetInfo and the first read happen; no step read follows the stop.
  EXPECT_EQ(backend.queries, 2);
  // openWindow was replaced, so "close" is the only entry and shows the window is still closed
  // when the wait is stopped.
  EXPECT_EQ(windows.back(), "close");
}

TEST(SvcInfo, UnreadableOrUnknownServicesReadAsNotInstalledAndDisabled) {
  FakeBackend backend;
  backend.reads = {std::nullopt};
  // A failed read gives not installed, a disabled start type and no path.
  const TSvcInfo info = SvcGetInfo(backend, "", "srvJVRWebInSrvc");
  EXPECT_EQ(info.Status, svsNotInstalled);
  EXPECT_EQ(info.RunType, srtDisabled);
  EXPECT_EQ(info.ExePath, "");

  SvcState running = State(svsStarted, 0, 0, srtAuto);
  running.home = "/opt/jvr/exchange/web";
  running.program = "JVRWebInSrvc";
  FakeBackend known;
  known.reads = {running};
  const TSvcInfo got = SvcGetInfo(known, "", "srvJVRWebInSrvc");
  EXPECT_EQ(got.Status, svsStarted);
  EXPECT_EQ(got.RunType, srtAuto);
  EXPECT_TRUE(got.Accesses.Has(scaStop));
  EXPECT_FALSE(got.Accesses.Has(scaPauseContinue));
  // The path is the state's home joined with its program name.
  EXPECT_EQ(got.ExePath, "/opt/jvr/exchange/web/JVRWebInSrvc");
  EXPECT_EQ(SvcExePath(known, "srvJVRWebInSrvc"), "/opt/jvr/exchange/web/JVRWebInSrvc");
}

}  // namespace
}  // namespace jvr::svcctl::test
