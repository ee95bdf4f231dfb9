/*
 * Turns the two radio choices above the client list into the list's filter text, and the source
 * into the request columns to show.
 */
#include "admin/web/main/ClientFilter.h"

namespace jvr::webadmin {

std::string ClientFilterText(const ClientFilterChoice& choice) {
  std::string filter;
  // For example, firms (0) with TQN (1) gives "wbc_petrol_type_id = 1 AND (clientistqn = 1) AND
  // (clientisbonus = 0)".
  if (choice.clientType != 2) filter = "wbc_petrol_type_id = " + std::to_string(choice.clientType + 1);
  const std::string source = choice.source == 2
                                 ? std::string("(clientisbonus = 0)")
                                 : "(clientistqn = " + std::to_string(choice.source) + ") AND (clientisbonus = 0)";
  if (!filter.empty()) filter += " AND ";
  return filter + source;
}

RequestColumns RequestColumnsOf(int source) noexcept {
  return RequestColumns{.recharge = source != 1, .fuel = source == 0 || source == 2};
}

}  // namespace jvr::webadmin
