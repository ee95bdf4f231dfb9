#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "admin/web/clients/ClientRules.h"

namespace jvr::admincommon {
struct SideParams;
}
namespace jvr::data {
class DataSet;
}
namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// What the client card stores for one client. `state` 0 keeps the stored state; `rights` follow
// ClientRightRules().
struct ClientCard {
  std::int64_t id = 0;
  std::string email;
  int state = 0;
  std::string description;
  std::array<bool, kClientRightCount> rights{};
  bool updateEmail = true;
  bool testClient = false;
};

// Stores the card in one unit of work: the client (update_client) and its test mark. A failure
// leaves the client as it was and is thrown.
void StoreClientCard(db::Session& session, const ClientCard& card);

// A client of the group edit, as the client list shows it.
struct GroupClient {
  std::int64_t id = 0;
  bool tqn = false;
  bool bonus = false;
  bool hasEmail = false;  // an e-mail that is not blank
};

// The checked rows (ISVISIBLE = 1) of the list under its current filter, in list order.
[[nodiscard]] std::vector<GroupClient> CheckedClients(const data::DataSet& clients);

// The properties the group edit changes; an empty one is left as it is. An empty description
// clears the stored one.
struct GroupChange {
  std::optional<int> state;  // 1-5
  std::optional<std::string> description;
  std::array<std::optional<bool>, kClientRightCount> rights{};
  std::optional<bool> updateEmail;
  std::optional<bool> testClient;

  // Nothing to change: the group edit warns and stays open.
  [[nodiscard]] bool Empty() const noexcept;
};

// The values of the configuration parameters that let the rights be changed, in rule order.
using RightParams = std::array<int, kClientRightCount>;
[[nodiscard]] RightParams ReadRightParams(const admincommon::SideParams& params);

// The arguments of update_client_from_group for one client: every property that the change names,
// the right is offered to the client and its parameter is 1 (the e-mail flag only for a client
// with an e-mail); the others NULL, which leaves them unchanged.
struct GroupArguments {
  std::int64_t id = 0;
  std::optional<int> state;
  std::optional<std::string> description;  // "EmptyString" clears it
  std::array<std::optional<int>, kClientRightCount> rights{};
  std::optional<int> updateEmail;
  std::optional<int> testClient;

  bool operator==(const GroupArguments&) const = default;
};
[[nodiscard]] GroupArguments GroupEditArguments(const GroupClient& client, const GroupChange& change,
                                                const RightParams& params);

// Changes every client in one unit of work; a failure at any client leaves all of them as they were
// and is thrown.
void StoreGroupChange(db::Session& session, const std::vector<GroupClient>& clients, const GroupChange& change,
                      const RightParams& params);

}  // namespace jvr::webadmin
