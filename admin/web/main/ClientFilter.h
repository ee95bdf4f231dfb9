#pragma once

#include <string>

namespace jvr::webadmin {

// The two choices above the client list, as radio-button indexes.
struct ClientFilterChoice {
  int source = 0;      // 0 YD, 1 TQN, 2 YD and TQN
  int clientType = 2;  // 0 firms, 1 private persons, 2 all
};

// The client list's filter: the type (when one is chosen), then the source; bonus clients are
// never shown. Parts joined by " AND ".
[[nodiscard]] std::string ClientFilterText(const ClientFilterChoice& choice);

// Which request columns the source shows.
struct RequestColumns {
  bool recharge = true;  // "Заявки на ОП" and "Заявки на ОС": not for TQN only
  bool fuel = true;      // "Заявки на ОИЛ": for YD, and for YD and TQN
};
[[nodiscard]] RequestColumns RequestColumnsOf(int source) noexcept;

}  // namespace jvr::webadmin
