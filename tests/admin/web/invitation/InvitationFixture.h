#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/web/invitation/InvitationWindows.h"
#include "admin/web/invitation/TfmMailEdit.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/testutils/MailServers.h"
#include "tests/testutils/ScopedSettingsFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {

// An emitent of the web test database with the clients and logins one test makes, a fresh
// JVRAdmin.ini in a folder of its own, site settings that trust the loopback mail servers, and the
// invitation window over them as the administration login sees it.
class InvitationFixture {
 public:
  InvitationFixture();
  ~InvitationFixture();

  // A client of the emitent (petrol id counts from 1); its web id.
  int AddClient(const std::string& name, const std::string& email);
  // A login whose stored password the database can rebuild (client id and login), or not.
  int AddLogin(int clientId, const std::string& login, bool knownPassword = true, bool temporary = false);
  void AddDescribe(int clientId, const std::string& dateEnd);
  // ADV_PASS_SECUR for this test.
  void SetAdvancedSecurity(bool on);

  // The window over the clients (every one added, in order), made and set to the loopback
  // Postfix (implicit TLS, with its login).
  std::unique_ptr<TfmMailEdit> MakeWindow();
  [[nodiscard]] std::vector<InvitationClient> Clients() const { return clients_; }
  // Runs the window's events until its letters are answered; false when they are not after a
  // minute.
  static bool WaitForRun(TfmMailEdit& form);

  [[nodiscard]] std::string Value(const std::string& sql, const db::Params& params = {});
  // The stored password digest of a login.
  [[nodiscard]] std::string Digest(int loginId);
  [[nodiscard]] std::vector<int> Results(int clientId);

  [[nodiscard]] const std::filesystem::path& folder() const { return dir_.path(); }
  [[nodiscard]] text::IniFile& ini() { return *ini_; }
  [[nodiscard]] db::Session& admin() { return *admin_; }
  [[nodiscard]] const jvr::test::MailServers& mail() const { return mail_; }

  // A session of the login; the regional administrators' one proven for the emitent's manager.
  [[nodiscard]] static std::unique_ptr<db::Session> Open(WebLogin login);

  static constexpr int kEmitent = 9811;
  static constexpr int kManager = 9811;
  static constexpr const char* kManagerPassword = "Invite-pass1";

 private:
  void Remove();

  const jvr::test::MailServers& mail_;
  jvr::test::MailboxLock mailbox_;
  jvr::test::TempDir dir_{"jvr-invitation"};
  std::unique_ptr<jvr::test::ScopedSettingsFile> settings_;
  std::unique_ptr<db::Session> owner_;
  std::unique_ptr<db::Session> admin_;
  std::unique_ptr<text::IniFile> ini_;
  std::vector<InvitationClient> clients_;
  std::optional<std::string> savedSecurity_;
};

}  // namespace jvr::webadmin::test
