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

}  // namespace jvr::test
