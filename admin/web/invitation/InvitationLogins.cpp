/*
 * Keeps the logins of the invitation's clients and builds each letter's text from the templates.
 * TInvitationLogins holds every login, sorted by login. BuildMessageText takes one client's rows
 * through OfClient, decides the password to tell for each and fills the body's placeholders.
 * Generating a temporary password changes the row in place. StartRun must come before each sending
 * run, so that each login gets one new password per run.
 */
#include "admin/web/invitation/InvitationLogins.h"

#include <algorithm>
#include <charconv>

#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

std::vector<InvitationEntry> CopyEntries(const std::vector<InvitationClient>& clients) {
  std::vector<InvitationEntry> entries;
  entries.reserve(clients.size());
  // Entries follow the clients' order, each keeping the key with the name, address and petrol id.
  for (const InvitationClient& c : clients) entries.push_back({c.key, {c.name, c.email, c.petrolId}});
  return entries;
}

std::optional<int> ClientIdOf(const std::string& key) {
  int id = 0;
  const char* end = key.data() + key.size();
  // "12" gives 12. "12a" stops at 'a', so at != end and nothing is answered. A value too large for
  // int sets ec, and an empty key gives nothing as well.
  const auto [at, ec] = std::from_chars(key.data(), end, id);
  if (ec != std::errc() || at != end || key.empty()) return std::nullopt;
  return id;
}

std::string LinesText(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets CR LF, the last one included; an empty list gives an empty text.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void TInvitationLogins::Append(std::vector<InvitationLogin> logins) {
  for (InvitationLogin& l : logins) rows_.push_back(std::move(l));
  // The whole list is sorted again after each append; stable_sort keeps rows with the same login
  // in the order they were appended.
  std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.lgn < b.lgn; });
}

// The pointers point into rows_; the next Append may reallocate and reorder the rows, and then
// they no longer hold.
std::vector<InvitationLogin*> TInvitationLogins::OfClient(int clientId) {
  std::vector<InvitationLogin*> of;
  for (InvitationLogin& l : rows_)
    if (l.wbc_id == clientId) of.push_back(&l);
  return of;
}

bool TInvitationLogins::HasChangedPasswords() const {
  return std::any_of(rows_.begin(), rows_.end(), [](const auto& l) { return l.flg == 1; });
}

std::vector<std::pair<std::string, std::string>> TInvitationLogins::ChangedPasswords() const {
  std::vector<std::pair<std::string, std::string>> changed;
  for (const InvitationLogin& l : rows_)
    if (l.flg == 1) changed.emplace_back(l.lgn, l.pwd);
  return changed;
}

void TInvitationLogins::SetPassword(const std::string& login, const std::string& password) {
  for (InvitationLogin& l : rows_) {
    if (l.lgn != login) continue;
    l.pwd = password;
    // Every row with that login gets the password. pwd_res marks each of them to be stored.
    l.pwd_res = 1;
  }
}

void TInvitationLogins::StartRun() {
  // Clearing the flag lets PasswordToTell generate a fresh password for the login in the next run.
  for (InvitationLogin& l : rows_) l.generatedInRun = false;
}

std::string FillPlaceholders(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t best = std::string::npos;
    const std::pair<std::string, std::string>* found = nullptr;
    // Each value is searched from at, and the nearest placeholder is kept; on a tie the earlier
    // pair wins, because the comparison is strict. A placeholder that is not found gives npos,
    // which is never below best.
    for (const auto& v : values) {
      const auto pos = text.find(v.first, at);
      if (pos < best) {
        best = pos;
        found = &v;
      }
    }
    if (!found) {
      out.append(text, at, std::string::npos);
      break;
    }
    out.append(text, at, best - at);
    out += found->second;
    // Scanning resumes after the placeholder in the text, so an inserted value is never searched.
    // With "%LOGIN%/%PASSWORD%" and a login of "a%PASSWORD%", the login goes in whole and only the
    // real %PASSWORD% at 8 is replaced.
    at = best + found->first.size();
  }
  return out;
}

namespace {

std::string PasswordToTell(InvitationLogin& login, bool preview, bool tempPasswordMode,
                           const PasswordGenerator& generate) {
  // A preview names the password to come and generates nothing. Otherwise a password is generated
  // once per run; flg 1 puts it among the changed passwords and pwd_res 1 marks it to be stored.
  if (tempPasswordMode && login.is_temp == 1) {
    if (preview) return vrstrPasswordWillBeGenerated;
    if (!login.generatedInRun) {
      login.pwd = generate();
      login.flg = 1;
      login.pwd_res = 1;
      login.generatedInRun = true;
    }
    return login.pwd;
  }
  // The password is told only when it is the initial one or was set in this window; otherwise the
  // letter shows the unknown-password text.
  if (login.flg == 0 || login.pwd_res == 1) return login.pwd;
  return rstrPasswordUnknown;
}

std::string BlockDate(const InvitationLogin& login) {
  // A bdd holding "3030" anywhere is shown as vrstrBlockDateNotExists instead.
  return login.bdd.find("3030") != std::string::npos ? vrstrBlockDateNotExists : login.bdd;
}

}  // namespace

std::string BuildMessageText(TInvitationLogins& logins, const LetterTexts& texts, const std::string& name, int clientId,
                             bool preview, bool tempPasswordMode, const PasswordGenerator& generate) {
  const std::string body = LinesText(texts.body);
  std::string result;
  const auto rows = logins.OfClient(clientId);
  for (InvitationLogin* login : rows) {
    const std::string password = PasswordToTell(*login, preview, tempPasswordMode, generate);
    // Each login's block starts with CR LF. Its client name is the login row's decoded cln, while
    // the login-absent text uses the name passed in.
    result += "\r\n" + FillPlaceholders(body, {{"%LOGIN%", login->lgn},
                                               {"%PASSWORD%", password},
                                               {"%BLOCK_DATE%", BlockDate(*login)},
                                               {"%CLIENT_NAME%", login->cln_ansi}});
  }
  // The login-absent text takes the place of the bodies only when the client has no login rows.
  if (rows.empty()) result = FillPlaceholders(LinesText(texts.loginAbsent), {{"%CLIENT_NAME%", name}});
  return LinesText(texts.header) + result + LinesText(texts.footer);
}

}  // namespace jvr::webadmin
