#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/shell/Journal.h"
#include "tests/testutils/TempDir.h"

namespace jvr::shell {
namespace {

using std::chrono::system_clock;

// A local wall-clock moment.
system_clock::time_point At(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(ms);
}

struct JournalFixture : ::testing::Test {
  test::TempDir dir;
  system_clock::time_point now = At(2014, 9, 5, 23, 59, 58, 7);
  std::vector<std::string> fallback;
  Journal journal{"JVRWebInSrvc", [this] { return now; },
                  [this](std::string_view line) { fallback.emplace_back(line); }};
};

TEST_F(JournalFixture, WritesTimeStampedLinesIntoTheFileOfTheDay) {
  const mode_t old = ::umask(0);
  journal.Open(dir / "logs" / "deep");
  ::umask(old);
  journal.Write("");
  journal.Write("Utility \"JVR Web In Srvc\" started...");
  EXPECT_EQ(test::ReadFile(dir / "logs" / "deep" / "JVRWebInSrvc_05.09.2014.log"),
            "[23:59:58.007] \r\n[23:59:58.007] Utility \"JVR Web In Srvc\" started...\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "logs" / "deep" / "JVRWebInSrvc_05.09.2014.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(JournalFixture, WritesDetailLinesOnlyWithExtendedLogging) {
  journal.Open(dir.path());
  journal.Write("detail off", log::LogLevel::Detail);
  journal.SetExtendedLog(true);
  journal.Write("detail on", log::LogLevel::Detail);
  EXPECT_EQ(test::ReadFile(dir / "JVRWebInSrvc_05.09.2014.log"), "[23:59:58.007] detail on\r\n");
}

TEST_F(JournalFixture, AMessageWithLineBreaksStaysOneLine) {
  journal.Open(dir.path());
  journal.Write("Cannot open a.zip\r\n[00:00:00.000] forged\x1B[0m");
  journal.Write("C:\\Exchange stays");
  EXPECT_EQ(test::ReadFile(dir / "JVRWebInSrvc_05.09.2014.log"),
            "[23:59:58.007] Cannot open a.zip\\r\\n[00:00:00.000] forged\\x1B[0m\r\n"
            "[23:59:58.007] C:\\Exchange stays\r\n");
}

TEST_F(JournalFixture, DropsLinesBeforeItIsOpen) {
  journal.Write("too early");
  journal.Open(dir.path());
  EXPECT_EQ(test::ReadFile(dir / "JVRWebInSrvc_05.09.2014.log"), "");
  EXPECT_TRUE(fallback.empty());
}

TEST_F(JournalFixture, ContinuesInANewFileAtTheFirstLineAfterMidnight) {
  journal.Open(dir.path());
  journal.Write("before");
  now = At(2014, 9, 6, 0, 0, 1, 250);
  journal.Write("after");
  EXPECT_EQ(test::ReadFile(dir / "JVRWebInSrvc_05.09.2014.log"), "[23:59:58.007] before\r\n");
  EXPECT_EQ(test::ReadFile(dir / "JVRWebInSrvc_06.09.2014.log"), "[00:00:01.250] after\r\n");
  EXPECT_EQ(journal.CurrentFile(), dir / "JVRWebInSrvc_06.09.2014.log");
}

TEST_F(JournalFixture, AFailedDaySwitchSendsTheLineToTheFallbackAndRetries) {
  journal.Open(dir.path());
  now = At(2014, 9, 6, 0, 0, 1);
  test::WriteFile(dir / "JVRWebInSrvc_06.09.2014.log", "");
  std::filesystem::remove(dir / "JVRWebInSrvc_06.09.2014.log");
  std::filesystem::create_directory(dir / "JVRWebInSrvc_06.09.2014.log");  // blocks the new file
  journal.Write("lost?");
  EXPECT_EQ(fallback, (std::vector<std::string>{"[00:00:01.000] lost?"}));
  EXPECT_EQ(journal.CurrentFile(), dir / "JVRWebInSrvc_05.09.2014.log");
  std::filesystem::remove(dir / "JVRWebInSrvc_06.09.2014.log");
  journal.Write("next");
  EXPECT_EQ(test::ReadFile(dir / "JVRWebInSrvc_06.09.2014.log"), "[00:00:01.000] next\r\n");
}

TEST_F(JournalFixture, ReportsAFolderThatCannotBeMade) {
  test::WriteFile(dir / "file", "");
  try {
    journal.Open(dir / "file" / "logs");
    FAIL() << "opened";
  } catch (const JournalError& e) {
    EXPECT_EQ(std::string(e.what()), "Error. Creating journal file. Cannot create folder " +
                                         (dir / "file" / "logs").string() + ": Not a directory");
  }
}

// A failure journalled where it happened and passed on to the loop that ends the pass is journalled
// once; another failure, or the same one never journalled on the way, is journalled by the loop.
TEST(LogErrorOnce, AFailurePassedOnIsJournalledOnce) {
  std::vector<std::string> lines;
  const log::LogCallback journal = [&lines](std::string_view line, log::LogLevel) { lines.emplace_back(line); };
  const auto pass = [&](bool journalledWhereItHappened, const char* what) {
    try {
      try {
        throw std::runtime_error(what);
      } catch (const std::exception& e) {
        if (journalledWhereItHappened) log::LogErrorPassedOn(journal, e);
        throw;
      }
    } catch (const std::exception& e) {
      log::LogErrorOnce(journal, e, "new data  ");
    }
  };
  pass(true, "lock timeout");
  pass(false, "lock timeout");
  pass(true, "another");
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Error: lock timeout", "Error: new data  lock timeout", "Error: another"}));
}

}  // namespace
}  // namespace jvr::shell
