/*
 * Tests TSvcControler, which queries one service through a backend from a settable factory and
 * fills a start-type combo, a status label and an action set from the state it reads. Commands run
 * on another thread and end in commandFinished. Refusals go to OnCommandError, and a wait window
 * from TWaitThread shows while a command waits on the service. One fixture uses a fake backend
 * whose state every thread shares. The other runs the real JVRWebInSrvc through the process
 * backend from a unit file written per test, and stops it afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <mutex>

#include "ComUnits/svc/SvcBackendFactory.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "ComUnits/svc/TWaitThread.h"
#include "platform/svcctl/ProcessBackend.h"
#include "platform/svcctl/SvcManager.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

using namespace jvr::svcctl;
namespace fs = std::filesystem;

// A service manager whose one service is what the test says it is; every thread's backend reads
// the same state.
struct FakeService {
  // Guards every field, because command threads call the backend while the test thread sets the
  // state.
  std::mutex mutex;
  SvcState state;
  // When not empty, every Start, Stop and SetRunType throws SvcError with this text after being
  // recorded.
  std::string refuse;
  std::vector<std::string> calls;
};

class SharedFake : public SvcBackend {
 public:
  explicit SharedFake(FakeService& s) : s_(s) {}
  std::optional<SvcState> Query(const std::string&) override {
    std::lock_guard lock(s_.mutex);
    // Returns a copy taken under the lock, and never reports the service as missing.
    return s_.state;
  }
  void Start(const std::string& n) override { Call("start " + n); }
  void Stop(const std::string& n) override { Call("stop " + n); }
  void SetRunType(const std::string& n, TSvcRunType t) override {
    // The call is recorded first. If it is refused, the throw from Call skips the change below, so
    // a re-read shows the start type the service kept.
    Call("runtype " + n + " " + std::to_string(t));
    std::lock_guard lock(s_.mutex);
    s_.state.runType = t;
  }

 private:
  FakeService& s_;
  void Call(const std::string& what) {
    std::lock_guard lock(s_.mutex);
    s_.calls.push_back(what);
    if (!s_.refuse.empty()) throw SvcError(s_.refuse);
  }
};

class SvcControlerFake : public ::testing::Test {
 protected:
  FakeService service;
  QWidget owner;
  // The combo and label are children of owner and are freed with it.
  QComboBox* combo = new QComboBox(&owner);
  QLabel* label = new QLabel(&owner);
  std::vector<std::string> errors;

  void SetUp() override {
    // Each backend the controler asks for is a new SharedFake over the same service. TearDown sets
    // an empty factory so later tests cannot reach this fixture.
    comunits::SetSvcBackendFactory([this] { return std::make_unique<SharedFake>(service); });
  }
  void TearDown() override { comunits::SetSvcBackendFactory({}); }

  void Set(TSvcStatus status, TSvcRunType runType, TSvcAccesses accesses = {}) {
    std::lock_guard lock(service.mutex);
    service.state.status = status;
    service.state.runType = runType;
    service.state.accesses = accesses;
    service.state.displayName = "JVR Web In Srvc";
  }

  std::unique_ptr<comunits::TSvcControler> Make(comunits::TSvcActionSet* actions = nullptr) {
    auto c = std::make_unique<comunits::TSvcControler>(&owner);
    c->OnCommandError = [this](QObject*, const std::string& e) { errors.push_back(e); };
    c->SetComboRunType(combo);
    c->SetServiceLabel(label);
    if (actions) c->SetActions(actions);
    c->SetServiceName("srvJVRWebInSrvc");
    return c;
  }

  static std::string Items(QComboBox* c) {
    std::string s;
    // Joins the item texts with "|", giving one string to compare.
    for (int i = 0; i < c->count(); ++i) s += (i ? "|" : "") + c->itemText(i).toStdString();
    return s;
  }
};

TEST_F(SvcControlerFake, ActionsAreEnabledByStateAcceptedControlsAndStartType) {
  struct Case {
    TSvcStatus status;
    TSvcRunType runType;
    TSvcAccesses access;
    // One digit per action, in index order, where 1 means enabled.
    const char* enabled;  // start, restart, stop, pause
  };
  const TSvcAccesses stop{scaStop};
  const TSvcAccesses both{scaStop, scaPauseContinue};
  for (const Case& c : {Case{svsStopped, srtManual, {}, "1000"}, Case{svsStopped, srtDisabled, {}, "0000"},
                        Case{svsStarted, srtAuto, stop, "0110"}, Case{svsStarted, srtAuto, {}, "0000"},
                        Case{svsStarted, srtDisabled, stop, "0010"}, Case{svsStarted, srtAuto, both, "0111"},
                        Case{svsPaused, srtManual, both, "1110"}, Case{svsStartPending, srtAuto, stop, "0000"},
                        Case{svsNotInstalled, srtDisabled, {}, "0000"}}) {
    Set(c.status, c.runType, c.access);
    auto* actions = new comunits::TSvcActionSet(&owner);
    std::array<QAction*, 4> a{new QAction(&owner), new QAction(&owner), new QAction(&owner), new QAction(&owner)};
    // Indexes 0 to 3 map onto the four slots in the order the enabled string uses.
    for (int i = 0; i < 4; ++i) actions->SetAction(static_cast<comunits::TSvcActionSet::Index>(i), a[i]);
    auto controler = Make(actions);
    std::string got;
    for (auto* action : a) got += action->isEnabled() ? "1" : "0";
    EXPECT_EQ(got, c.enabled) << c.status << " " << c.runType;
  }
}

TEST_F(SvcControlerFake, AnActionSetMadeOnTheSameOwnerServesTheControlerAndADestroyedActionIsForgotten) {
  Set(svsStopped, srtManual);
  auto c = Make();
  auto* actions = new comunits::TSvcActionSet(&owner);
  // An action set made later on the controler's owner links itself to that controler both ways.
  EXPECT_EQ(c->Actions(), actions);
  EXPECT_EQ(actions->Controler(), c.get());
  auto* start = new QAction(&owner);
  actions->SetAction(comunits::TSvcActionSet::kStart, start);
  EXPECT_TRUE(start->isEnabled());
  delete start;
  // Deleting a QAction clears its slot, and UpdateStatus afterwards must not touch it.
  EXPECT_EQ(actions->Start(), nullptr);
  c->UpdateStatus();
}

TEST_F(SvcControlerFake, ComboAndLabelFollowStartTypeStateAndLabelSet) {
  Set(svsStarted, srtManual, {scaStop});
  auto c = Make();
  EXPECT_EQ(Items(combo), "Авто|Вручную|Отключено");
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_TRUE(combo->isEnabled());
  EXPECT_EQ(label->text().toStdString(), "Запущена");
  c->SetRunTypeInLabel(true);
  // The run type joins the label only after SetRunTypeInLabel(true).
  EXPECT_EQ(label->text().toStdString(), "Запущена - Вручную");
  c->SetLabelSet(slsEnglish);
  EXPECT_EQ(label->text().toStdString(), "Started - Manual");
  EXPECT_EQ(Items(combo), "Авто|Вручную|Отключено") << "the combo changes language at its next refill";

  Set(svsNotInstalled, srtDisabled);
  c->UpdateStatus();
  // Not-installed adds a fourth item, selects it and disables the combo.
  EXPECT_EQ(Items(combo), "Auto|Manual|Disabled|Not Installed");
  EXPECT_EQ(combo->currentIndex(), 3);
  EXPECT_FALSE(combo->isEnabled());

  Set(svsStopped, srtBoot);
  c->UpdateStatus();
  EXPECT_EQ(combo->currentIndex(), -1) << "boot and system select nothing";
}

TEST_F(SvcControlerFake, ChoosingAnItemSetsTheStartTypeAndARefusalIsReportedAndReRead) {
  Set(svsStopped, srtManual);
  auto c = Make();
  // Emits activated directly, as a user's pick of item 2 would.
  combo->activated(2);
  // The call records the run type's numeric value after the service name.
  EXPECT_EQ(service.calls, std::vector<std::string>{"runtype srvJVRWebInSrvc 4"});
  EXPECT_EQ(c->RunType(), srtDisabled);
  EXPECT_EQ(combo->currentIndex(), 2);

  service.refuse = "Access denied";
  combo->setCurrentIndex(0);
  // The index is set first, as a user's pick would, before activated runs into the refusal.
  combo->activated(0);
  EXPECT_EQ(errors, std::vector<std::string>{"Access denied"});
  // The controler re-reads after the refusal, putting the combo back on the kept start type.
  EXPECT_EQ(combo->currentIndex(), 2) << "the combo shows the start type the service kept";
}

TEST_F(SvcControlerFake, StartIssuesStartOnlyWhenStoppedAndReportsARefusal) {
  Set(svsStarted, srtAuto, {scaStop});
  auto c = Make();
  int before = 0, after = 0;
  c->OnBeforeSvcStart = [&](QObject*) { ++before; };
  c->OnAfterSvcStart = [&](QObject*) { ++after; };
  // The service already runs, so Start calls both handlers but sends no start. The calls checked
  // below hold only the later one.
  c->Start();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(c->Busy());

  Set(svsStopped, srtAuto);
  c->UpdateStatus();
  service.refuse = "Unit JVRWebInSrvc.service is masked.";
  QSignalSpy finished(c.get(), &comunits::TSvcControler::commandFinished);
  c->Start();
  // The command runs on another thread, so the test waits for its end signal.
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(service.calls, std::vector<std::string>{"start srvJVRWebInSrvc"});
  EXPECT_EQ(errors, std::vector<std::string>{"Unit JVRWebInSrvc.service is masked."});
  EXPECT_EQ(comunits::TWaitThread::Current(), nullptr) << "a refused command shows no wait window";
}

TEST_F(SvcControlerFake, PauseIsRefusedAndReported) {
  Set(svsStarted, srtAuto, {scaStop});
  auto c = Make();
  QSignalSpy finished(c.get(), &comunits::TSvcControler::commandFinished);
  // The accesses lack scaPauseContinue.
  c->Pause();
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(errors, std::vector<std::string>{"The service \"srvJVRWebInSrvc\" does not accept pause"});
}

// Leaves no service of a test running: stopped through the process backend, killed when it does
// not end.
void StopService(const fs::path& units, const fs::path& home) {
  // The backend reads the unit files in the given folder.
  ProcessBackend backend(units);
  const auto running = [&] {
    const auto state = backend.Query("srvJVRWebInSrvc");
    // A missing state, stopped or not installed all count as not running.
    return state && state->status != svsStopped && state->status != svsNotInstalled;
  };
  if (!running()) return;
  try {
    backend.Stop("srvJVRWebInSrvc");
  } catch (const SvcError&) {
  }
  // Waits up to 30 s for a normal stop before killing the process that holds the service's lock
  // file.
  if (QTest::qWaitFor([&] { return !running(); }, 30000)) return;
  if (const pid_t pid = LockHolder(home / ".JVRWebInSrvc.lock"); pid > 0) ::kill(pid, SIGKILL);
}

// The real JVRWebInSrvc under the process backend.
class SvcControlerProcess : public ::testing::Test {
 protected:
  TempDir dir{"jvr-svcctl-ui"};
  fs::path home = dir / "home";
  std::vector<std::string> errors;

  void SetUp() override {
    fs::create_directories(home);
    fs::create_directories(dir / "units");
    // The unit passes a settings path, the test's home and 60 s start and stop timeouts to the
    // service executable.
    WriteFile(
        dir / "units" / "JVRWebInSrvc.service",
        "[Unit]\nDescription=JVR Web In Srvc\n[Service]\nEnvironment=JVR_SETTINGS=" + (dir / "no-site.ini").string() +
            "\nExecStart=" JVR_WEBIN_EXE " --home " + home.string() + "\nTimeoutStartSec=60\nTimeoutStopSec=60\n");
    // Writes the connection INI and valid parameters for the web side, so the service can start.
    const auto target = TestDatabase(Side::Web);
    WriteConnectionIni(home, settings::ServiceKind::WebIn, ServerOf(target), target);
    SetParams(Side::Web, ValidParams(settings::ServiceKind::WebIn, dir / "work"));
    const fs::path units = dir / "units";
    // The units folder is captured by value, so each backend made later sees the same folder.
    comunits::SetSvcBackendFactory([units] { return std::make_unique<ProcessBackend>(units); });
  }
  void TearDown() override {
    comunits::SetSvcBackendFactory({});
    // The factory is reset first. StopService makes its own backend.
    StopService(dir / "units", home);
  }
  std::unique_ptr<comunits::TSvcControler> Make() {
    // No owner and no widgets: only status and commands are used.
    auto c = std::make_unique<comunits::TSvcControler>();
    c->OnCommandError = [this](QObject*, const std::string& e) { errors.push_back(e); };
    c->SetServiceName("srvJVRWebInSrvc");
    return c;
  }
};

TEST_F(SvcControlerProcess, StartShowsTheWaitWindowUntilTheServiceRunsThenRestartAndStop) {
  auto c = Make();
  EXPECT_EQ(c->Status(), svsStopped);
  QSignalSpy finished(c.get(), &comunits::TSvcControler::commandFinished);
  bool windowSeen = false;
  QTimer look;
  // Polls every 10 ms for the wait window. Its text is the state word followed by the unit's
  // Description.
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* w = comunits::TWaitThread::Current()) {
      windowSeen = true;
      EXPECT_EQ(w->lblText->text().toStdString(), "Запускается\n\nJVR Web In Srvc");
    }
  });
  look.start(10);
  c->Start();
  ASSERT_TRUE(finished.wait(60000));
  look.stop();
  // Argument 1 of commandFinished is the error text, which is empty on success.
  EXPECT_EQ(finished.front().at(1).toString().toStdString(), "");
  EXPECT_TRUE(windowSeen);
  EXPECT_EQ(c->Status(), svsStarted);
  // Gives the wait window time to close after the command ends.
  QTest::qWait(200);
  EXPECT_EQ(comunits::TWaitThread::Current(), nullptr) << "the wait window closes when the command ends";

  // A restart is shown by a different process now holding the lock file.
  const pid_t first = LockHolder(home / ".JVRWebInSrvc.lock");
  c->Restart();
  // A restart waits through both a stop and a start, hence the longer limit.
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_EQ(finished.back().at(1).toString().toStdString(), "");
  EXPECT_EQ(c->Status(), svsStarted);
  EXPECT_NE(LockHolder(home / ".JVRWebInSrvc.lock"), first);

  c->Stop();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(c->Status(), svsStopped);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SvcControlerProcess, AControlerDestroyedMidCommandStopsWaitingAndLeavesNoWindow) {
  // The start's wait window opens at the first read after the request and stays at least one
  // step (a second): the controller goes away while the command waits.
  auto c = Make();
  c->Start();
  ASSERT_TRUE(QTest::qWaitFor([] { return comunits::TWaitThread::Current() != nullptr; }, 30000));
  QPointer<comunits::TfmWait> window = comunits::TWaitThread::Current();
  c.reset();  // joins the command within one step
  QTest::qWait(50);
  // The window is either deleted or no longer shown.
  EXPECT_TRUE(window.isNull() || !window->isVisible());
  EXPECT_TRUE(errors.empty()) << "a stopped command reports nothing";
  // The service itself was started and goes on; stopped here.
  ProcessBackend backend(dir / "units");
  ASSERT_TRUE(QTest::qWaitFor([&] { return backend.Query("srvJVRWebInSrvc")->status == svsStarted; }, 30000));
  EXPECT_TRUE(SvcStop(backend, "", "srvJVRWebInSrvc"));
}

}  // namespace
}  // namespace jvr::test
