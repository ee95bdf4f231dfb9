#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "tests/db/rights/RightsTestKit.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using jvr::test::WebLogin;
using webdb::test::FirstValue;

// A secret of either database: the value the test stores, and the one login that uses it (the
// schema's owner reads everything and is none of the callers).
struct Secret {
  const char* name;
  Side side;
  const char* reader;
  const char* value;
};

const Secret kSecrets[] = {
    {"SMTPPass", Side::Web, "jvr_web_exch", "53-WEB-SMTP-SECRET"},
    {"POP3Pass", Side::Web, "jvr_web_exch", "50-WEB-POP3-SECRET"},
    {"FB_SMTP_PASSWORD", Side::Web, "jvr_portal", "feedback-mail-secret"},
    {"PR_SMTP_PASSWORD", Side::Web, "jvr_portal", "recovery-mail-secret"},
    {"HTTP_PROXY_PSWD", Side::Web, "jvr_portal", "portal-proxy-secret"},
    {"SMTPPass", Side::YD, "jvr_yd_exch", "53-YD-SMTP-SECRET"},
    {"POP3Pass", Side::YD, "jvr_yd_exch", "50-YD-POP3-SECRET"},
};

// A way a login might read a parameter (`:n` its name): whether the secret's reader reads its value
// there; every other login gets a refusal or no value.
struct Route {
  const char* what;
  Side side;
  const char* sql;
  bool readerReads;
};

const Route kRoutes[] = {
    {"the parameter routine", Side::Web, "select jvr_utils__get_jvr_configs(:n)", true},
    {"the parameters' view", Side::Web, "select param_val from v_jvr_configs where param_name = :n", true},
    {"the parameters' table", Side::Web, "select param_val from jvr_exchange_params where param_name = :n", false},
    {"the events journal", Side::Web,
     "select string_agg(concat(param_value_before, '|', param_value_after), ',') from v_jvr_events_journal "
     "where param_name = :n",
     false},
    {"the events journal's period routine", Side::Web,
     "select string_agg(concat(param_value_before, '|', param_value_after), ',') "
     "from jvr_rows__v_jvr_events_journal__journal_date(localtimestamp - interval '1 day', "
     "localtimestamp + interval '1 day') where param_name = :n",
     false},
    {"the parameter routine", Side::YD, "select jvr_export_out_pack__get_jvr_param(:n)", true},
    {"the parameters' table", Side::YD, "select param_value from jvr_exchange_params where param_name = :n", true},
};

// What a login got: the SQLSTATE of a refusal, or the value ("" for NULL or no row).
struct Reached {
  std::string state;
  std::string value;
};

Reached Reach(db::Session& session, const std::string& sql, const db::Params& params) {
  session.StartTransaction();
  Reached reached;
  try {
    reached.value = FirstValue(session, sql, params);
  } catch (const db::DbError& e) {
    reached.state = e.sqlState();
  }
  session.Rollback();
  return reached;
}

// Every secret of both databases is read by the login that uses it alone: every other login, the
// administration logins that write it included, gets a refusal or no value on every way to it,
// and the journal of changes keeps no value of it for anyone.
class Secrets : public LoginReplay {
 protected:
  void SetUp() override {
    LoginReplay::SetUp();
    ydOwner_ = jvr::test::OpenTestSession(Side::YD);
    for (const Secret& s : kSecrets) {
      const db::Params p{{"n", std::string(s.name)}, {"v", std::string(s.value)}};
      if (s.side == Side::Web) {
        kept_.push_back(OwnerValue("select param_val from jvr_exchange_params where param_name = :n", p));
        OwnerExecute("select jvr_utils__set_jvr_configs(:n, :v)", p);
      } else {
        kept_.push_back(FirstValue(*ydOwner_, "select param_value from jvr_exchange_params where param_name = :n", p));
        (void)ydOwner_->Execute("select jvr_export_out_pack__set_jvr_param(:n, :v)", p);
      }
    }
  }

  void TearDown() override {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      const db::Params p{{"n", std::string(kSecrets[i].name)}, {"v", kept_[i]}};
      if (kSecrets[i].side == Side::Web) {
        OwnerExecute("update jvr_exchange_params set param_val = :v where param_name = :n", p);
      } else {
        (void)ydOwner_->Execute("update jvr_exchange_params set param_value = :v where param_name = :n", p);
      }
    }
    LoginReplay::TearDown();
  }

  std::unique_ptr<db::Session> ydOwner_;
  std::vector<std::string> kept_;
};

TEST_F(Secrets, OnlyTheLoginThatUsesASecretReadsIt) {
  std::vector<Caller> callers = WebCallers();
  for (Caller& c : YdCallers()) callers.push_back(std::move(c));
  for (const Caller& c : callers) {
    auto session = c.open();
    for (const Secret& s : kSecrets) {
      if (s.side != c.side) continue;
      const bool reader = c.name == s.reader;
      for (const Route& r : kRoutes) {
        if (r.side != s.side) continue;
        const Reached got = Reach(*session, r.sql, {{"n", std::string(s.name)}});
        const std::string where = c.name + " reading " + s.name + " through " + r.what;
        if (reader && r.readerReads) {
          EXPECT_EQ(got.state, "") << where;
          EXPECT_EQ(got.value, s.value) << where;
        } else {
          EXPECT_TRUE(got.state.empty() || got.state == "42501") << where << ": SQLSTATE " << got.state;
          EXPECT_EQ(got.value.find(s.value), std::string::npos) << where << ": " << got.value;
        }
      }
    }
  }
}

// The logins that write a secret learn whether one is set, never its value; the others are refused
// the question as they are the write (the regional login before a manager signs in too).
TEST_F(Secrets, TheWritersLearnWhetherASecretIsSet) {
  struct Case {
    const char* login;
    const char* name;
    const char* state;  // of the question, "" when answered
  };
  const Case cases[] = {
      {"jvr_user", "SMTPPass", ""},
      {"jvr_user", "FB_SMTP_PASSWORD", ""},
      {"jvr_operator", "POP3Pass", ""},
      {"jvr_operator", "FB_SMTP_PASSWORD", "42501"},
      {"wge_sfehxqn, manager A", "SMTPPass", ""},
      {"wge_sfehxqn, manager A", "PR_SMTP_PASSWORD", "42501"},
      {"wge_sfehxqn, no manager", "SMTPPass", "42501"},
      {"jvr_portal", "FB_SMTP_PASSWORD", "42501"},
      {"jvr_web_exch", "SMTPPass", "42501"},
      {"jvr_yd_user", "POP3Pass", ""},
      {"jvr_yd_exch", "SMTPPass", "42501"},
  };
  std::vector<Caller> callers = WebCallers();
  for (Caller& c : YdCallers()) callers.push_back(std::move(c));
  for (const Case& k : cases) {
    for (const Caller& c : callers) {
      if (c.name != k.login) continue;
      auto session = c.open();
      const std::string sql = c.side == Side::Web ? "select jvr_utils__config_is_set(:n)"
                                                  : "select jvr_export_out_pack__jvr_param_is_set(:n)";
      const Reached got = Reach(*session, sql, {{"n", std::string(k.name)}});
      EXPECT_EQ(got.state, k.state) << k.login << " asking for " << k.name;
      if (got.state.empty()) {
        EXPECT_EQ(got.value, "1") << k.login << " asking for " << k.name;
      }
    }
  }
  // An empty secret is no secret set.
  OwnerExecute("update jvr_exchange_params set param_val = '' where param_name = 'POP3Pass'");
  (void)ydOwner_->Execute("update jvr_exchange_params set param_value = null where param_name = 'SMTPPass'");
  EXPECT_EQ(FirstValue(*Open(WebLogin::Admin), "select jvr_utils__config_is_set('POP3Pass')"), "0");
  EXPECT_EQ(FirstValue(*dbrights::test::Open(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin)),
                       "select jvr_export_out_pack__jvr_param_is_set('SMTPPass')"),
            "0");
}

}  // namespace
}  // namespace jvr::dbrights::test
