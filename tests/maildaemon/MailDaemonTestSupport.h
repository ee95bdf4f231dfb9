#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Session.h"
#include "tests/testutils/ReceivedLetters.h"

namespace jvr::test {

// A session on the private web database.
[[nodiscard]] std::unique_ptr<db::Session> WebSession();

// Clients and logins of the web database for one test: made with client_petrol_id from 990001 on
// (an emitent of their own, numbers 9900 and 99), removed again with everything the daemon recorded for them. Every
// letter asked for before is dropped, so the daemon sees only these.
class LoginFixture {
 public:
  LoginFixture();
  ~LoginFixture();

  // A client with this e-mail field; its web id.
  int AddClient(const std::string& name, const std::string& email, int petrolType = 1);
  // A login with a default password (client id + login when `clientIdPassword`, else the login)
  // or, with `unknown`, a password the database cannot rebuild; its id.
  int AddLogin(int clientId, const std::string& login, bool unknownPassword = false, bool clientIdPassword = true);
  void AddDescribe(int clientId, const std::string& dateEnd);
  // Asks for the client's letters.
  void Request(int clientId);
  void SetConfig(const std::string& name, const std::string& value);

  // mail_status of the client's letter rows by login key (0: none).
  [[nodiscard]] std::map<int, int> MailStatus(int clientId);
  // (result_code) of every recorded result of the client, in order.
  [[nodiscard]] std::vector<int> Results(int clientId);
  [[nodiscard]] std::optional<std::string> PasswordDigest(int loginId);

  [[nodiscard]] db::Session& session() { return *session_; }

 private:
  std::unique_ptr<db::Session> session_;
  std::vector<std::string> configs_;
  void Clean();
};

// A login of the test's own with the rights of the web database's owner, which a test can shut out
// for a while: Cut ends its sessions and refuses new ones (the database is away for it), Restore
// lets it in again. Nothing else of the cluster is touched.
class OutageLogin {
 public:
  static constexpr const char* kName = "jvr_test_md_outage";
  static constexpr const char* kPassword = "Outage-test-1";

  OutageLogin();
  ~OutageLogin();
  OutageLogin(const OutageLogin&) = delete;
  OutageLogin& operator=(const OutageLogin&) = delete;

  // Returns once none of the login's sessions but the test's own remains.
  void Cut();
  void Restore();

 private:
  std::unique_ptr<db::Session> owner_;  // the superuser: roles are not the schema owner's to make
  std::unique_ptr<db::Session> own_;    // the login's session that ends the others
};

}  // namespace jvr::test
