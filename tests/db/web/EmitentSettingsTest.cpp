#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// The emitent settings, their order and the greatest limits, written as the administrator; the
// parameters a test sets are restored after it.
class EmitentWindowSettings : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    admin_ = Open(WebLogin::Admin);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        OwnerExecute("UPDATE jvr_exchange_params SET param_val = :v WHERE param_name = :n",
                     {{"n", name}, {"v", *value}});
      } else {
        OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = :n", {{"n", name}});
      }
    }
    WebAdminDb::TearDown();
  }

  // Sets a parameter as the owner (any value, as an older program may have left it); NULL removes it.
  void OwnerParam(const std::string& name, const std::optional<std::string>& value) {
    Save(name);
    OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = :n", {{"n", name}});
    if (value) {
      OwnerExecute("INSERT INTO jvr_exchange_params (param_name, param_val) VALUES (:n, :v)",
                   {{"n", name}, {"v", *value}});
    }
  }
  void Save(const std::string& name) {
    if (saved_.count(name)) return;
    const bool exists =
        OwnerValue("select count(*) from jvr_exchange_params where param_name = :n", {{"n", name}}) == "1";
    saved_[name] = exists ? std::optional<std::string>(OwnerValue(
                                "select param_val from jvr_exchange_params where param_name = :n", {{"n", name}}))
                          : std::nullopt;
  }

  std::unique_ptr<db::Session> admin_;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

struct LimitCase {
  const char* name;
  int service;  // 1 money (cost decimals), 2 fuel (amount decimals)
  std::optional<std::string> costDecimals;
  std::optional<std::string> amountDecimals;
  const char* value;
  const char* refusal;  // "" when stored
};

// A limit lies between 0 and 2 000 000 for money and 20 000 000 otherwise, with at most the decimal
// places of its count (money: COST_DECIMAL_COUNT, others: AMOUNT_DECIMAL_COUNT); a count that is
// missing or none of 0, 2, 3 counts 2.
TEST_F(EmitentWindowSettings, LimitsKeepToTheirGreatestValueAndTheirDecimalCount) {
  const LimitCase cases[] = {
      {"money at its greatest", 1, "2", "2", "2000000", ""},
      {"money above it", 1, "2", "2", "2000000.01",
       "SQLSTATE 22003: The day limit 2000000.01 lies outside 0 to 2000000"},
      {"fuel at its greatest", 2, "2", "2", "20000000", ""},
      {"fuel above it", 2, "2", "2", "20000001", "SQLSTATE 22003: The day limit 20000001 lies outside 0 to 20000000"},
      {"below zero", 2, "2", "2", "-1", "SQLSTATE 22003: The day limit -1 lies outside 0 to 20000000"},
      {"money without decimals", 1, "0", "3", "10.5",
       "SQLSTATE 22003: The day limit 10.5 has more than 0 decimal places"},
      {"fuel with three", 2, "0", "3", "10.125", ""},
      {"count missing reads 2", 2, "0", std::nullopt, "10.25", ""},
      {"count missing refuses 3 places", 2, "0", std::nullopt, "10.125",
       "SQLSTATE 22003: The day limit 10.125 has more than 2 decimal places"},
      {"odd count reads 2", 1, "1", "0", "7.125", "SQLSTATE 22003: The day limit 7.125 has more than 2 decimal places"},
      {"garbage count reads 2", 1, "x", "0", "7.12", ""},
  };
  for (const auto& c : cases) {
    OwnerParam("COST_DECIMAL_COUNT", c.costDecimals);
    OwnerParam("AMOUNT_DECIMAL_COUNT", c.amountDecimals);
    const std::string service = std::to_string(ServiceId(kEmitentA, c.service));
    for (const std::string& call :
         {"select jvr_utils__upd_emitent_max_limit(" + service + ", " + c.value + ", 0, 0)",
          "select jvr_utils__upd_client_max_limit(980001, " + service + ", " + c.value + ", 0, 0)"}) {
      std::string message;
      const std::string state = FailureState(*admin_, call, &message);
      EXPECT_EQ(state.empty() ? "" : message, c.refusal) << c.name << ": " << call;
    }
  }
}

// A client's own value of a period hides the emitent's; the others still show the emitent's with
// their default mark; loading the defaults drops the client's own values.
TEST_F(EmitentWindowSettings, AClientsOwnLimitsHideTheEmitentsUntilTheDefaultsAreLoaded) {
  const int fuel = ServiceId(kEmitentA, 2);
  (void)admin_->Execute("select jvr_utils__upd_emitent_max_limit(:s, 100, 500, 2000)", {{"s", std::int64_t{fuel}}});
  const std::string row =
      "select concat_ws('/', max_day_limit, max_week_limit, max_month_limit, is_day_def_val, is_week_def_val, "
      "is_month_def_val) from v_jvr_max_limits_client where client_web_id = 980001 and service_id_web = :s";
  EXPECT_EQ(FirstValue(*admin_, row, {{"s", std::int64_t{fuel}}}), "100/500/2000/1/1/1");
  (void)admin_->Execute("select jvr_utils__upd_client_max_limit(980001, :s, 150.5, null, 0)",
                        {{"s", std::int64_t{fuel}}});
  EXPECT_EQ(FirstValue(*admin_, row, {{"s", std::int64_t{fuel}}}), "150.5/500/0/0/1/0");
  (void)admin_->Execute("select jvr_utils__load_max_limits_defaults(980001)");
  EXPECT_EQ(FirstValue(*admin_, row, {{"s", std::int64_t{fuel}}}), "100/500/2000/1/1/1");
  std::string message;
  EXPECT_EQ(FailureState(*admin_,
                         "select jvr_utils__upd_client_max_limit(980001, " + std::to_string(ServiceId(kEmitentB, 1)) +
                             ", 1, 1, 1)",
                         &message),
            "22023");
  EXPECT_EQ(message, "SQLSTATE 22023: service " + std::to_string(ServiceId(kEmitentB, 1)) +
                         " is not one of the emitent of client 980001");
}

// The order routines name an owner emitent by its numbers; a position below 1 (unload) or below
// 0 (download) is refused, and so is an emitent that is no owner.
TEST_F(EmitentWindowSettings, TheOrderRoutinesStoreThePositionsOfOwnerEmitents) {
  (void)admin_->Execute("select jvr_utils__set_order_update(9801, 0, 3)");
  (void)admin_->Execute("select jvr_utils__set_order_download(9801, 0, 2)");
  EXPECT_EQ(FirstValue(*admin_,
                       "select order_unload || '/' || order_download from v_jvr_emitent_order "
                       "where emitent_id_web = 9801"),
            "3/2");
  (void)admin_->Execute("select jvr_utils__set_order_download(9801, 0, 0)");
  EXPECT_EQ(OwnerValue("select download_order from jvr_emitent where emitent_id_web = 9801"), "0");
  struct Refusal {
    const char* call;
    const char* message;
  };
  const Refusal refusals[] = {
      {"select jvr_utils__set_order_update(9801, 0, 0)", "SQLSTATE 22023: the unload order must be 1 or more, not 0"},
      {"select jvr_utils__set_order_download(9801, 0, -1)",
       "SQLSTATE 22023: the download order must be 0 or more, not -1"},
      {"select jvr_utils__set_order_update(9801, 5, 1)", "ORA-01403: owner emitent 9801/5 does not exist"},
  };
  for (const auto& r : refusals) {
    std::string message;
    EXPECT_NE(FailureState(*admin_, r.call, &message), "") << r.call;
    EXPECT_EQ(message, r.message) << r.call;
  }
}

// The invoice prefix becomes part of a file name: the nine characters a file name refuses are
// refused; the VAT lies between 0 and 100.
TEST_F(EmitentWindowSettings, BillingRefusesPrefixesAFileNameRefusesAndVatOutsideAHundred) {
  // Prefixes come with "\u" escapes: a backslash written as its escape is refused as well.
  for (const char* bad : {"A\"B", "A*B", "A/B", "A:B", "A<B", "A>B", "A?B", "A\\B", "A|B", "A\\u005CB", "A\\u005cB",
                          "A\\u20B", "\\u20ACA\\"}) {
    std::string message;
    EXPECT_EQ(
        FailureState(*admin_, std::string("select jvr_utils__set_billing_param(9801, 1, $$") + bad + "$$, 'Fuel', 20)",
                     &message),
        "22023")
        << bad;
    EXPECT_EQ(message, std::string("SQLSTATE 22023: the invoice prefix \"") + bad +
                           "\" holds a character of \" * / : < > ? \\ |");
  }
  // The escape of a sign outside Windows-1251 is no backslash of the prefix.
  (void)admin_->Execute("select jvr_utils__set_billing_param(9801, 1, '\\u2116-1', 'Fuel', null)");
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('/', billing_prefix, coalesce(billing_vat::text, 'none')) "
                       "from jvr_utils__get_selected_emitent(1, null) where emitent_id_web = 9801"),
            "\\u2116-1/none");
  (void)admin_->Execute("select jvr_utils__set_billing_param(9801, 1, 'INV-2026', 'Fuel \\u20AC', 20.5)");
  EXPECT_EQ(FirstValue(*admin_,
                       "select concat_ws('/', use_billing, billing_prefix, billing_service_name, billing_vat) "
                       "from jvr_utils__get_selected_emitent(1, null) where emitent_id_web = 9801"),
            "1/INV-2026/Fuel \\u20AC/20.5");
  std::string message;
  EXPECT_EQ(FailureState(*admin_, "select jvr_utils__set_billing_param(9801, 1, 'INV', 'Fuel', 150)", &message),
            "22023");
  EXPECT_EQ(message, "SQLSTATE 22023: the VAT must lie between 0 and 100, not 150");
}

struct ParamKindCase {
  const char* name;
  const char* value;
  const char* refusal;  // "" when stored
};

// The portal's numbers keep their form: flags 0 or 1, whole numbers within their bounds, decimal
// counts of their list; texts and empty ports pass. A missing parameter reads NULL.
TEST_F(EmitentWindowSettings, PortalParametersOfANumberKindRefuseGarbageAndValuesOutOfBounds) {
  const ParamKindCase cases[] = {
      {"PR_PASSWORD_LENGTH", "8", ""},
      {"PR_PASSWORD_LENGTH", "3", "The parameter \"PR_PASSWORD_LENGTH\" takes a whole number from 4 to 10, not \"3\""},
      {"PR_PASSWORD_LENGTH", "11",
       "The parameter \"PR_PASSWORD_LENGTH\" takes a whole number from 4 to 10, not \"11\""},
      {"PR_PASSWORD_LENGTH", "eight",
       "The parameter \"PR_PASSWORD_LENGTH\" takes a whole number from 4 to 10, not "
       "\"eight\""},
      {"PR_PASSWORD_LENGTH", "", "The parameter \"PR_PASSWORD_LENGTH\" takes a whole number from 4 to 10, not \"\""},
      {"AMOUNT_DECIMAL_COUNT", "3", ""},
      {"AMOUNT_DECIMAL_COUNT", "1", "The parameter \"AMOUNT_DECIMAL_COUNT\" takes one of 0, 2, 3, not \"1\""},
      {"AMOUNT_DECIMAL_COUNT", "", "The parameter \"AMOUNT_DECIMAL_COUNT\" takes one of 0, 2, 3, not \"\""},
      {"CURR_DECIMAL_COUNT", "4", ""},
      {"TYPE_BLOCK_DESCRIBE", "-1", ""},
      {"TYPE_BLOCK_DESCRIBE", "2",
       "The parameter \"TYPE_BLOCK_DESCRIBE\" takes a whole number from -1 to 1, not \"2\""},
      {"PSW_MIN_LENGTH", "31", "The parameter \"PSW_MIN_LENGTH\" takes a whole number from 5 to 30, not \"31\""},
      {"BLOCK_WARNING_DAYS", "180", ""},
      {"HIDE_TIME", "2", "The parameter \"HIDE_TIME\" takes one of 0, 1, not \"2\""},
      {"FB_SMTP_PORT", "", ""},
      {"FB_SMTP_PORT", "70000", "The parameter \"FB_SMTP_PORT\" takes a whole number from 0 to 65535, not \"70000\""},
      {"EMT_NAME", "Any text, 2", ""},
  };
  for (const auto& c : cases) {
    Save(c.name);
    std::string message;
    // Literal values: an empty text would bind as NULL.
    const std::string state = FailureState(
        *admin_, std::string("select jvr_utils__set_jvr_configs('") + c.name + "', '" + c.value + "')", &message);
    EXPECT_EQ(state.empty() ? "" : message, c.refusal[0] ? std::string("SQLSTATE 22023: ") + c.refusal : "")
        << c.name << " = " << c.value;
  }
  OwnerParam("PR_PASSWORD_LENGTH", std::nullopt);
  EXPECT_EQ(FirstValue(*admin_, "select coalesce(jvr_utils__get_jvr_configs('PR_PASSWORD_LENGTH'), 'NULL')"), "NULL");
}

// Received packages are imported by priority group (1 first), those of emitents without a priority
// (0) last, each emitent's by creation time. The test works on an empty queue; the rows there are
// put back after it.
TEST_F(EmitentWindowSettings, ReceivedPackagesOfEmitentsWithoutPriorityComeLast) {
  OwnerExecute(R"(
CREATE TEMPORARY TABLE saved_queue AS SELECT * FROM jvr_import_order_list;
DELETE FROM jvr_import_order_list;
INSERT INTO jvr_import_order_list (full_file_name, emitent_num, filial_num, file_date) VALUES
  ('/test/a-late', 9801, 0, '2026-01-02 00:00:00'), ('/test/a-early', 9801, 0, '2026-01-01 12:00:00'),
  ('/test/b', 9802, 0, '2026-01-01 00:00:00');)");
  const auto first = [this] { return OwnerValue("select jvr_exp_utils__get_first_file_from_order_list()"); };
  const char* const steps[][3] = {
      // order of A, order of B, first file
      {"0", "0", "/test/b"},
      {"1", "0", "/test/a-early"},
      {"2", "1", "/test/b"},
  };
  for (const auto& step : steps) {
    (void)admin_->Execute(std::string("select jvr_utils__set_order_download(9801, 0, ") + step[0] + ")");
    (void)admin_->Execute(std::string("select jvr_utils__set_order_download(9802, 0, ") + step[1] + ")");
    EXPECT_EQ(first(), step[2]) << "A " << step[0] << ", B " << step[1];
  }
  OwnerExecute(R"(
DELETE FROM jvr_import_order_list;
INSERT INTO jvr_import_order_list SELECT * FROM saved_queue;
DROP TABLE saved_queue;)");
}

}  // namespace
}  // namespace jvr::webdb::test
