/*
 * Feeds a scripted mail dialogue through one TraceFilter in order and checks the trace text for
 * each line. Sent lines come back with a "> " prefix and received lines with "< ". Login commands
 * and the server prompts that answer them come back empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/common/mail/ProtocolTrace.h"

namespace jvr::test {
namespace {

// One turn of the dialogue: its direction, the raw line, and the trace text expected for it.
struct Step {
  bool sent;
  std::string line;
  std::string written;  // empty: left out
};

TEST(TraceFilterTest, LeavesLoginsOutOfTheJournal) {
  // The filter keeps state from step to step. After AUTH LOGIN, both the 334 prompts and the
  // credential lines are left out until the 235 reply, which is written again. Commands match
  // regardless of case ("auth plain"), but only as a whole word, so AUTHOR is still written.
  const std::vector<Step> dialogue = {
      {false, "220 localhost ESMTP", "< 220 localhost ESMTP"},
      {true, "EHLO client", "> EHLO client"},
      {false, "250-AUTH PLAIN LOGIN", "< 250-AUTH PLAIN LOGIN"},
      {true, "AUTH LOGIN", ""},
      {false, "334 VXNlcm5hbWU6", ""},
      {true, "dXNlcg==", ""},
      {false, "334 UGFzc3dvcmQ6", ""},
      {true, "c2VjcmV0", ""},
      {false, "235 2.7.0 Authentication successful", "< 235 2.7.0 Authentication successful"},
      {true, "auth plain AHVzZXIAc2VjcmV0", ""},
      {false, "535 5.7.8 Error: authentication failed", "< 535 5.7.8 Error: authentication failed"},
      {true, "MAIL FROM:<a@b>", "> MAIL FROM:<a@b>"},
      {true, "USER someone", ""},
      {true, "PASS secret", ""},
      {true, "APOP someone 0123", ""},
      {true, "AUTHOR x", "> AUTHOR x"},
      {true, "QUIT", "> QUIT"},
  };
  mail::TraceFilter filter;
  for (const Step& step : dialogue) {
    const std::string written = step.sent ? filter.Sent(step.line) : filter.Received(step.line);
    EXPECT_EQ(written, step.written) << step.line;
  }
}

}  // namespace
}  // namespace jvr::test
