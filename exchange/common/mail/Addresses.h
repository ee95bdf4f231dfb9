#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jvr::mail {

// The addresses of an e-mail field: every character of `separators` ends an address; each piece is
// trimmed of blanks and kept when something is left. When no piece is left, the field as it stands
// is the one address (whoever sends to it learns that it is none). Each program passes its own
// separators.
[[nodiscard]] std::vector<std::string> SplitAddresses(std::string_view field, std::string_view separators);

// Whether a server could take the text as a mailbox: a local part of at most 64 characters (letters,
// digits and the other characters a plain local part allows, dots only between them), one "@" and a
// domain of at least two labels. A label is letters, digits and inner hyphens, or an
// internationalised name (UTF-8) that converts to such a label.
[[nodiscard]] bool IsMailboxAddress(std::string_view address);

}  // namespace jvr::mail
