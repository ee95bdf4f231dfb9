#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/common/settings/ServiceProfile.h"
#include "platform/db/Session.h"
#include "platform/service/ExitCodes.h"
#include "platform/service/HostName.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

using settings::ServiceKind;
namespace fs = std::filesystem;

struct Program {
  ServiceKind kind;
  const char* exe;
  const char* standIn;  // the stand-in program's first argument
  const char* stem;     // journal file stem
};

const Program kWebIn{ServiceKind::WebIn, JVR_WEBIN_EXE, "webin", "JVRWebInSrvc"};
const Program kYDOut{ServiceKind::YDOut, JVR_YDOUT_EXE, "ydout", "JVRYDOutSrvc"};
const Program kYDIn{ServiceKind::YDIn, JVR_YDIN_EXE, "ydin", "JVRYDInSrvc"};
const Program kWebOut{ServiceKind::WebOut, JVR_WEBOUT_EXE, "webout", "JVRWebOutSrvc"};

class ServiceProgram : public ::testing::Test {
 protected:
  TempDir home{"jvr-service"};

  void SetUp() override {
    setenv("JVR_SETTINGS", (home / "no-site.ini").c_str(), 1);
    unsetenv("JVR_STANDIN_END");
  }

  void Prepare(const Program& p, const std::map<std::string, std::string>& changes = {}, bool deadServer = false) {
    const auto target = TestDatabase(SideOf(p.kind));
    WriteConnectionIni(home.path(), p.kind, deadServer ? "127.0.0.1:1/" + target.dbname : ServerOf(target), target);
    auto values = ValidParams(p.kind, home / "work");
    for (const auto& [k, v] : changes) values[k] = v;
    SetParams(SideOf(p.kind), values);
  }

  [[nodiscard]] std::unique_ptr<ChildProcess> Run(const Program& p, bool standIn = false) {
    std::vector<std::string> args;
    if (standIn) args.push_back(p.standIn);
    args.insert(args.end(), {"--home", home.path().string()});
    return std::make_unique<ChildProcess>(standIn ? JVR_STANDIN_EXE : p.exe, args, home / "output.txt");
  }

  // The journal's lines without their time stamps.
  [[nodiscard]] std::vector<std::string> Journal(const Program& p) const {
    std::vector<std::string> lines;
    if (!fs::is_directory(home / "logs")) return lines;
    for (const auto& e : fs::directory_iterator(home / "logs")) {
      if (!e.path().filename().string().starts_with(std::string(p.stem) + "_")) continue;
      std::istringstream in(ReadFile(e.path()));
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.size() >= 15 ? line.substr(15) : line);
      }
    }
    return lines;
  }

  [[nodiscard]] bool JournalHas(const Program& p, const std::string& line) const {
    const auto lines = Journal(p);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  [[nodiscard]] std::vector<std::string> Record() const {
    std::vector<std::string> lines;
    if (!fs::exists(home / "standin.log")) return lines;
    std::istringstream in(ReadFile(home / "standin.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(ServiceProgram, WritesItsStartLinesAndItsRefusalOfAnotherComputer) {
  Prepare(kWebIn, {{"PC_SRV_NAME_WEB_IN", "OTHER-PC"}});
  auto child = Run(kWebIn);
  EXPECT_EQ(child->Wait(), service::kExitRefused);
  const auto t = TestDatabase(Side::Web);
  const std::string work = (home / "work").string();
  EXPECT_EQ(Journal(kWebIn), (std::vector<std::string>{
                                 "",
                                 "-----------------------",
                                 "Utility \"JVR Web In Srvc\" started...",
                                 "Server = " + ServerOf(t),
                                 "OraHome = 0",
                                 "Scheme = " + t.schema,
                                 "UserName = " + t.user,
                                 "Log path = " + (home / "logs").string(),
                                 "Reading params from DB...",
                                 "Connection: ok",
                                 "Params from DB read done",
                                 "Database jvr verion = 2.9.2.0",
                                 "Service version = 2.9.2.0",
                                 "Service file = " + fs::canonical(JVR_WEBIN_EXE).string(),
                                 "Computer name = OTHER-PC",
                                 "Folder import = " + work + "/FolderWebImport/",
                                 "Folder sharing = " + work + "/FolderSharing/",
                                 "Error! Cannot start service. Service registered on computer OTHER-PC",
                                 "Utility \"JVR Web In Srvc\" finished...",
                             }));
  EXPECT_EQ(ReadFile(home / "logs" / fs::directory_iterator(home / "logs")->path().filename()).find(t.password),
            std::string::npos);
}

struct Refusal {
  const char* title;
  const Program* program;
  std::map<std::string, std::string> changes;
  const char* version;  // a newer database version to install for the test, or nullptr
  std::string line;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.title; }

class ServiceRefusal : public ServiceProgram, public ::testing::WithParamInterface<Refusal> {
 protected:
  void TearDown() override { DropVersions(); }
  void DropVersions() {
    for (Side side : {Side::Web, Side::YD}) {
      OpenTestSession(side)->Execute("DELETE FROM jvr_db_version WHERE version = '2.9.1.0'");
    }
  }
};

TEST_P(ServiceRefusal, WritesTheReasonAndExitsWithTheRefusalStatus) {
  const Refusal& r = GetParam();
  Prepare(*r.program, r.changes);
  if (r.version) {
    OpenTestSession(SideOf(r.program->kind))
        ->Execute("INSERT INTO jvr_db_version (version, installed) VALUES (:v, timestamp '2999-01-01 00:00:00')",
                  db::Params{{"v", std::string(r.version)}});
  }
  auto child = Run(*r.program);
  EXPECT_EQ(child->Wait(), service::kExitRefused);
  const auto lines = Journal(*r.program);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], r.line);
  EXPECT_TRUE(Record().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceRefusal,
    ::testing::Values(
        Refusal{"another computer",
                &kWebOut,
                {{"PC_SRV_NAME_WEB_OUT", "OTHER-PC"}},
                nullptr,
                "Error! Cannot start service. Service registered on computer OTHER-PC"},
        Refusal{"own name in lower case",
                &kYDIn,
                {{"PC_SRV_NAME_YD_IN", "lower-" + service::ComputerName()}},
                nullptr,
                "Error! Cannot start service. Service registered on computer lower-" + service::ComputerName()},
        Refusal{"another database version",
                &kYDOut,
                {},
                "2.9.1.0",
                "Error! Cannot start service. Service version \"2.9.2.0\" and DB version \"2.9.1.0\" are different"},
        Refusal{"another web database version",
                &kWebOut,
                {},
                "2.9.1.0",
                "Error! Cannot start service. Service version \"2.9.2.0\" and DB version \"2.9.1.0\" are different"}));

TEST_F(ServiceProgram, TellsSystemdItIsReadyAndWhyItRefusedToRun) {
  Prepare(kWebIn, {{"PC_SRV_NAME_WEB_IN", "OTHER-PC"}});
  std::vector<std::string> messages;
  {
    NotifySocket notify(home / "notify.sock");
    auto child = Run(kWebIn);
    EXPECT_EQ(child->Wait(), service::kExitRefused);
    messages = notify.Messages();
  }
  ASSERT_GE(messages.size(), 2u);
  EXPECT_TRUE(messages.front().starts_with("READY=1\n")) << messages.front();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "STATUS=Error! Cannot start service. Service registered on computer OTHER-PC"),
            messages.end());
  EXPECT_EQ(messages.back(), "STOPPING=1\nSTATUS=Stopping");
}

TEST_F(ServiceProgram, WithoutConnectionIniFailsAsAConfigurationError) {
  auto child = Run(kYDIn);
  EXPECT_EQ(child->Wait(), service::kExitConfig);
  EXPECT_NE(ReadFile(home / "output.txt")
                .find("Failed reading connection DB params from common config file. Generate new configuration file "
                      "in Web Admin application in Exchange settings menu."),
            std::string::npos);
}

TEST_F(ServiceProgram, AHomeFolderThatDoesNotExistIsAConfigurationError) {
  const auto missing = home / "missing";
  ChildProcess child(JVR_WEBOUT_EXE, {"--home", missing.string()}, home / "output.txt");
  EXPECT_EQ(child.Wait(), service::kExitConfig);
  EXPECT_EQ(ReadFile(home / "output.txt"), "Error. Init on \"JVR Web Out Srvc\": Cannot open the lock file " +
                                               (missing / ".JVRWebOutSrvc.lock").string() +
                                               ": No such file or directory\n");
}

TEST_F(ServiceProgram, AMissingRequiredParameterEndsTheStartAsAConfigurationError) {
  Prepare(kYDOut, {{"SOURCE_DATA", ""}});
  auto child = Run(kYDOut);
  EXPECT_EQ(child->Wait(), service::kExitConfig);
  const auto lines = Journal(kYDOut);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            "Error: Exchange settings are not specified. Please specify correct settings in JVR YD Admin");
  EXPECT_TRUE(Record().empty());
}

TEST_F(ServiceProgram, StopsCleanlyOnSigtermWhileTheStarterRetriesADeadServer) {
  Prepare(kWebIn, {}, true);
  auto child = Run(kWebIn);
  ASSERT_TRUE(WaitUntil([&] {
    const auto lines = Journal(kWebIn);
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Error: "); }) >=
           2;
  }));
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);
  const auto lines = Journal(kWebIn);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Error: Thread terminated. Stop trying establish connection.");
  EXPECT_EQ(lines.back(), "Utility \"JVR Web In Srvc\" finished...");
  EXPECT_TRUE(Record().empty());
}

struct StopCase {
  const char* title;
  const Program* program;
  std::map<std::string, std::string> changes;
  std::vector<std::string> workers;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.title; }

class ServiceStopOrder : public ServiceProgram, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ServiceStopOrder, StartsTheWorkersTheSettingsAskForAndStopsThemInOrder) {
  const StopCase& c = GetParam();
  Prepare(*c.program, c.changes);
  auto child = Run(*c.program, true);
  ASSERT_TRUE(WaitUntil([&] { return Record().size() == c.workers.size(); }));
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);
  std::vector<std::string> expected;
  for (const auto& w : c.workers) expected.push_back("start " + w);
  for (const auto& w : c.workers) expected.push_back("stop " + w);
  EXPECT_EQ(Record(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceStopOrder,
    ::testing::Values(StopCase{"web-in without POP3", &kWebIn, {}, {"TCheckerSharingFolder", "TManagerPackageThread"}},
                      StopCase{"web-in with POP3 in the manager",
                               &kWebIn,
                               {{"Pop3Enable", "1"}, {"CheckEmailThreadSeparate", "0"}},
                               {"TCheckerSharingFolder", "TManagerPackageThread"}},
                      StopCase{"web-in with POP3 on its own thread",
                               &kWebIn,
                               {{"Pop3Enable", "1"}, {"CheckEmailThreadSeparate", "1"}},
                               {"TCheckerSharingFolder", "TExchangeChecker", "TManagerPackageThread"}},
                      StopCase{"YD-out", &kYDOut, {}, {"TManagerThread"}},
                      StopCase{"YD-in", &kYDIn, {}, {"TCheckerSharingFolder", "TManagerPackageThread"}},
                      StopCase{"web-out", &kWebOut, {}, {"TManagerThread", "TConfirmThread"}}));

TEST_F(ServiceProgram, AWorkerEndsTheServiceWithItsReasonAndStatus) {
  Prepare(kWebOut);
  setenv("JVR_STANDIN_END", "TConfirmThread", 1);
  auto child = Run(kWebOut, true);
  unsetenv("JVR_STANDIN_END");
  EXPECT_EQ(child->Wait(), 1);
  EXPECT_EQ(Record(), (std::vector<std::string>{"start TManagerThread", "start TConfirmThread", "stop TManagerThread",
                                                "stop TConfirmThread"}));
  EXPECT_TRUE(JournalHas(kWebOut, "Error: stand-in worker TConfirmThread ends the service"));
  EXPECT_EQ(Journal(kWebOut).back(), "Utility \"JVR Web Out Srvc\" finished...");
}

TEST_F(ServiceProgram, RefusesToRunWithoutItsWorkers) {
  Prepare(kYDIn);
  setenv("JVR_STANDIN_MISSING", "TManagerPackageThread", 1);
  auto child = Run(kYDIn, true);
  unsetenv("JVR_STANDIN_MISSING");
  EXPECT_EQ(child->Wait(), service::kExitWorkersMissing);
  const auto lines = Journal(kYDIn);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            "Error! Cannot start service. This build of \"JVR YD In Srvc\" has no worker TManagerPackageThread");
  EXPECT_TRUE(Record().empty());  // nothing runs rather than a part of the service
}

TEST_F(ServiceProgram, DebugModeEchoesTheJournalAndKeepsItInAFileOfItsOwn) {
  for (const auto& [program, prefix] :
       {std::pair{&kWebOut, "WEB_OUT_DEBUG_"}, std::pair{&kYDOut, "JVR_YD_OUT_DEBUG_"}}) {
    fs::remove_all(home / "logs");
    fs::remove(home / "standin.log");
    fs::remove(home / "output.txt");
    Prepare(*program);
    ChildProcess child(JVR_STANDIN_EXE, {program->standIn, "/debug", "--home", home.path().string()},
                       home / "output.txt");
    ASSERT_TRUE(WaitUntil([&] { return !Record().empty(); }));
    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(), service::kExitOk);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(home / "logs")) files.push_back(e.path().filename().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].starts_with(prefix)) << files[0];
    const std::string output = ReadFile(home / "output.txt");
    EXPECT_NE(output.find("] Connection: ok\n"), std::string::npos) << output;
    EXPECT_NE(ReadFile(home / "logs" / files[0]).find("] Connection: ok\r\n"), std::string::npos);
  }
}

TEST_F(ServiceProgram, RefusesASecondInstanceOnTheSameHomeFolder) {
  Prepare(kWebIn, {}, true);
  auto first = Run(kWebIn);
  ASSERT_TRUE(WaitUntil([&] { return JournalHas(kWebIn, "Reading params from DB..."); }));
  ChildProcess second(JVR_WEBIN_EXE, {"--home", home.path().string()}, home / "second.txt");
  EXPECT_EQ(second.Wait(), service::kExitAlreadyRunning);
  const std::string lockFile = (fs::canonical(home.path()) / ".JVRWebInSrvc.lock").string();
  EXPECT_NE(ReadFile(home / "second.txt")
                .find("Error. Init on \"JVR Web In Srvc\": Another instance runs on this home folder (lock file " +
                      lockFile + ", process "),
            std::string::npos);
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(), service::kExitOk);
}

}  // namespace
}  // namespace jvr::test
