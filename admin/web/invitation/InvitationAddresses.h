#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jvr::webadmin {

// What separates the addresses of a client's e-mail field in an invitation.
inline constexpr std::string_view kInvitationSeparators = "\t,; /\\()[]";

// The addresses of the field, each trimmed; the whole field when no piece is left.
[[nodiscard]] std::vector<std::string> InvitationAddresses(std::string_view field);

// Whether an invitation may go to the address: an "@" with a non-empty part before it; after it
// at least three characters holding a "." that is not the last one; both parts only of the Latin
// letters, digits, "-", "." and "_".
[[nodiscard]] bool IsInvitationAddress(std::string_view address);

}  // namespace jvr::webadmin
