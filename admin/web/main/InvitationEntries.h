#pragma once

#include <string>
#include <vector>

namespace jvr::data {
class DataSet;
}  // namespace jvr::data

namespace jvr::webadmin {

// One client the invitation window writes to: the key is the client's web id (WBC_ID) as text.
struct InvitationEntry {
  std::string key;
  std::string name;      // WBC_NAME_ANSI, the name as people read it
  std::string email;     // WBC_EMAIL
  std::string petrolId;  // WBC_PETROL_ID, the client's number in the processing centre
};

// The checked clients under the client list's filter, in list order. A checked row the filter
// hides is not invited.
[[nodiscard]] std::vector<InvitationEntry> InvitationEntries(const data::DataSet& clients);

}  // namespace jvr::webadmin
