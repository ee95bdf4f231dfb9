#include <gtest/gtest.h>

#include "admin/web/portal/PortalSettings.h"

namespace jvr::webadmin::test {
namespace {

struct ShownCase {
  const char* key;
  const char* stored;
  const char* shown;
};

// What the window shows for a stored text of each kind: a missing or unreadable value shows the
// default, a value beyond the bounds of a number shows the default (the nearest bound for the
// minimal password length); what is shown is what OK stores.
TEST(PortalValues, EachKindShowsItsDefaultForMissingGarbageAndOutOfBoundsValues) {
  const ShownCase cases[] = {
      // The temporary password's length: 4 to 10, else 8.
      {"PR_PASSWORD_LENGTH", "", "8"},
      {"PR_PASSWORD_LENGTH", "abc", "8"},
      {"PR_PASSWORD_LENGTH", "7.5", "8"},
      {"PR_PASSWORD_LENGTH", "3", "8"},
      {"PR_PASSWORD_LENGTH", "11", "8"},
      {"PR_PASSWORD_LENGTH", "4", "4"},
      {"PR_PASSWORD_LENGTH", " 10 ", "10"},
      // Decimal counts: one of their list, else "2".
      {"AMOUNT_DECIMAL_COUNT", "", "2"},
      {"AMOUNT_DECIMAL_COUNT", "1", "2"},
      {"AMOUNT_DECIMAL_COUNT", "two", "2"},
      {"AMOUNT_DECIMAL_COUNT", "0", "0"},
      {"COST_DECIMAL_COUNT", "4", "2"},
      {"COST_DECIMAL_COUNT", "3", "3"},
      {"CURR_DECIMAL_COUNT", "4", "4"},
      {"CURR_DECIMAL_COUNT", "5", "2"},
      // Client blocking: -1 off when missing or unknown.
      {"TYPE_BLOCK_DESCRIBE", "", "-1"},
      {"TYPE_BLOCK_DESCRIBE", "2", "-1"},
      {"TYPE_BLOCK_DESCRIBE", "0", "0"},
      {"CAN_SEND_YD_IMM", "2", "2"},
      {"CAN_SEND_YD_IMM", "3", "0"},
      {"REPORT_ORDER_BY", "0", "1"},
      {"DR_ORDER_BY", "3", "3"},
      {"BLOCK_WARNING_DAYS", "", "30"},
      {"BLOCK_WARNING_DAYS", "181", "30"},
      {"BLOCK_WARNING_DAYS", "180", "180"},
      {"PSW_ATTEMPTS_COUNT", "x", "5"},
      {"PSW_ATTEMPTS_COUNT", "1001", "5"},
      {"LOGIN_BLOCK_TO_HMS", "9", "0"},
      {"USE_EMITENT_PATH", "", "1"},
      {"USE_EMITENT_PATH", "0", "0"},
      // The minimal password length: the nearest bound.
      {"PSW_MIN_LENGTH", "", "5"},
      {"PSW_MIN_LENGTH", "garbage", "5"},
      {"PSW_MIN_LENGTH", "3", "5"},
      {"PSW_MIN_LENGTH", "31", "30"},
      {"PSW_MIN_LENGTH", "12", "12"},
      // Flags: on only for 1.
      {"HIDE_TIME", "", "0"},
      {"HIDE_TIME", "1", "1"},
      {"HIDE_TIME", "2", "0"},
      {"HIDE_TIME", "yes", "0"},
      // Ports: up to five digits within 0..65535, else empty.
      {"FB_SMTP_PORT", "", ""},
      {"FB_SMTP_PORT", "25", "25"},
      {"PR_SMTP_PORT", "70000", ""},
      {"PR_SMTP_PORT", "x25", ""},
      // Texts and passwords are decoded as the database layer wrote them.
      {"EMT_NAME", "Caf\\u00E9 \\u20AC", "Café €"},
      {"FB_SMTP_PASSWORD", "p\\u00E9ss", "péss"},
  };
  for (const ShownCase& c : cases) {
    EXPECT_EQ(PortalShownValue(PortalParam(c.key), c.stored), c.shown) << c.key << " \"" << c.stored << '"';
  }
}

TEST(PortalValues, NumbersAreWrittenWithoutBlanksAndTextsAsShown) {
  EXPECT_EQ(PortalStoredValue(PortalParam("PSW_MIN_LENGTH"), " 7 "), "7");
  EXPECT_EQ(PortalStoredValue(PortalParam("APP_TITLE"), " Café "), " Café ");
  EXPECT_EQ(PortalStoredValue(PortalParam("PR_SMTP_PASSWORD"), " pé "), " pé ");
}

}  // namespace
}  // namespace jvr::webadmin::test
