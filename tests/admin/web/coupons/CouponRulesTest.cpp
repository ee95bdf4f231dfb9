/*
 * Checks the pure rules behind the coupon archive window: which step a click leads to, whether
 * closing must ask, and how a database refusal becomes the text and type of the dialog shown.
 */
#include <gtest/gtest.h>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "admin/web/coupons/CouponRules.h"
#include "platform/db/DbError.h"

namespace jvr::webadmin::test {
namespace {

using namespace std::chrono;

// Other programs first, then the date (today allowed), then the unfinished session.
TEST(CouponRules, SessionsThenTheDateThenAnUnfinishedSessionDecide) {
  // A fixed today keeps every case independent of the clock.
  const sys_days today = 2026y / December / 14;
  struct Case {
    const char* name;
    bool sessions;
    sys_days chosen;
    std::optional<std::int64_t> unfinished;
    ArchiveStep step;
  };
  // The rows fix the precedence: connected sessions win over everything, a future date wins over
  // an unfinished session, and only with neither does an unfinished id give AskContinue.
  const Case cases[] = {
      {"other programs connected", true, today, std::nullopt, ArchiveStep::RefuseSessions},
      {"other programs and a future date", true, today + days{1}, 7, ArchiveStep::RefuseSessions},
      {"tomorrow", false, today + days{1}, std::nullopt, ArchiveStep::RefuseDate},
      {"tomorrow with an unfinished session", false, today + days{1}, 7, ArchiveStep::RefuseDate},
      {"today", false, today, std::nullopt, ArchiveStep::StartNew},
      {"a past day", false, 2020y / January / 2, std::nullopt, ArchiveStep::StartNew},
      {"an unfinished session", false, today, 7, ArchiveStep::AskContinue},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideArchive(c.sessions, c.chosen, today, c.unfinished), c.step) << c.name;
}

TEST(CouponRules, ClosingAsksOnlyWhileASessionIsUnfinished) {
  EXPECT_FALSE(AskBeforeClose(std::nullopt));
  // Any session id, not just a particular one, makes closing ask.
  EXPECT_TRUE(AskBeforeClose(std::int64_t{3}));
}

// The refusals of the database are told apart: other sessions as the warning the window gives
// itself, an unfinished session and a run holding the archive as archiving errors, anything else
// as the database said it.
TEST(CouponRules, EachRefusalOfTheDatabaseIsShownForWhatItIs) {
  struct Case {
    db::DbError error;
    std::string text;
    int kind;
  };
  // The prefix comes from the error code: a nonzero code is zero-padded after ORA-, so 54 gives
  // ORA-00054. A zero code falls back to the SQLSTATE, as in "SQLSTATE 55000".
  const Case cases[] = {
      {db::DbError(0, "55006", "Coupons are not archived while 1 other session(s) are connected", false, false),
       "Обнаружены активные соединения с БД Системы (JVR).\nЗакройте все соединения с БД Системы и повторите.",
       comunits::mtWarning},
      {db::DbError(0, "55000", "The archive session 5 is unfinished: continue it first", false, false),
       "Ошибка при архивировании:\nSQLSTATE 55000: The archive session 5 is unfinished: continue it first",
       comunits::mtError},
      {db::DbError(54, "55P03", "Coupons are being archived by another session", true, false),
       "Ошибка при архивировании:\nORA-00054: Coupons are being archived by another session", comunits::mtError},
      {db::DbError(1013, "57014", "canceling statement due to user request", false, false),
       "ORA-01013: canceling statement due to user request", comunits::mtError},
  };
  for (const Case& c : cases) {
    // "JVR" is the schema name placed inside the parentheses of the warning text.
    const ArchiveFailure failure = DescribeArchiveFailure(c.error, "JVR");
    EXPECT_EQ(failure.text, c.text) << c.error.sqlState();
    EXPECT_EQ(failure.dlgType, c.kind) << c.error.sqlState();
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
