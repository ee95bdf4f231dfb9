/*
 * Tests sender-side mail settings and helpers: parsing a port setting, moving a sent package into
 * the Back folder under each log style, taking the subject key from a settings file named by an
 * environment variable, and the one-shot result through which a send reports. Each test makes its
 * own temporary folder and captures log lines through a callback.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "exchange/common/mail/MailSettings.h"
#include "exchange/common/mail/SendResult.h"
#include "exchange/common/mail/SignedSubject.h"
#include "exchange/common/mail/SmtpSender.h"
#include "tests/exchange/common/mail/MailTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

namespace fs = std::filesystem;

struct PortCase {
  std::string text;
  int port;  // -1: refused
};

class MailPortTest : public ::testing::TestWithParam<PortCase> {};

// A refused text must throw invalid_argument whose message quotes the exact input. A refused text
// that parses fails the case.
TEST_P(MailPortTest, ReadsAPortSetting) {
  const PortCase& c = GetParam();
  if (c.port < 0) {
    try {
      (void)mail::ParseMailPort(c.text);
      ADD_FAILURE() << "accepted \"" << c.text << "\"";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid port \"" + c.text + "\"");
    }
  } else {
    EXPECT_EQ(mail::ParseMailPort(c.text), c.port);
  }
}

// By these cases, empty or blank text reads as 0, surrounding spaces are trimmed and 1 to 65535
// are kept. Zero, 65536, words, negatives and numbers too long for any integer type are refused.
INSTANTIATE_TEST_SUITE_P(Ports, MailPortTest,
                         ::testing::Values(PortCase{"", 0}, PortCase{"  ", 0}, PortCase{"110", 110},
                                           PortCase{" 995 ", 995}, PortCase{"65535", 65535}, PortCase{"0", -1},
                                           PortCase{"65536", -1}, PortCase{"pop3", -1}, PortCase{"-1", -1},
                                           PortCase{"99999999999999999999", -1}));

struct BackCase {
  mail::BackLogStyle style;
  std::string line;  // with {back} for the Back folder
};

class MoveToBackTest : public ::testing::TestWithParam<BackCase> {};

// An older p.zip already in Back must be overwritten by the new one, and the Outbox copy must be
// gone afterwards.
TEST_P(MoveToBackTest, MovesTheFileIntoBackReplacingAnOldOne) {
  TempDir work;
  fs::create_directories(work / "Outbox");
  fs::create_directories(work / "Back");
  WriteFile(work / "Outbox" / "p.zip", "new");
  WriteFile(work / "Back" / "p.zip", "old");
  mail::TSMTPSender::Config config;
  config.workFolder = work.path();
  config.subjectKey = "AnyKey1234";
  config.backLogStyle = GetParam().style;
  LogLines log;
  mail::TSMTPSender sender(config, log.Callback());
  EXPECT_TRUE(sender.MoveToBack((work / "Outbox" / "p.zip").string()));
  EXPECT_EQ(ReadFile(work / "Back" / "p.zip"), "new");
  EXPECT_FALSE(fs::exists(work / "Outbox" / "p.zip"));
  std::string expected = GetParam().line;
  // Swaps the six-character "{back}" placeholder for this run's real Back path, so the expected
  // line matches the temporary folder.
  expected.replace(expected.find("{back}"), 6, (work / "Back").string());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{expected});
}

INSTANTIATE_TEST_SUITE_P(Styles, MoveToBackTest,
                         ::testing::Values(BackCase{mail::BackLogStyle::Plain, "File p.zip moved to {back}"},
                                           BackCase{mail::BackLogStyle::NoBlankWithDelimiter,
                                                    "File p.zip moved to{back}/"}));

// No file is created, so the move fails. The log line must carry the full missing path and the
// error number.
TEST(MoveToBackFailureTest, AMissingFileIsReportedWithItsErrorNumber) {
  TempDir work;
  mail::TSMTPSender::Config config;
  config.workFolder = work.path();
  config.subjectKey = "AnyKey1234";
  LogLines log;
  mail::TSMTPSender sender(config, log.Callback());
  const std::string missing = (work / "gone.zip").string();
  EXPECT_FALSE(sender.MoveToBack(missing));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error: Moving " + missing + " file error #2"});
}

TEST(SubjectKeySettingTest, AnEmptyKeyMeansTheSiteSettingsKey) {
  TempDir dir;
  // The settings file holds the key in its SECRETS section, and JVR_SETTINGS points at that file.
  WriteFile(dir / "jvr.ini", "[SECRETS]\r\nSubjectKey=SiteKey456\r\n");
  ::setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);
  mail::TSMTPSender::Config config;
  config.workFolder = dir.path();
  // No subjectKey is set, and an empty log callback is passed.
  mail::TSMTPSender sender(config, {});
  const std::string subject = sender.MakeSignedSubject("YDExport", 5, 1);
  ::unsetenv("JVR_SETTINGS");
  EXPECT_TRUE(mail::SubjectSignatureValid(subject, "YDExport", "SiteKey456"));
}

TEST(SendResultTest, AWaitEndsWhenTheResultIsSetOrAStopIsRequested) {
  mail::SendResult result;
  std::stop_source stop;
  // Because a stop is already requested, Wait returns at once with no value instead of waiting out
  // the hour.
  stop.request_stop();
  EXPECT_FALSE(result.Wait(std::chrono::hours(1), stop.get_token()).has_value());

  // Wait below returns as soon as Set runs on this thread; the jthread joins when the test ends.
  std::jthread setter([&result] { result.Set({mail::SendOutcome::Refused, 550, "550 no"}); });
  const auto report = result.Wait(std::chrono::hours(1));
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->outcome, mail::SendOutcome::Refused);
  EXPECT_EQ(report->code, 550);
  EXPECT_EQ(report->text, "550 no");
  // Later Set calls are ignored, as the Peek check shows.
  result.Set({mail::SendOutcome::Sent, 250, {}});  // the first result stays
  EXPECT_EQ(result.Peek()->outcome, mail::SendOutcome::Refused);
}

}  // namespace
}  // namespace jvr::test
