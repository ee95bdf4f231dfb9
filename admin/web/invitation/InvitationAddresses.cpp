/*
 * Splits a client's e-mail field into addresses at kInvitationSeparators and checks whether each
 * address has the simple shape an invitation is sent to.
 */
#include "admin/web/invitation/InvitationAddresses.h"

#include <algorithm>

#include "exchange/common/mail/Addresses.h"

namespace jvr::webadmin {
namespace {

bool AddressCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool OnlyAddressCharacters(std::string_view part) { return std::all_of(part.begin(), part.end(), AddressCharacter); }

}  // namespace

std::vector<std::string> InvitationAddresses(std::string_view field) {
  return mail::SplitAddresses(field, kInvitationSeparators);
}

bool IsInvitationAddress(std::string_view address) {
  const auto at = address.find('@');
  // at == 0 rejects "@x.ru", whose local part is empty. Only the first "@" splits the address, so
  // a second "@" ends up in the domain and fails the character check.
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view local = address.substr(0, at);
  const std::string_view domain = address.substr(at + 1);
  if (domain.size() < 3) return false;
  const auto dot = domain.find('.');
  if (dot == std::string_view::npos || dot + 1 == domain.size()) return false;
  return OnlyAddressCharacters(local) && OnlyAddressCharacters(domain);
}

}  // namespace jvr::webadmin
