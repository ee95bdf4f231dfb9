#pragma once

#include <string>
#include <vector>

#include "admin/web/invitation/InvitationLogins.h"

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The web database's side of the invitations, through the session's schema.

// The logins of one client with the end of its latest subscription: the password the database can rebuild (the client
// id followed by the login, or the login) with flg 0; any other with flg 1 and the client id and login as its text.
[[nodiscard]] std::vector<InvitationLogin> ReadClientLogins(db::Session& session, const std::string& schema,
                                                            int clientId);

// Whether the portal's advanced password security is on (parameter ADV_PASS_SECUR is "1").
[[nodiscard]] bool AdvancedPasswordSecurity(db::Session& session);

// A new password made by the database.
[[nodiscard]] std::string GenerateNewPassword(db::Session& session);

// Stores a login's password, committed.
void UpdateLoginPassword(db::Session& session, int loginId, const std::string& password, bool temporary);

// Records that the invitation to the address went out (the client counts as invited), committed.
void MarkInvited(db::Session& session, int clientId, const std::string& address);

// Records that the server refused the invitation to the address with the code, committed.
void RecordRefusal(db::Session& session, int code, int clientId, const std::string& address);

}  // namespace jvr::webadmin
