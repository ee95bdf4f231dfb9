#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "admin/web/invitation/InvitationWindows.h"

namespace jvr::webadmin {

// What the window keeps of a client of its entries.
struct TClientInfoObj {
  std::string name;
  std::string email;
  std::string petrolId;
};

// One entry: the client's web id as text and its information.
struct InvitationEntry {
  std::string key;
  TClientInfoObj info;
};

[[nodiscard]] std::vector<InvitationEntry> CopyEntries(const std::vector<InvitationClient>& clients);

// The client web id of an entry's key; nothing when the key is no whole number.
[[nodiscard]] std::optional<int> ClientIdOf(const std::string& key);

// One web login of a client of the entries.
struct InvitationLogin {
  int wbl_id = 0;
  std::string lgn;
  std::string pwd;       // the password to tell
  int flg = 0;           // 0: the stored password is an initial one and pwd is it; 1: it was changed
  std::string bdd;       // end of the client's subscription as text, or the blocked text
  std::string cln;       // client name as the database holds it
  std::string cln_ansi;  // the same, decoded
  int wbc_id = 0;
  int pwd_res = 0;              // 1: pwd was set in this window (typed or generated) and must be stored
  int is_temp = 0;              // the login is marked for a temporary password
  bool generatedInRun = false;  // pwd was generated during the current sending run
};

// The four templates of a letter, each as its lines.
struct LetterTexts {
  std::vector<std::string> header;
  std::vector<std::string> loginAbsent;
  std::vector<std::string> body;
  std::vector<std::string> footer;
};

// The lines as one text, each ended by CR LF.
[[nodiscard]] std::string LinesText(const std::vector<std::string>& lines);

// The logins of every client of the entries, in the order of their logins.
class TInvitationLogins {
 public:
  // Adds a client's logins and keeps the list ordered by login.
  void Append(std::vector<InvitationLogin> logins);

  [[nodiscard]] const std::vector<InvitationLogin>& Rows() const noexcept { return rows_; }
  [[nodiscard]] std::vector<InvitationLogin*> OfClient(int clientId);

  // Some login's password was changed (flg = 1).
  [[nodiscard]] bool HasChangedPasswords() const;
  // Login and password to tell of every changed login.
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> ChangedPasswords() const;
  // The row of the login gets the password, to be stored after its letter went out.
  void SetPassword(const std::string& login, const std::string& password);

  // A new sending run: a temporary password is generated again, once per login.
  void StartRun();

 private:
  std::vector<InvitationLogin> rows_;
};

// Gives a new password (the database's generator).
using PasswordGenerator = std::function<std::string()>;

// The text of one letter to the client: header, then for each of its logins a line break and the
// body with the login's values, then footer; a client without logins gets the login-absent text
// with `name`. In temporary-password mode a login marked for one gets a new password (a preview
// names it instead), once per sending run, so every letter of the client tells the same one.
[[nodiscard]] std::string BuildMessageText(TInvitationLogins& logins, const LetterTexts& texts, const std::string& name,
                                           int clientId, bool preview, bool tempPasswordMode,
                                           const PasswordGenerator& generate);

// Every placeholder of the text replaced by its value in one pass: a value is never searched for
// placeholders itself.
[[nodiscard]] std::string FillPlaceholders(const std::string& text,
                                           const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace jvr::webadmin
