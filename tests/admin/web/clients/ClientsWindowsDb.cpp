/*
 * Prepares what the client window tests share: the web database's data plus two more clients of
 * emitent A (A2, a TQN client with an e-mail, and A3, of another petrol type and without one), an
 * administrator session, and seven portal parameters switched on. SetParam records a parameter's
 * value as it was before the test the first time the test sets it, and TearDown writes that value
 * back, or deletes the row if there was none, before removing the two clients. Params and
 * Passwords wrap a session into the data module's callbacks, Clients builds the main window's
 * client list, and Client reads one client's columns for the assertions.
 */
#include "tests/admin/web/clients/ClientsWindowsDb.h"

#include "admin/web/WebAdminTexts.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin::test {

void ClientsWindowsDb::SetUp() {
  WebAdminDb::SetUp();
  // What a run that was stopped half-way may have left.
  OwnerExecute("DELETE FROM jvr_web_client WHERE client_web_id IN (980011, 980012)");
  // A2 has client_petrol_type 1, is_tqn 1 and an e-mail; A3 has type 2, is_tqn 0 and a NULL
  // e-mail, which the group edit tests rely on for filtering and for the e-mail flag.
  OwnerExecute(
      "INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, is_tqn, "
      "client_name, email) VALUES (980011, 9801, 2, 1, 1, 'Client A2 (TQN)', 'a2@test.invalid'), "
      "(980012, 9801, 3, 2, 0, 'Client A3', NULL)");
  // admin_ stays open until TearDown; tests reach the database as the administrator through it.
  admin_ = Open(WebLogin::Admin);
  // Each parameter goes through SetParam so that its value from before the test is saved and
  // restored.
  for (const char* name : {"CAN_DR_ON_WEB", "CAN_DD_ON_WEB", "CAN_OIL_ON_WEB", "CAN_CH_ONL_PARAMS", "CAN_CHANGE_HOLDER",
                           "CAN_LOST_CARD", "ADV_PASS_SECUR"}) {
    SetParam(name, "1");
  }
}

void ClientsWindowsDb::TearDown() {
  admin_.reset();
  // A nullopt entry marks a parameter that had no row before the test, so its row is deleted
  // rather than given back a value.
  for (const auto& [name, value] : saved_) {
    if (value) {
      OwnerExecute("UPDATE jvr_exchange_params SET param_val = :v WHERE param_name = :n",
                   db::Params{{"n", name}, {"v", *value}});
    } else {
      OwnerExecute("DELETE FROM jvr_exchange_params WHERE param_name = :n", db::Params{{"n", name}});
    }
  }
  OwnerExecute("DELETE FROM jvr_web_client WHERE client_web_id IN (980011, 980012)");
  WebAdminDb::TearDown();
}

void ClientsWindowsDb::SetParam(const std::string& name, const std::string& value) {
  // Only the first SetParam of a name in a test records the original: SetUp sets ADV_PASS_SECUR to
  // "1", a test may set it to "0", and TearDown still restores the value from before SetUp.
  if (!saved_.count(name)) {
    // A count of "1" means the row exists; coalesce turns a NULL value into an empty string, so
    // what is saved is always a string.
    const bool present =
        OwnerValue("SELECT count(*) FROM jvr_exchange_params WHERE param_name = :n", db::Params{{"n", name}}) == "1";
    saved_[name] = present ? std::optional<std::string>(OwnerValue(
                                 "SELECT coalesce(param_val, '') FROM jvr_exchange_params WHERE param_name = :n",
                                 db::Params{{"n", name}}))
                           : std::nullopt;
  }
  // Inserts the row or, when param_name already exists, overwrites its value in place.
  OwnerExecute(
      "INSERT INTO jvr_exchange_params (param_name, param_val) VALUES (:n, :v) "
      "ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val",
      db::Params{{"n", name}, {"v", value}});
}

admincommon::SideParams ClientsWindowsDb::Params(db::Session& session) {
  admincommon::SideParams params;
  // Both lambdas hold `session` by reference, so the returned SideParams must not outlive it; the
  // name is cut to its first 20 characters before the lookup.
  params.get = [&session](const std::string& name) {
    return webdb::test::FirstValue(session, "SELECT param_val FROM v_jvr_configs WHERE param_name = :n",
                                   db::Params{{"n", name.substr(0, 20)}});
  };
  params.set = [&session](const std::string& name, const std::string& value) {
    db::CallInUnitOfWork(session, "JVR_UTILS.SET_JVR_CONFIGS",
                         db::Params{{"P_PARAM_NAME", name}, {"P_PARAM_VAL", value}});
  };
  return params;
}

LoginPasswords ClientsWindowsDb::Passwords(db::Session& session) {
  LoginPasswords passwords;
  // The procedure's "0" means the password passes and gives an empty message; any other result N
  // becomes "rule N", the text the dialogs show in their "(rule 1)" and "(rule 2)" questions.
  passwords.check = [&session](const std::string& password) {
    const std::string result =
        session.Call("JVR_UTILS.CHECK_PASSWORD_SECURITY", db::Params{{"P_PASSWORD", password}}).Result().AsString();
    return result == "0" ? std::string() : "rule " + result;
  };
  // The temporary flag is sent as the integer 1 or 0.
  passwords.update = [&session](std::int64_t id, const std::string& password, bool temporary) {
    db::CallInUnitOfWork(
        session, "JVR_UTILS.UPDATE_PASS_LOGIN",
        db::Params{
            {"P_JVR_ID", id}, {"P_JVR_PASSWORD", password}, {"P_IS_TEMP_PASSWORD", std::int64_t{temporary ? 1 : 0}}});
  };
  return passwords;
}

std::unique_ptr<data::DataSet> ClientsWindowsDb::Clients(db::Session& session, int current, int emitent) {
  auto clients = std::make_unique<data::DataSet>();
  clients->SetSession(&session);
  // isvisible starts at 0 on every row and serves as the list's check box column; a client state
  // from 1 to 5 picks its text, any other value takes :s0.
  clients->SetSql(
      "select 0 as isvisible, c.*, case c.wbc_client_state when 1 then :s1 when 2 then :s2 when 3 then :s3 "
      "when 4 then :s4 when 5 then :s5 else :s0 end as state "
      "from v_jvr_web_clients c where c.wbc_emitent_id = :e order by c.wbc_id");
  // The array order must match s0 to s5: s0 is the unknown state's text, s1 to s5 follow the
  // states 1 to 5.
  const std::string* texts[] = {&rstrUnknown, &rstrCreated, &rstrInvited, &rstrNotSubsc, &rstrSubscribe, &rstrBlocked};
  for (int i = 0; i < 6; ++i) clients->SetParam("s" + QString::number(i), *texts[i]);
  clients->SetParam("e", std::int64_t{emitent});
  clients->SetKeyFields("WBC_ID");
  clients->AddDecodedField("WBC_NAME");
  clients->Open();
  (void)clients->Locate("WBC_ID", {current});
  return clients;
}

std::string ClientsWindowsDb::Client(int id, const std::string& columns) {
  return webdb::test::FirstValue(
      *admin_, "select concat_ws('|', " + columns + ") from v_jvr_web_clients where wbc_id = " + std::to_string(id));
}

}  // namespace jvr::webadmin::test
