/*
 * Runs a copy of the deployed start-type helper script against a fake systemctl that records its
 * arguments, checking which systemctl calls each start type makes and which arguments are refused
 * without any call. SetUp must rewrite the script's fixed PATH so the fake is found before the
 * real one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/testutils/TempDir.h"

namespace jvr::svcctl::test {
namespace {

using jvr::test::ReadFile;
using jvr::test::TempDir;
using jvr::test::WriteFile;

// The start-type helper of deploy/ with systemctl replaced by a recorder (its fixed PATH points at
// the recorder's folder in the copy under test).
class RunTypeHelper : public ::testing::Test {
 protected:
  TempDir dir{"jvr-runtype"};

  void SetUp() override {
    std::filesystem::create_directories(dir / "bin");
    // The fake appends its arguments, one call per line, to the calls file.
    WriteFile(dir / "bin" / "systemctl", "#!/bin/sh\necho \"$*\" >> " + (dir / "calls").string() + "\n");
    std::string script = ReadFile(JVR_DEPLOY_DIR "/libexec/jvr-svc-runtype");
    const std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    const auto at = script.find(path);
    // The helper's PATH line must appear exactly as written; without it the real systemctl would
    // be run, so SetUp stops here.
    ASSERT_NE(at, std::string::npos);
    script.replace(at, path.size(), "PATH=" + (dir / "bin").string() + ":/usr/bin:/bin");
    WriteFile(dir / "jvr-svc-runtype", script);
    // Both the fake and the copied helper must be executable.
    ASSERT_EQ(jvr::test::RunCommand("chmod 755 " + (dir / "bin" / "systemctl").string() + " " +
                                    (dir / "jvr-svc-runtype").string()),
              0);
  }

  int Run(const std::string& args) {
    // stderr goes to the err file for the refusal tests; the result is compared with 0 as the exit
    // status.
    return jvr::test::RunCommand((dir / "jvr-svc-runtype").string() + " " + args + " 2>" + (dir / "err").string());
  }
  std::string Calls() {
    std::ifstream in(dir / "calls");
    // No calls file means systemctl was never run, which reads as an empty log.
    return in ? ReadFile(dir / "calls") : std::string();
  }
};

TEST_F(RunTypeHelper, EachStartTypeIsItsTwoStepsEachFollowedByAReload) {
  struct Case {
    const char* word;
    const char* calls;
  };
  // Each start type is two systemctl steps, each followed by daemon-reload: auto and manual unmask
  // first, disabled disables before masking. U stands for the unit name.
  for (const Case& c : {Case{"auto", "--quiet unmask U\ndaemon-reload\n--quiet enable U\ndaemon-reload\n"},
                        Case{"manual", "--quiet unmask U\ndaemon-reload\n--quiet disable U\ndaemon-reload\n"},
                        Case{"disabled", "--quiet disable U\ndaemon-reload\n--quiet mask U\ndaemon-reload\n"}}) {
    // Cleared so each case sees only its own calls.
    std::filesystem::remove(dir / "calls");
    EXPECT_EQ(Run(std::string("JVRYDOutSrvc.service ") + c.word), 0) << c.word;
    std::string expected = c.calls;
    // For example "--quiet unmask U\n" becomes "--quiet unmask JVRYDOutSrvc.service\n"; the search
    // restarts at the start each time and still ends, since the replacement never contains " U\n".
    for (auto at = expected.find(" U\n"); at != std::string::npos; at = expected.find(" U\n")) {
      expected.replace(at, 3, " JVRYDOutSrvc.service\n");
    }
    EXPECT_EQ(Calls(), expected) << c.word;
  }
}

TEST_F(RunTypeHelper, OtherUnitsAndWordsAreRefused) {
  struct Case {
    const char* args;
    const char* error;
  };
  // Refused: a unit outside the suite, a name without .service, an unknown start type and a
  // missing start type.
  for (const Case& c : {Case{"sshd.service disabled", "jvr-svc-runtype: not a unit of the JVR suite: sshd.service\n"},
                        Case{"JVRWebInSrvc disabled", "jvr-svc-runtype: not a unit of the JVR suite: JVRWebInSrvc\n"},
                        Case{"JVRWebInSrvc.service boot", "jvr-svc-runtype: unknown start type: boot\n"},
                        Case{"JVRWebInSrvc.service", "usage: jvr-svc-runtype UNIT auto|manual|disabled\n"}}) {
    EXPECT_NE(Run(c.args), 0) << c.args;
    EXPECT_EQ(ReadFile(dir / "err"), c.error) << c.args;
  }
  // None of the refused calls reached systemctl, so no calls file was ever written.
  EXPECT_EQ(Calls(), "");
}

}  // namespace
}  // namespace jvr::svcctl::test
