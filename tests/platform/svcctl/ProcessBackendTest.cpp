/*
 * Runs the built WebIn and YDOut service programs under the process backend, each from a unit file
 * written into a temporary units folder, and checks starting, stopping, restarting, start types
 * and error messages against the real processes. Install writes the unit and, unless told
 * otherwise, the program's connection settings, parameters and, for YDOut, seeded packages; it
 * must run before a test queries the backend about that program. The lock file in each program's
 * home names the process holding it, which the tests read to tell one run from the next. TearDown
 * stops or kills whatever a test left running.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "platform/svcctl/ProcessBackend.h"
#include "platform/svcctl/SvcManager.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::svcctl::test {
namespace {

namespace fs = std::filesystem;
using jvr::settings::ServiceKind;
using jvr::test::TempDir;

// One program under test: its settings kind, built executable, unit file stem (which also names
// its home folder and lock file) and the service name the manager is asked with.
struct Program {
  ServiceKind kind;
  const char* exe;
  const char* stem;
  const char* serviceName;
};

// Lets gtest print a parameter by its stem instead of as raw bytes.
void PrintTo(const Program& p, std::ostream* out) { *out << p.stem; }

const Program kWebIn{ServiceKind::WebIn, JVR_WEBIN_EXE, "JVRWebInSrvc", "srvJVRWebInSrvc"};
const Program kYDOut{ServiceKind::YDOut, JVR_YDOUT_EXE, "JVRYDOutSrvc", "srvJVRYDOutSrvc"};

// The real service programs, run by the process backend from unit files of the test's own that
// give each its home folder, ready to run against the private databases.
class ProcessBackendTest : public ::testing::TestWithParam<Program> {
 protected:
  // Declaration order matters here: units is built from dir and backend from units, and members
  // are initialized in the order written.
  TempDir dir{"jvr-svcctl"};
  fs::path units = dir / "units";
  ProcessBackend backend{units};

  // Writes a notify-type unit whose ExecStart hands the program a private --home folder, and
  // returns that folder. With configured false only the unit is written, so the program starts
  // without a Connection.ini.
  fs::path Install(const Program& p, bool configured = true) {
    const fs::path home = dir / (std::string(p.stem) + "-home");
    fs::create_directories(home);
    fs::create_directories(units);
    jvr::test::WriteFile(units / (std::string(p.stem) + ".service"), "[Unit]\nDescription=" + std::string(p.stem) +
                                                                         " under test\n\n[Service]\nType=notify\n"
                                                                         "Environment=JVR_SETTINGS=" +
                                                                         (dir / "no-site.ini").string() +
                                                                         "\n"
                                                                         "ExecStart=" +
                                                                         p.exe + " --home " + home.string() +
                                                                         "\n"
                                                                         "TimeoutStartSec=60\nTimeoutStopSec=60s\n");
    if (configured) {
      // Points the program at the test database of its own side and gives it valid parameters with
      // a work folder under the temp dir.
      const auto target = jvr::test::TestDatabase(jvr::test::SideOf(p.kind));
      jvr::test::WriteConnectionIni(home, p.kind, jvr::test::ServerOf(target), target);
      jvr::test::SetParams(jvr::test::SideOf(p.kind), jvr::test::ValidParams(p.kind, dir / "work"));
      // The export needs the own issuer of the demo data.
      if (p.kind == ServiceKind::YDOut) jvr::ydout::test::SeedAndResetPackages(*jvr::ydout::test::ConnectYd());
    }
    return home;
  }

  // The program's terminal output and journals, for failure messages.
  static std::string Output(const fs::path& home) {
    std::string all;
    std::error_code ec;
    // The error_code overload lets a missing home give an empty loop instead of an exception, so a
    // failure message is still produced.
    for (const auto& e : fs::recursive_directory_iterator(home, ec)) {
      const auto ext = e.path().extension();
      // Only .log and .out files are gathered, each headed by its file name.
      if (ext == ".log" || ext == ".out") all += e.path().filename().string() + ":\n" + jvr::test::ReadFile(e.path());
    }
    return all;
  }

  // value() throws when Query returns nothing, so an unreadable service fails the test at once
  // instead of yielding a status.
  TSvcStatus StatusOf(const Program& p) { return backend.Query(p.serviceName).value().status; }

  void TearDown() override {
    // A failed test leaves nothing running: stopped, or killed when it does not end.
    for (const Program& p : {kWebIn, kYDOut}) {
      const auto running = [&] {
        const auto state = backend.Query(p.serviceName);
        // An unreadable state counts as not running, so a service that cannot be queried is left
        // alone.
        return state && state->status != svsStopped && state->status != svsNotInstalled;
      };
      if (!running()) continue;
      try {
        // A stop refused with SvcError still goes on to the wait and, if needed, the kill.
        backend.Stop(p.serviceName);
      } catch (const SvcError&) {
      }
      if (jvr::test::WaitUntil([&] { return !running(); }, std::chrono::seconds(30))) continue;
      // After 30 seconds without stopping, the process holding the home's lock file is the one
      // killed.
      const pid_t pid = LockHolder(dir / (std::string(p.stem) + "-home") / ("." + std::string(p.stem) + ".lock"));
      // The pid > 0 check matters: kill with 0 would signal the test's own process group and -1
      // every process it may signal.
      if (pid > 0) ::kill(pid, SIGKILL);
    }
  }
};

TEST_P(ProcessBackendTest, StartsRestartsAndStopsTheRealProgram) {
  const Program& p = GetParam();
  const fs::path home = Install(p);
  // A freshly written unit reads as stopped, with a manual start type and no stop access while
  // stopped.
  const auto before = backend.Query(p.serviceName).value();
  EXPECT_EQ(before.status, svsStopped);
  EXPECT_EQ(before.runType, srtManual);
  EXPECT_FALSE(before.accesses.Has(scaStop));
  // The reported path is the --home folder joined with the stem, not the executable named in
  // ExecStart.
  EXPECT_EQ(SvcGetInfo(backend, "", p.serviceName).ExePath, (home / p.stem).string());

  // On failure the program's logs and terminal output are printed.
  ASSERT_TRUE(SvcStart(backend, "", p.serviceName)) << Output(home);
  const TSvcInfo running = SvcGetInfo(backend, "", p.serviceName);
  EXPECT_EQ(running.Status, svsStarted);
  EXPECT_TRUE(running.Accesses.Has(scaStop));
  EXPECT_FALSE(running.Accesses.Has(scaPauseContinue));
  EXPECT_EQ(running.DisplayName, std::string(p.stem) + " under test");
  // The lock holder is the PID of the running program, kept to tell it from the restarted one.
  const pid_t first = LockHolder(home / ("." + std::string(p.stem) + ".lock"));
  EXPECT_GT(first, 0);

  // A second start of a running service must throw, not be silently accepted.
  try {
    backend.Start(p.serviceName);
    ADD_FAILURE() << "a second start was accepted";
  } catch (const SvcError& e) {
    EXPECT_EQ(std::string(e.what()), "The service \"" + std::string(p.serviceName) + "\" is already running");
  }

  // Restart: stopped first, then started again as a new process.
  ASSERT_TRUE(SvcStop(backend, "", p.serviceName));
  EXPECT_EQ(StatusOf(p), svsStopped);
  ASSERT_TRUE(SvcStart(backend, "", p.serviceName));
  const pid_t second = LockHolder(home / ("." + std::string(p.stem) + ".lock"));
  EXPECT_GT(second, 0);
  // The restarted service must be a new process, so its lock holder differs from the first.
  EXPECT_NE(second, first);

  ASSERT_TRUE(SvcStop(backend, "", p.serviceName));
  EXPECT_EQ(StatusOf(p), svsStopped);
  // Stopping a service that is already stopped throws rather than succeeding quietly.
  try {
    backend.Stop(p.serviceName);
    ADD_FAILURE() << "a stop of a stopped service was accepted";
  } catch (const SvcError& e) {
    EXPECT_EQ(std::string(e.what()), "The service \"" + std::string(p.serviceName) + "\" is not running");
  }
}

// Names each instance after the program's stem, as in Programs/ProcessBackendTest.X/JVRWebInSrvc.
INSTANTIATE_TEST_SUITE_P(Programs, ProcessBackendTest, ::testing::Values(kWebIn, kYDOut),
                         [](const auto& info) { return std::string(info.param.stem); });

// A plain subclass so these tests share the temp folder, backend and TearDown without being run
// once per program.
class ProcessBackendRules : public ProcessBackendTest {};

TEST_F(ProcessBackendRules, ADisabledServiceIsNotStartedAndTheStartTypeIsKeptInItsHome) {
  const fs::path home = Install(kYDOut);
  SvcSetRunType(backend, "", kYDOut.serviceName, srtDisabled);
  // The start type is kept in service.ini in the program's home, not in the unit file.
  EXPECT_EQ(jvr::test::ReadFile(home / "service.ini"), "[SERVICE]\nRunType=Disabled\n");
  EXPECT_EQ(backend.Query(kYDOut.serviceName)->runType, srtDisabled);
  try {
    (void)SvcStart(backend, "", kYDOut.serviceName);
    ADD_FAILURE() << "a disabled service was started";
  } catch (const SvcError& e) {
    EXPECT_STREQ(e.what(), "The service \"srvJVRYDOutSrvc\" is disabled and cannot be started");
  }
  EXPECT_EQ(StatusOf(kYDOut), svsStopped);

  // Setting Auto works again after Disabled; Boot is then refused because only Auto, Manual and
  // Disabled are offered.
  SvcSetRunType(backend, "", kYDOut.serviceName, srtAuto);
  EXPECT_EQ(backend.Query(kYDOut.serviceName)->runType, srtAuto);
  try {
    SvcSetRunType(backend, "", kYDOut.serviceName, srtBoot);
    ADD_FAILURE() << "boot accepted";
  } catch (const SvcError& e) {
    EXPECT_STREQ(e.what(), "The start type of the service \"srvJVRYDOutSrvc\" can only be Auto, Manual or Disabled");
  }
}

TEST_F(ProcessBackendRules, AServiceThatEndsAtOnceIsReportedAsNotStarted) {
  // No Connection.ini: the program refuses to run.
  Install(kWebIn, false);
  // A start whose program exits at once returns false rather than throwing, and the service is
  // left stopped.
  EXPECT_FALSE(SvcStart(backend, "", kWebIn.serviceName));
  EXPECT_EQ(StatusOf(kWebIn), svsStopped);
}

TEST_F(ProcessBackendRules, UnknownServicesAndMissingUnitsAreNotInstalled) {
  // srvJVRWebInSrvc is a suite service with no unit file in this test's folder, and sshd is not a
  // suite service at all; both read as not installed with a disabled start type, and starting
  // either throws.
  for (const char* name : {"srvJVRWebInSrvc", "sshd"}) {
    const TSvcInfo info = SvcGetInfo(backend, "", name);
    EXPECT_EQ(info.Status, svsNotInstalled) << name;
    EXPECT_EQ(info.RunType, srtDisabled) << name;
    try {
      (void)SvcStart(backend, "", name);
      ADD_FAILURE() << name;
    } catch (const SvcError& e) {
      EXPECT_EQ(std::string(e.what()), "The service \"" + std::string(name) + "\" is not installed");
    }
  }
}

}  // namespace
}  // namespace jvr::svcctl::test
